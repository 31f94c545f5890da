// The picture of a tool tip as a window system draws it: a pale box with a thin frame, an
// optional bold title line over the text, the text wrapped at the tip's width.
#pragma once

#include "platform/dui/dui_string.h"
#include "platform/dui/render/cairo_handles.h"

namespace dui::render {

// Font size in pixels, padding and the width used when the tip names none.
inline constexpr int kToolTipFontPx = 12;
inline constexpr int kToolTipPadding = 4;
inline constexpr int kToolTipDefaultWidth = 300;

// An image surface sized to its content; null when both texts are empty.
[[nodiscard]] SurfacePtr DrawToolTipPicture(const CDuiString& title, const CDuiString& text,
                                            int maxWidth);

}  // namespace dui::render
