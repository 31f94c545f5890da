// Text through pango: drawn inside its rectangle, the alignment styles, word break, ellipsis,
// measuring, prefixes, and the inline tags of "HTML" text.
#include <gtest/gtest.h>

#include <climits>

#include "platform/dui/render/cairo_render_context.h"
#include "platform/dui/render/html_text.h"
#include "platform/dui/render/pixel_test_support.h"
#include "platform/dui/render/text_render.h"

namespace dui {
namespace {

using testing::Canvas;

// Draws text onto a white canvas and reads the pixels back, so the drawing checks look at where
// the ink landed and which colours it has, not at glyph shapes. The measuring, layout reuse,
// prefix and tag parsing checks need no canvas and call the render functions directly. Limits are
// loose where the result hangs on the font pango picks, and exact where a rule must hold, such as
// no ink past a clip edge.
constexpr DWORD kTextWhite = 0xFFFFFFFF;

// The defaults matter to the layout reuse test, where Font(14, true) must differ from Font() in
// the bold flag alone.
TFontInfo Font(int size = 14, bool bold = false) {
    return TFontInfo{u"Drennock", size, bold, false, false};
}

// Bounding box of the pixels that are not white.
RECT InkBox(const Canvas& c, int w, int h) {
    // Starts inside out, so the first ink pixel sets all four sides. A blank canvas leaves left
    // above right, which callers must check before they trust the box.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (c.At(x, y) == kTextWhite)
                continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            // Right and bottom are exclusive, as in a Win32 RECT: a single ink pixel at (5, 7)
            // gives {5, 7, 6, 8}.
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box;
}

TEST(TextDraw, StaysInsideItsRectangleWithTheAlignmentOfTheStyle) {
    struct Case {
        UINT style;
        const char* what;
    };
    // Leaves a margin of 20 at the sides and 10 above and below on the 200 by 60 canvas, so text
    // that spills over shows as ink instead of being cut by the canvas edge.
    const RECT rc{20, 10, 180, 50};
    const Case cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, "left top"},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "centre"},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "right bottom"},
    };
    for (const Case& c : cases) {
        Canvas canvas(200, 60);
        CairoRenderContext ctx(canvas.cr.get());
        ctx.DrawText(rc, u"Hello", 0xFF000000, Font(), c.style);
        const RECT ink = InkBox(canvas, 200, 60);
        // Has to come first: the inside-out box of a blank canvas would pass all four containment
        // checks below.
        ASSERT_LT(ink.left, ink.right) << c.what << ": nothing drawn";
        EXPECT_GE(ink.left, rc.left) << c.what;
        EXPECT_LE(ink.right, rc.right) << c.what;
        EXPECT_GE(ink.top, rc.top) << c.what;
        EXPECT_LE(ink.bottom, rc.bottom) << c.what;
        // The middle of rc is ((20 + 180) / 2, (10 + 50) / 2) = (100, 30). The vertical tolerance
        // is wider because "Hello" has no descenders, so its ink sits off the middle of the line.
        const int cx = (ink.left + ink.right) / 2;
        const int cy = (ink.top + ink.bottom) / 2;
        // DT_LEFT and DT_TOP are zero in Win32 and leave no bit to test, so the left top case is
        // the final else.
        if (c.style & DT_CENTER) {
            EXPECT_NEAR(cx, 100, 3) << c.what;
            EXPECT_NEAR(cy, 30, 4) << c.what;
        } else if (c.style & DT_RIGHT) {
            EXPECT_GT(ink.left, 130) << c.what;
            EXPECT_GT(ink.bottom, 40) << c.what;
        } else {
            EXPECT_LT(ink.left, 25) << c.what;
            EXPECT_LT(ink.top, 20) << c.what;
        }
    }
}

TEST(TextDraw, ColourWithoutAlphaIsOpaqueAndClippingHolds) {
    Canvas canvas(100, 30);
    CairoRenderContext ctx(canvas.cr.get());
    // The alpha byte is 0 here, yet the pixels are expected as 0xFFFF0000. Large bold stems give
    // fully covered pixels; the blended edge pixels do not match and are not counted.
    ctx.DrawText(RECT{0, 0, 100, 30}, u"MMMM", 0x00FF0000, Font(20, true), DT_SINGLELINE);
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            red += canvas.At(x, y) == 0xFFFF0000u ? 1 : 0;
    EXPECT_GT(red, 10);
    Canvas clipped(100, 30);
    CairoRenderContext ctx2(clipped.cr.get());
    // Eight wide letters need far more than 12 pixels, and without DT_NOCLIP the rectangle itself
    // must cut them, so column 12 and beyond stay white.
    ctx2.DrawText(RECT{0, 0, 12, 30}, u"MMMMMMMM", 0xFF000000, Font(20), DT_SINGLELINE);
    EXPECT_EQ(clipped.CountNot(kTextWhite, 12, 0, 100, 30), 0);
}

