#include "platform/dui/render/tint_cover_cache.h"

namespace dui::render {

namespace {

// Sizes and pictures in use are few (one per key width); a skin change that leaves many stale
// ones starts over rather than growing without bound.
constexpr std::size_t kMaxCovers = 256;

}  // namespace

TintCoverCache& TintCoverCache::Instance() {
    static TintCoverCache cache;
    return cache;
}

SharedSurface TintCoverCache::Get(const Shape& shape, const std::function<void(cairo_t*)>& draw) {
    if (!shape.picture || shape.width <= 0 || shape.height <= 0)
        return {};
    Key key{shape.picture.get(), shape.width, shape.height, shape.layout};
    std::lock_guard lock(m_mutex);
    if (auto it = m_covers.find(key); it != m_covers.end())
        return it->second.cover;

    // Drawn in colour first, as a group would be, then reduced to its alpha: the cover is the
    // very alpha the picture has when drawn in place.
    SurfacePtr colour(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, shape.width, shape.height));
    SurfacePtr cover(cairo_image_surface_create(CAIRO_FORMAT_A8, shape.width, shape.height));
    if (!SurfaceOk(colour.get()) || !SurfaceOk(cover.get()))
        return {};
    {
        CairoPtr cr(cairo_create(colour.get()));
        draw(cr.get());
    }
    {
        CairoPtr cr(cairo_create(cover.get()));
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr.get(), colour.get(), 0, 0);
        cairo_paint(cr.get());
    }
    cairo_surface_flush(cover.get());
    if (m_covers.size() >= kMaxCovers)
        m_covers.clear();
    SharedSurface shared = Share(std::move(cover));
    m_covers.emplace(std::move(key), Entry{shape.picture, shared});
    return shared;
}

}  // namespace dui::render
