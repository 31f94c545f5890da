// Owning handles for cairo and pango objects, so every early return releases what it made.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>

namespace dui::render {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct GObjectDeleter {
    void operator()(void* o) const { g_object_unref(o); }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct AttrListDeleter {
    void operator()(PangoAttrList* l) const { pango_attr_list_unref(l); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListDeleter>;

// A shared reference to a surface (images are drawn by many windows at once).
using SharedSurface = std::shared_ptr<cairo_surface_t>;
inline SharedSurface Share(SurfacePtr surface) {
    return SharedSurface(surface.release(), SurfaceDeleter{});
}

// True when the surface exists and is in a usable state.
inline bool SurfaceOk(cairo_surface_t* s) {
    return s != nullptr && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
}

}  // namespace dui::render
