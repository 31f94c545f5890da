// Parsing the inline tags of "HTML" text into plain text and attribute spans.
#include "platform/dui/render/html_text.h"

#include <algorithm>
#include <tuple>

#include "platform/dui/colour.h"

namespace dui::render {

namespace {

// Turns tagged text into plain UTF-8 with byte ranges, then puts those ranges on a pango layout as
// attributes. The parser scans once, collecting UTF-16 in a run and keeping a stack of open tags.
// An end tag turns the matching entry into a span, and entries still open at the end are closed
// there. ApplyHtmlSpans relies on the offsets being those of the produced UTF-8, so the layout
// must hold exactly that text.
struct Open {
    HtmlSpan::Kind kind;
    std::size_t start;
    win::DWORD colour;
    CDuiString target;
};

bool KindOf(std::u16string_view name, HtmlSpan::Kind* kind) {
    if (name == u"a")
        *kind = HtmlSpan::Kind::Link;
    else if (name == u"b")
        *kind = HtmlSpan::Kind::Bold;
    else if (name == u"i")
        *kind = HtmlSpan::Kind::Italic;
    else if (name == u"u")
        *kind = HtmlSpan::Kind::Underline;
    else if (name == u"c")
        *kind = HtmlSpan::Kind::Colour;
    else
        return false;
    return true;
}

}  // namespace

HtmlText ParseHtmlText(const CDuiString& text) {
    HtmlText out;
    std::vector<Open> open;
    const std::u16string_view s = text.view();
    std::u16string run;
    // Converts whole runs, not single units, so a surrogate pair within the text is never split.
    auto flush = [&] {
        out.utf8 += CDuiString(run).ToUtf8();
        run.clear();
    };
    std::size_t i = 0;
    while (i < s.size()) {
        // A brace with no closing partner after it is ordinary text.
        const std::size_t close = s[i] == u'{' ? s.find(u'}', i) : std::u16string_view::npos;
        if (close == std::u16string_view::npos) {
            run += s[i++];
            continue;
        }
        std::u16string_view tag = s.substr(i + 1, close - i - 1);
        const bool ending = !tag.empty() && tag[0] == u'/';
        if (ending)
            tag.remove_prefix(1);
        // Splits at the first blank: "c #FF0000" gives the name "c" and the argument "#FF0000".
        // Without a blank the whole tag is the name.
        const std::size_t blank = tag.find(u' ');
        const std::u16string_view name = tag.substr(0, blank);
        const std::u16string_view arg =
            blank == std::u16string_view::npos ? std::u16string_view{} : tag.substr(blank + 1);
        HtmlSpan::Kind kind{};
        // A line break opens nothing; "{/n}" and "{n x}" fall through and show as written.
        if (!ending && name == u"n" && arg.empty()) {
            run += u'\n';
        } else if (!KindOf(name, &kind) || (ending && !arg.empty())) {
            run += s.substr(i, close - i + 1);  // not ours: shown as written
        } else if (!ending) {
            // Pending text must reach utf8 first, since its size is the start offset. In
            // "a{b}x{/b}" the bold span is bytes 1 to 2.
            flush();
            open.push_back(
                Open{kind, out.utf8.size(),
                     kind == HtmlSpan::Kind::Colour ? ParseColour(arg) | 0xFF000000u : 0u,
                     CDuiString(arg)});
        } else {
            // Closes the innermost open tag of its kind; a stray end tag shows as written.
            auto it = std::find_if(open.rbegin(), open.rend(),
                                   [&](const Open& o) { return o.kind == kind; });
            if (it == open.rend()) {
                run += s.substr(i, close - i + 1);
            } else {
                flush();
                // Only this entry closes, so tags may overlap: "{b}{i}x{/b}y{/i}" gives bold 0 to
                // 1 and italic 0 to 2. The entry is read before the erase destroys it.
                out.spans.push_back(
                    HtmlSpan{it->kind, it->start, out.utf8.size(), it->colour, it->target});
                // A reverse iterator's base points one past its element; stepping on first makes
                // it name the element itself.
                open.erase(std::next(it).base());
            }
        }
        i = close + 1;
    }
    flush();
    // Tags left open run to the end.
    for (const Open& o : open)
        out.spans.push_back(HtmlSpan{o.kind, o.start, out.utf8.size(), o.colour, o.target});
    return out;
}

// Replaces the attributes the layout had before.
void ApplyHtmlSpans(PangoLayout* layout, const HtmlText& html) {
    AttrListPtr attrs(pango_attr_list_new());
    auto add = [&](PangoAttribute* a, const HtmlSpan& span) {
        a->start_index = static_cast<guint>(span.start);
        a->end_index = static_cast<guint>(span.end);
        // The list takes ownership of the attribute, so it is not freed here.
        pango_attr_list_insert(attrs.get(), a);
    };
    auto colour = [](win::DWORD c) {
        // Widens 8 bits to pango's 16: 255 * 257 = 65535, so full intensity stays full.
        return std::tuple<guint16, guint16, guint16>(ArgbRed(c) * 257, ArgbGreen(c) * 257,
                                                     ArgbBlue(c) * 257);
    };
    for (const HtmlSpan& span : html.spans) {
        switch (span.kind) {
            case HtmlSpan::Kind::Bold:
                add(pango_attr_weight_new(PANGO_WEIGHT_BOLD), span);
                break;
            case HtmlSpan::Kind::Italic:
                add(pango_attr_style_new(PANGO_STYLE_ITALIC), span);
                break;
            case HtmlSpan::Kind::Underline:
                add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), span);
                break;
            case HtmlSpan::Kind::Colour: {
                auto [r, g, b] = colour(span.colour);
                add(pango_attr_foreground_new(r, g, b), span);
                break;
            }
            case HtmlSpan::Kind::Link: {
                auto [r, g, b] = colour(kLinkColour);
                add(pango_attr_foreground_new(r, g, b), span);
                add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), span);
                break;
            }
        }
    }
    pango_layout_set_attributes(layout, attrs.get());
}

}  // namespace dui::render
