// Pixel read-back.
#include "platform/dui/render/picture_pixels.h"

#include <cstdint>

namespace dui::render {

// Reads one pixel of an image surface as plain, unpremultiplied ARGB, answering 0 for an unusable
// surface or a point outside it.
win::DWORD PixelAt(cairo_surface_t* picture, int x, int y) {
    if (!SurfaceOk(picture) || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE)
        return 0;
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    cairo_surface_flush(picture);
    const unsigned char* row =
        cairo_image_surface_get_data(picture) +
        static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(picture);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    // The top byte of RGB24 is undefined, so opaque is filled in.
    if (cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32)
        return 0xFF000000u | (p & 0x00FFFFFFu);
    const std::uint32_t a = p >> 24;
    // Also keeps the division below from dividing by zero.
    if (a == 0)
        return 0;
    // Rounded division: 100 at alpha 128 gives 25564 / 128 = 199.
    auto un = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

}  // namespace dui::render
