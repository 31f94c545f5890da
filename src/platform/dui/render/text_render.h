// Text in a rectangle with the DT_* styles, and text measuring, through pango.
#pragma once

#include "platform/dui/colour.h"
#include "platform/dui/render.h"
#include "platform/dui/render/cairo_handles.h"

namespace dui::render {

// Text as shown: without DT_NOPREFIX, "&&" shows one '&' and a lone '&' is dropped.
[[nodiscard]] CDuiString StripPrefixes(const CDuiString& text, UINT style);

// A layout for `text` in a box `boxWidth` x `boxHeight` pixels (0: unbounded) set up for the
// style: single line or word break, end ellipsis, horizontal alignment when the box is bounded.
[[nodiscard]] LayoutPtr MakeTextLayout(const CDuiString& text, const TFontInfo& font, UINT style,
                                       int boxWidth, int boxHeight);

// The same layout from this thread's cache of recent layouts (texts repaint unchanged most of
// the time). Borrowed: valid until the next call on this thread.
[[nodiscard]] PangoLayout* CachedTextLayout(const CDuiString& text, const TFontInfo& font,
                                            UINT style, int boxWidth, int boxHeight);

// Draws into `rc` (clipped to it unless DT_NOCLIP). A colour with zero alpha draws opaque, as
// text colours written without alpha are meant.
void DrawTextInRect(cairo_t* cr, const RECT& rc, const CDuiString& text, DWORD argb,
                    const TFontInfo& font, UINT style);
// Draws a prepared layout into `rc` with the vertical and horizontal placement of `style`.
void DrawLayoutInRect(cairo_t* cr, PangoLayout* layout, const RECT& rc, DWORD argb, UINT style);

[[nodiscard]] SIZE MeasureTextExtent(const CDuiString& text, const TFontInfo& font, UINT style,
                                     int maxWidth);

// Sets the cairo source to an ARGB colour.
void SetSourceArgb(cairo_t* cr, DWORD argb);

}  // namespace dui::render