TEST(TextDraw, EllipsisKeepsLongTextInsideWithoutClipping) {
    Canvas canvas(200, 30);
    CairoRenderContext ctx(canvas.cr.get());
    // DT_NOCLIP takes the clip away, so the text can stay inside only if the ellipsis really
    // shortened it.
    ctx.DrawText(RECT{0, 0, 80, 30}, u"A rather long caption that does not fit", 0xFF000000, Font(),
                 DT_SINGLELINE | DT_END_ELLIPSIS | win::DT_NOCLIP);
    EXPECT_GT(canvas.CountNot(kTextWhite, 0, 0, 80, 30), 0);
    // Counting starts at 81, which lets a smoothed glyph edge touch column 80.
    EXPECT_EQ(canvas.CountNot(kTextWhite, 81, 0, 200, 30), 0);
}

TEST(TextDraw, MeasuringFollowsWordBreakAndSingleLine) {
    const CDuiString text = u"one two three four five six";
    // The last argument is the width to wrap at; the single line cases pass 0 and still get the
    // full width of the text.
    const SIZE line = render::MeasureTextExtent(text, Font(), DT_SINGLELINE, 0);
    EXPECT_GT(line.cx, 100);
    EXPECT_GT(line.cy, 10);
    const SIZE wrapped = render::MeasureTextExtent(text, Font(), DT_WORDBREAK, 60);
    EXPECT_LE(wrapped.cx, 60);
    // Compared with the measured line height, not a pixel count, so the check holds for whichever
    // font is found: wrapping at 60 must give three lines or more.
    EXPECT_GE(wrapped.cy, 3 * line.cy);
    // A single line ignores the width; ellipsis does not shrink a measurement.
    EXPECT_EQ(render::MeasureTextExtent(text, Font(), DT_SINGLELINE | DT_WORDBREAK, 0).cy, line.cy);
    EXPECT_EQ(render::MeasureTextExtent(text, Font(), DT_SINGLELINE | DT_END_ELLIPSIS, 0).cx,
              line.cx);
    // Only the width of empty text is fixed at 0; its height is left open.
    EXPECT_EQ(render::MeasureTextExtent(u"", Font(), 0, 0).cx, 0);
    const SIZE bigger = render::MeasureTextExtent(text, Font(28), DT_SINGLELINE, 0);
    // Doubling the size should about double the width. Half as much again is enough, which leaves
    // room for rounding: a line of 160 must grow past 240.
    EXPECT_GT(bigger.cx, line.cx * 3 / 2);
    // Two lines from a line break.
    EXPECT_GE(render::MeasureTextExtent(u"a\nb", Font(), 0, 0).cy, 2 * line.cy - 2);
}

TEST(TextDraw, LayoutsAreReusedPerTextFontStyleAndBox) {
    const TFontInfo font = Font();
    // Equal pointers mean the same layout was handed out again. The calls that follow change one
    // thing at a time: the width, the bold flag, then the text.
    PangoLayout* first = render::CachedTextLayout(u"Apply", font, DT_SINGLELINE, 60, 20);
    EXPECT_EQ(render::CachedTextLayout(u"Apply", font, DT_SINGLELINE, 60, 20), first);
    EXPECT_NE(render::CachedTextLayout(u"Apply", font, DT_SINGLELINE, 61, 20), first);
    EXPECT_NE(render::CachedTextLayout(u"Apply", Font(14, true), DT_SINGLELINE, 60, 20), first);
    EXPECT_NE(render::CachedTextLayout(u"Apply!", font, DT_SINGLELINE, 60, 20), first);
    // Asks for the first key again after three others were added, so the entry must still hold its
    // own text. The string belongs to the layout and is not freed here.
    EXPECT_STREQ(
        pango_layout_get_text(render::CachedTextLayout(u"Apply", font, DT_SINGLELINE, 60, 20)),
        "Apply");
}

