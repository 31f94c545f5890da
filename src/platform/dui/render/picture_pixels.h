// Reading pixels of a cairo image surface back as ARGB words (tests, snapshots).
#pragma once

#include "platform/dui/render/cairo_handles.h"
#include "platform/win/types.h"

namespace dui::render {

// The un-premultiplied ARGB pixel at (x, y); 0 outside the picture.
[[nodiscard]] win::DWORD PixelAt(cairo_surface_t* picture, int x, int y);

}  // namespace dui::render
