// The small tag set of "HTML" text: {a}link{/a} (or {a target}), {b}, {i}, {u}, {c #RRGGBB}
// colour, {n} line break. Unknown or unbalanced tags show as written.
#pragma once

#include <string>
#include <vector>

#include "platform/dui/dui_string.h"
#include "platform/dui/render/cairo_handles.h"
#include "platform/win/types.h"

namespace dui::render {

struct HtmlSpan {
    enum class Kind { Bold, Italic, Underline, Colour, Link };
    Kind kind = Kind::Bold;
    std::size_t start = 0;  // UTF-8 byte offsets into HtmlText::utf8
    std::size_t end = 0;
    win::DWORD colour = 0;  // Colour
    CDuiString target;      // Link
};

struct HtmlText {
    std::string utf8;  // the text as shown
    std::vector<HtmlSpan> spans;
};

// Link text colour when the text gives none.
inline constexpr win::DWORD kLinkColour = 0xFF0000EE;

[[nodiscard]] HtmlText ParseHtmlText(const CDuiString& text);
// Sets the spans as attributes of the layout (whose text must be `html.utf8`).
void ApplyHtmlSpans(PangoLayout* layout, const HtmlText& html);

}  // namespace dui::render
