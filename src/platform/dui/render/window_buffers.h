// One off-screen picture per window: paint passes draw into it, displays show it (X11) or keep
// it for snapshots (headless). Safe to use from the threads of different windows.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/dui/render/cairo_handles.h"
#include "platform/dui/render/cairo_render_context.h"

namespace dui::render {

class WindowBuffers {
  public:
    // Starts a paint pass on the window's picture, (re)made at the given size. Only `*area` is
    // cleared and drawn when it is not empty and the picture kept its size; `*area` is then what
    // the pass draws (empty: all of the picture).
    IRenderContext& Begin(HWND hwnd, int width, int height, RECT* area = nullptr);
    // Ends the pass; answers the picture (valid until the next Begin or Drop of the window).
    cairo_surface_t* End(HWND hwnd);
    // A copy of the window's last picture; null before its first paint.
    [[nodiscard]] SurfacePtr Copy(HWND hwnd) const;
    void Drop(HWND hwnd);

  private:
    struct Buffer {
        SurfacePtr surface;
        CairoPtr cr;
        std::unique_ptr<CairoRenderContext> context;
    };
    mutable std::mutex m_mutex;
    std::map<HWND, std::shared_ptr<Buffer>> m_buffers;
};

// Writes a picture as PNG; false when it cannot be written.
bool WritePng(cairo_surface_t* surface, const CDuiString& path);

// Displays that keep window pictures answer them here (used by SaveSnapshot).
class WindowPictureSource {
  public:
    virtual ~WindowPictureSource() = default;
    [[nodiscard]] virtual SurfacePtr CopyWindowPicture(HWND hwnd) const = 0;
};

}  // namespace dui::render
