// Per-window paint pictures.
#include "platform/dui/render/window_buffers.h"

#include <algorithm>

#include "platform/dui/paint_manager.h"
#include "platform/win/path.h"

namespace dui::render {

// Keeps one ARGB picture per window and lends it to paint passes. Begin sizes the picture, clips
// and clears what will be redrawn and hands out a context; End tears the context down and answers
// the picture. The mutex covers the map and the swapping of surfaces, not the drawing, so passes
// on one window must not overlap.
IRenderContext& WindowBuffers::Begin(HWND hwnd, int width, int height, RECT* area) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::shared_ptr<Buffer> buffer;
    {
        std::lock_guard lock(m_mutex);
        auto& slot = m_buffers[hwnd];
        if (!slot)
            slot = std::make_shared<Buffer>();
        // The shared reference keeps the buffer alive for the rest of this call even if Drop
        // erases the entry meanwhile.
        buffer = slot;
    }
    // The context was built on the raw cairo_t, so it goes before it.
    buffer->context.reset();
    buffer->cr.reset();
    // Clamped to the picture: {-5, 10, 50, 400} on 200 x 100 becomes {0, 10, 50, 100}.
    RECT part{};
    if (area != nullptr)
        part = RECT{std::max<LONG>(area->left, 0), std::max<LONG>(area->top, 0),
                    std::min<LONG>(area->right, width), std::min<LONG>(area->bottom, height)};
    if (!buffer->surface || cairo_image_surface_get_width(buffer->surface.get()) != width ||
        cairo_image_surface_get_height(buffer->surface.get()) != height) {
        SurfacePtr fresh(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        // Copy reads the surface under this lock, so the swap must hold it too.
        std::lock_guard lock(m_mutex);
        buffer->surface = std::move(fresh);
        // A new surface has no earlier pixels to keep, so all of it must be drawn.
        part = RECT{};
    }
    buffer->cr.reset(cairo_create(buffer->surface.get()));
    // An area wholly outside ends up inverted after clamping and, like an empty one, means a full
    // repaint without a clip.
    if (part.right <= part.left || part.bottom <= part.top) {
        part = RECT{};
    } else {
        // The rest of the picture stays as the last pass drew it.
        cairo_rectangle(buffer->cr.get(), part.left, part.top, part.right - part.left,
                        part.bottom - part.top);
        cairo_clip(buffer->cr.get());
    }
    if (area != nullptr)
        *area = part;
    // Clearing obeys the clip, so only the part is wiped. The restore brings back the normal
    // operator for the pass.
    cairo_save(buffer->cr.get());
    cairo_set_operator(buffer->cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(buffer->cr.get());
    cairo_restore(buffer->cr.get());
    buffer->context =
        std::make_unique<CairoRenderContext>(buffer->cr.get(), CPaintManagerUI::FromWindow(hwnd));
    return *buffer->context;
}

cairo_surface_t* WindowBuffers::End(HWND hwnd) {
    std::shared_ptr<Buffer> buffer;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_buffers.find(hwnd);
        if (it == m_buffers.end())
            return nullptr;
        buffer = it->second;
    }
    buffer->context.reset();
    buffer->cr.reset();
    cairo_surface_flush(buffer->surface.get());
    return buffer->surface.get();
}

SurfacePtr WindowBuffers::Copy(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    auto it = m_buffers.find(hwnd);
    // The entry exists before Begin has stored its first surface, so both cases count as not
    // painted.
    if (it == m_buffers.end() || !it->second->surface)
        return nullptr;
    cairo_surface_t* src = it->second->surface.get();
    SurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                               cairo_image_surface_get_width(src),
                                               cairo_image_surface_get_height(src)));
    CairoPtr cr(cairo_create(copy.get()));
    cairo_set_source_surface(cr.get(), src, 0, 0);
    // Replaces the pixels, alpha included, rather than blending them.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cairo_surface_flush(copy.get());
    return copy;
}

void WindowBuffers::Drop(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    m_buffers.erase(hwnd);
}

bool WritePng(cairo_surface_t* surface, const CDuiString& path) {
    if (!SurfaceOk(surface))
        return false;
    const std::string file = win::ToNativePath(path.view());
    return cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace dui::render
