// Helpers of the pixel tests: a blank picture with a cairo context, pixel read-back, a scratch
// folder for picture files, and small picture writers.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/dui/colour.h"
#include "platform/dui/dui_string.h"
#include "platform/dui/render/cairo_handles.h"
#include "platform/dui/render/picture_pixels.h"

namespace dui::testing {

// A white picture of the given size and a cairo context on it.
struct Canvas {
    render::SurfacePtr surface;
    render::CairoPtr cr;
    Canvas(int w, int h, win::DWORD background = 0xFFFFFFFF)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
          cr(cairo_create(surface.get())) {
        cairo_set_source_rgba(cr.get(), ((background >> 16) & 0xFF) / 255.0,
                              ((background >> 8) & 0xFF) / 255.0, (background & 0xFF) / 255.0,
                              (background >> 24) / 255.0);
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr.get());
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    }
    [[nodiscard]] win::DWORD At(int x, int y) const { return render::PixelAt(surface.get(), x, y); }
    // Pixels in [x0,x1) x [y0,y1) that differ from `colour`.
    [[nodiscard]] int CountNot(win::DWORD colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(x, y) != colour ? 1 : 0;
        return n;
    }
};

// A fresh folder under the system temp folder, removed with the object.
class ScratchFolder {
  public:
    ScratchFolder() {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("velmo-pixels-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    [[nodiscard]] std::string File(const std::string& name) const {
        return (m_path / name).string();
    }
    [[nodiscard]] CDuiString Path() const { return CDuiString::FromUtf8(m_path.string() + "/"); }

  private:
    std::filesystem::path m_path;
};

// Writes a PNG whose pixels come from `colourAt(x, y)` (ARGB, not premultiplied).
template <typename F>
void WritePngFile(const std::string& file, int w, int h, F colourAt) {
    render::SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    render::CairoPtr cr(cairo_create(s.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const win::DWORD c = colourAt(x, y);
            cairo_set_source_rgba(cr.get(), ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                  (c & 0xFF) / 255.0, (c >> 24) / 255.0);
            cairo_rectangle(cr.get(), x, y, 1, 1);
            cairo_fill(cr.get());
        }
    }
    ASSERT_EQ(cairo_surface_write_to_png(s.get(), file.c_str()), CAIRO_STATUS_SUCCESS);
}

}  // namespace dui::testing
