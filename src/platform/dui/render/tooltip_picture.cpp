// Tool tip pictures drawn with the library's own text layout.
#include "platform/dui/render/tooltip_picture.h"

#include <algorithm>

#include "platform/dui/render/fonts.h"
#include "platform/dui/render/text_render.h"
#include "platform/dui/ui_defs.h"

namespace dui::render {

namespace {

// Draws a tool tip into a new image surface in two passes: it measures title and text to size the
// surface, then paints background, frame and both texts. The two passes must agree on fonts, style
// and padding, or the text no longer fits the box computed for it.
constexpr DWORD kBackground = 0xFFFFFFE1;
constexpr DWORD kFrame = 0xFF767676;
constexpr DWORD kTextColour = 0xFF000000;
// DT_NOPREFIX keeps every '&' in the tip visible.
constexpr UINT kStyle = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;

TFontInfo ToolTipFont(bool bold) {
    TFontInfo font;
    font.sFontName = CDuiString::FromUtf8(kFallbackFace);
    font.iSize = kToolTipFontPx;
    font.bBold = bold;
    return font;
}

}  // namespace

SurfacePtr DrawToolTipPicture(const CDuiString& title, const CDuiString& text, int maxWidth) {
    if (title.IsEmpty() && text.IsEmpty())
        return nullptr;
    // The limit covers the whole tip, so padding comes off both sides: the default 300 leaves 292
    // for text.
    const int wrap = (maxWidth > 0 ? maxWidth : kToolTipDefaultWidth) - 2 * kToolTipPadding;
    const TFontInfo titleFont = ToolTipFont(true);
    const TFontInfo textFont = ToolTipFont(false);
    const SIZE titleSize =
        title.IsEmpty() ? SIZE{} : MeasureTextExtent(title, titleFont, kStyle, wrap);
    const SIZE textSize = text.IsEmpty() ? SIZE{} : MeasureTextExtent(text, textFont, kStyle, wrap);
    // Separates title from text, so a tip with only one of them gets no extra space.
    const int gap = !title.IsEmpty() && !text.IsEmpty() ? kToolTipPadding : 0;
    // A title of 80 x 15 over a text of 120 x 30 gives 128 wide and 15 + 4 + 30 + 8 = 57 high.
    const int width = std::max(titleSize.cx, textSize.cx) + 2 * kToolTipPadding;
    const int height = titleSize.cy + gap + textSize.cy + 2 * kToolTipPadding;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    CairoPtr cr(cairo_create(surface.get()));
    SetSourceArgb(cr.get(), kBackground);
    cairo_paint(cr.get());
    SetSourceArgb(cr.get(), kFrame);
    cairo_set_line_width(cr.get(), 1);
    // A one pixel line is centred on its path, so the half pixel inset fills exactly the outermost
    // pixels instead of blurring over two.
    cairo_rectangle(cr.get(), 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr.get());
    int top = kToolTipPadding;
    if (!title.IsEmpty()) {
        // The rectangle is the measured size; DT_NOCLIP spares glyph parts that reach past it.
        DrawTextInRect(
            cr.get(),
            RECT{kToolTipPadding, top, kToolTipPadding + titleSize.cx, top + titleSize.cy}, title,
            kTextColour, titleFont, kStyle | win::DT_NOCLIP);
        top += titleSize.cy + gap;
    }
    if (!text.IsEmpty()) {
        DrawTextInRect(cr.get(),
                       RECT{kToolTipPadding, top, kToolTipPadding + textSize.cx, top + textSize.cy},
                       text, kTextColour, textFont, kStyle | win::DT_NOCLIP);
    }
    // Completes pending drawing before the caller reads the pixels.
    cairo_surface_flush(surface.get());
    return surface;
}

}  // namespace dui::render