TEST(TextDraw, PrefixCharacters) {
    struct Case {
        const char16_t* in;
        UINT style;
        const char16_t* out;
    };
    // A single & is dropped, a doubled one becomes one &, and a lone & at the end vanishes. With
    // DT_NOPREFIX the text comes back untouched, so "R&&D" keeps both.
    const Case cases[] = {
        {u"&Save", 0, u"Save"},         {u"R&&D", 0, u"R&D"},    {u"R&&D", DT_NOPREFIX, u"R&&D"},
        {u"trailing&", 0, u"trailing"}, {u"plain", 0, u"plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::StripPrefixes(c.in, c.style), CDuiString(c.out))
            << CDuiString(c.in).ToUtf8();
}

TEST(HtmlText, TagsBecomeSpans) {
    using Kind = render::HtmlSpan::Kind;
    // The tags leave the text and become byte ranges with an exclusive end: "Home Page" is 3 to
    // 12, "now" 13 to 16, the {n} line break sits at 16 and "red" is 17 to 20.
    const auto html =
        render::ParseHtmlText(u"Go {a http://x}Home Page{/a} {b}now{/b}{n}{c #FF0000}red{/c}");
    EXPECT_EQ(html.utf8, "Go Home Page now\nred");
    ASSERT_EQ(html.spans.size(), 3u);
    EXPECT_EQ(html.spans[0].kind, Kind::Link);
    EXPECT_EQ(html.utf8.substr(html.spans[0].start, html.spans[0].end - html.spans[0].start),
              "Home Page");
    EXPECT_EQ(html.spans[0].target, CDuiString(u"http://x"));
    EXPECT_EQ(html.spans[1].kind, Kind::Bold);
    EXPECT_EQ(html.spans[2].kind, Kind::Colour);
    // The tag gives six hex digits and the span carries them with full alpha added.
    EXPECT_EQ(html.spans[2].colour, 0xFFFF0000u);

    // Unknown, stray and unterminated tags show as written; open tags run to the end.
    const auto odd = render::ParseHtmlText(u"{x}a{/b}{i}b{");
    EXPECT_EQ(odd.utf8, "{x}a{/b}b{");
    ASSERT_EQ(odd.spans.size(), 1u);
    EXPECT_EQ(odd.spans[0].kind, Kind::Italic);
    // The italic span starts at 8, after "{x}a{/b}", and runs to 10, so it takes in the unfinished
    // brace as well.
    EXPECT_EQ(odd.spans[0].end, odd.utf8.size());
    // Offsets count UTF-8 bytes.
    const auto wide = render::ParseHtmlText(u"\u4E2D{u}\u6587{/u}");
    ASSERT_EQ(wide.spans.size(), 1u);
    // The first character takes three bytes in UTF-8, so the underlined one is 3 to 6, where
    // UTF-16 units would give 1 to 2. Pango attributes count bytes too.
    EXPECT_EQ(wide.spans[0].start, 3u);
    EXPECT_EQ(wide.spans[0].end, 6u);
}

TEST(HtmlText, LinksAreDrawnInLinkColourAndReported) {
    Canvas canvas(300, 30);
    CairoRenderContext ctx(canvas.cr.get());
    std::vector<RECT> links;
    // A link tag without a target still counts as a link. The body text is black, so blue pixels
    // can come only from the link colour.
    ctx.DrawHtmlText(RECT{0, 0, 300, 30}, u"Visit {a}Home Page{/a}", 0xFF000000, Font(16),
                     DT_SINGLELINE | DT_VCENTER, &links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_GT(links[0].left, 20);
    EXPECT_GT(links[0].right, links[0].left + 40);
    int bluish = 0;
    // Looks only inside the reported rectangle, so a right colour at a wrong place fails as well.
    for (int y = links[0].top; y < links[0].bottom; ++y) {
        for (int x = links[0].left; x < links[0].right; ++x) {
            const DWORD p = canvas.At(x, y);
            // White fails on its red part and black on its blue part, while dark smoothed edges of
            // the link still count.
            bluish += (ArgbBlue(p) > 150 && ArgbRed(p) < 100) ? 1 : 0;
        }
    }
    EXPECT_GT(bluish, 10);
}

}  // namespace
}  // namespace dui
