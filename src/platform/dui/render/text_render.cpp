// Pango layouts for the DT_* styles.
#include "platform/dui/render/text_render.h"

#include <list>
#include <string>
#include <unordered_map>

#include "platform/dui/render/fonts.h"

namespace dui::render {

// Turns text and DT_* flags into pango layouts, keeps recent ones per thread, and paints or
// measures with them. DrawTextInRect and MeasureTextExtent both go through CachedTextLayout, which
// calls MakeTextLayout on a miss. Whether a layout got a width decides who aligns it horizontally:
// pango itself, or DrawLayoutInRect by offset.
void SetSourceArgb(cairo_t* cr, DWORD argb) {
    // Cairo takes channels from 0 to 1 with colour not premultiplied, so 0x80 becomes about 0.502
    // and alpha is not multiplied in here.
    cairo_set_source_rgba(cr, ArgbRed(argb) / 255.0, ArgbGreen(argb) / 255.0,
                          ArgbBlue(argb) / 255.0, ArgbAlpha(argb) / 255.0);
}

// Copies unit by unit, so "a&&b&c" becomes "a&bc" and a trailing '&' disappears.
CDuiString StripPrefixes(const CDuiString& text, UINT style) {
    if ((style & DT_NOPREFIX) != 0 || text.view().find(u'&') == std::u16string_view::npos)
        return text;
    std::u16string out;
    const std::u16string_view s = text.view();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&') {
                out += u'&';
                // Consumes the second '&' of the pair; otherwise it would be examined again as a
                // prefix of its own.
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return CDuiString(out);
}

LayoutPtr MakeTextLayout(const CDuiString& text, const TFontInfo& font, UINT style, int boxWidth,
                         int boxHeight) {
    LayoutPtr layout(pango_layout_new(ThreadPangoContext()));
    const std::string utf8 = StripPrefixes(text, style).ToUtf8();
    // Pango wants the length in UTF-8 bytes, not in UTF-16 units.
    pango_layout_set_text(layout.get(), utf8.c_str(), static_cast<int>(utf8.size()));
    FontDescriptionPtr desc = DescribeFont(font);
    pango_layout_set_font_description(layout.get(), desc.get());
    if (font.bUnderline) {
        AttrListPtr attrs(pango_attr_list_new());
        // The list takes ownership of the attribute, whose default range covers the whole text.
        pango_attr_list_insert(attrs.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout.get(), attrs.get());
    }

    const bool singleLine = (style & DT_SINGLELINE) != 0;
    // Without a positive width there is nothing to wrap at, and DT_SINGLELINE overrides
    // DT_WORDBREAK.
    const bool wrap = (style & DT_WORDBREAK) != 0 && !singleLine && boxWidth > 0;
    const bool ellipsis =
        (style & (DT_END_ELLIPSIS | win::DT_WORD_ELLIPSIS | win::DT_PATH_ELLIPSIS)) != 0 &&
        boxWidth > 0;
    pango_layout_set_single_paragraph_mode(layout.get(), singleLine);
    // When neither applies, the width stays at pango's default of -1, which DrawLayoutInRect reads
    // as "place by hand".
    if (wrap || ellipsis) {
        // Pango counts in 1/1024 pixel: a 200 pixel box gives 204800.
        pango_layout_set_width(layout.get(), boxWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        if (style & DT_CENTER)
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
        else if (style & DT_RIGHT)
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
    }
    if (ellipsis) {
        pango_layout_set_ellipsize(layout.get(), (style & win::DT_PATH_ELLIPSIS)
                                                     ? PANGO_ELLIPSIZE_MIDDLE
                                                     : PANGO_ELLIPSIZE_END);
        // Wrapped text keeps the lines that fit and ellipsizes the last of them.
        pango_layout_set_height(layout.get(), wrap && boxHeight > 0 ? boxHeight * PANGO_SCALE : -1);
    }
    return layout;
}

namespace {

constexpr std::size_t kLayoutCacheSize = 512;

// A least-recently-used cache: the list owns the layouts and the index points into it. This relies
// on list iterators staying valid while other entries are added, moved or removed.
struct LayoutCache {
    using Entry = std::pair<std::string, LayoutPtr>;
    std::list<Entry> order;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    // The context serial the entries were made under; -1 stands for none seen yet.
    int fontGeneration = -1;
};

// Anything that changes a layout must be part of the key, or different layouts would share an
// entry. Bold at size 12, style 0, in a 200 x 50 box ends in "12,100,0,200,50".
std::string LayoutKey(const CDuiString& text, const TFontInfo& font, UINT style, int boxWidth,
                      int boxHeight) {
    std::string key = text.ToUtf8();
    // The separator marks where the text ends and the face name starts, so "ab" + "c" differs from
    // "a" + "bc".
    key += '\x1f';
    key += font.sFontName.ToUtf8();
    key += '\x1f' + std::to_string(font.iSize) + ',' + std::to_string(font.bBold) +
           std::to_string(font.bItalic) + std::to_string(font.bUnderline) + ',' +
           std::to_string(style) + ',' + std::to_string(boxWidth) + ',' + std::to_string(boxHeight);
    return key;
}

}  // namespace

PangoLayout* CachedTextLayout(const CDuiString& text, const TFontInfo& font, UINT style,
                              int boxWidth, int boxHeight) {
    thread_local LayoutCache cache;
    // New private fonts may change how any text lays out.
    PangoContext* context = ThreadPangoContext();
    const int generation = static_cast<int>(pango_context_get_serial(context));
    // Both containers are emptied together, because the index holds iterators into the list.
    if (generation != cache.fontGeneration) {
        cache.order.clear();
        cache.index.clear();
        cache.fontGeneration = generation;
    }
    std::string key = LayoutKey(text, font, style, boxWidth, boxHeight);
    if (auto it = cache.index.find(key); it != cache.index.end()) {
        // Splicing relinks the node without copying it, so the stored iterator remains correct.
        cache.order.splice(cache.order.begin(), cache.order, it->second);
        return it->second->second.get();
    }
    cache.order.emplace_front(std::move(key),
                              MakeTextLayout(text, font, style, boxWidth, boxHeight));
    // The key was moved into the list entry, so it is read back from there.
    cache.index[cache.order.front().first] = cache.order.begin();
    // The 513th entry pushes out the oldest. The index goes first, since its key is read from the
    // node about to be destroyed.
    if (cache.order.size() > kLayoutCacheSize) {
        cache.index.erase(cache.order.back().first);
        cache.order.pop_back();
    }
    return cache.order.front().second.get();
}

void DrawLayoutInRect(cairo_t* cr, PangoLayout* layout, const RECT& rc, DWORD argb, UINT style) {
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    const int boxWidth = rc.right - rc.left;
    const int boxHeight = rc.bottom - rc.top;
    double x = rc.left;
    if (pango_layout_get_width(layout) < 0) {
        // Unbounded layouts are placed by hand; bounded ones align their own lines.
        if (style & DT_CENTER)
            x += (boxWidth - logical.width) / 2;
        else if (style & DT_RIGHT)
            x += boxWidth - logical.width;
    }
    // Offsets are whole pixels: a 15 pixel text centred in a 20 pixel box starts 2 below the top.
    // Taller text gets a negative offset and starts above the box.
    double y = rc.top;
    if (style & DT_VCENTER)
        y += (boxHeight - logical.height) / 2;
    else if (style & DT_BOTTOM)
        y += boxHeight - logical.height;

    // Keeps the clip and the colour from leaking into the caller's later drawing.
    cairo_save(cr);
    if ((style & win::DT_NOCLIP) == 0) {
        cairo_rectangle(cr, rc.left, rc.top, boxWidth, boxHeight);
        cairo_clip(cr);
    }
    // 0x00FF0000 is drawn as 0xFFFF0000, while 0x80FF0000 stays translucent.
    SetSourceArgb(cr, ArgbAlpha(argb) == 0 ? (argb | 0xFF000000u) : argb);
    cairo_move_to(cr, x, y);
    // Paint contexts are untransformed and share the thread context's font options, so the
    // layout is not updated from `cr`: that would discard every cached layout on each paint.
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

void DrawTextInRect(cairo_t* cr, const RECT& rc, const CDuiString& text, DWORD argb,
                    const TFontInfo& font, UINT style) {
    if (text.IsEmpty() || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    PangoLayout* layout =
        CachedTextLayout(text, font, style, rc.right - rc.left, rc.bottom - rc.top);
    DrawLayoutInRect(cr, layout, rc, argb, style);
}

// Uses the same logical extents that DrawLayoutInRect places by. Empty text is answered early, as
// an empty pango layout would still report a line's height.
SIZE MeasureTextExtent(const CDuiString& text, const TFontInfo& font, UINT style, int maxWidth) {
    if (text.IsEmpty())
        return SIZE{0, 0};
    // Ellipsis does not limit a measurement: the caller asks how much room the text wants.
    PangoLayout* layout = CachedTextLayout(
        text, font, style & ~(DT_END_ELLIPSIS | win::DT_WORD_ELLIPSIS | win::DT_PATH_ELLIPSIS),
        maxWidth, 0);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    SIZE size{logical.width, logical.height};
    // A line that did not wrap can exceed the limit: 250 pixels with maxWidth 200 reports 200,
    // with its height unchanged.
    if (maxWidth > 0 && size.cx > maxWidth)
        size.cx = maxWidth;
    return size;
}

}  // namespace dui::render
