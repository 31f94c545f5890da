// Image strings: bare names, attributes, the modify string on top, and malformed input.
#include <gtest/gtest.h>

#include "platform/dui/image_string.h"
#include "platform/dui/render.h"

namespace dui {
namespace {

// Checks how an image string is parsed into a TDrawInfo. The main string is read first and the
// modify string is applied over it, so later values win where they are usable. Unusable values are
// clamped or skipped, and a syntax error ends the parse while keeping what was read before it. One
// test sends a tint through a render context and parses the modify string that comes out.
TEST(ImageString, BareNameAndEveryAttribute) {
    EXPECT_EQ(ParseDrawInfo(u"common/background.png").sImageName,
              CDuiString(u"common/background.png"));
    const TDrawInfo info = ParseDrawInfo(
        u"file='a.png' restype='png' dest='1,2,3,4' source='5,6,7,8' corner='2,2,2,2' "
        u"mask='#FF00FF' fade='128' hole='true' xtiled='TRUE' ytiled='false' hsl='True'");
    EXPECT_EQ(info.sImageName, CDuiString(u"a.png"));
    EXPECT_EQ(info.sResType, CDuiString(u"png"));
    EXPECT_EQ(info.rcDest, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(info.rcSource, (RECT{5, 6, 7, 8}));
    EXPECT_EQ(info.rcCorner, (RECT{2, 2, 2, 2}));
    // Six hex digits leave the top byte zero.
    EXPECT_EQ(info.dwMask, 0x00FF00FFu);
    EXPECT_EQ(info.uFade, 128);
    EXPECT_TRUE(info.bHole);
    // Boolean values are accepted in any of the letter cases used here.
    EXPECT_TRUE(info.bTiledX);
    EXPECT_FALSE(info.bTiledY);
    EXPECT_TRUE(info.bHSL);
}

TEST(ImageString, ModifyOverridesAndEmptyValuesAreIgnored) {
    const TDrawInfo info = ParseDrawInfo(u"res='a.png' fade='100' source='0,0,10,10'",
                                         u"fade='300' source='' file='b.png'");
    EXPECT_EQ(info.sImageName, CDuiString(u"b.png"));
    EXPECT_EQ(info.uFade, 255);                      // clamped
    EXPECT_EQ(info.rcSource, (RECT{0, 0, 10, 10}));  // empty value kept the earlier one
    // The modify text is kept as given, including its empty and out-of-range values.
    EXPECT_EQ(info.sDrawModify, CDuiString(u"fade='300' source='' file='b.png'"));
    // Animated pictures pick their frame through the modify string.
    EXPECT_EQ(ParseDrawInfo(u"file='run.gif'", u"frame='3'").iFrame, 3);
    // A negative frame number becomes 0.
    EXPECT_EQ(ParseDrawInfo(u"file='run.gif'", u"frame='-3'").iFrame, 0);
    EXPECT_EQ(ParseDrawInfo(u"file='led.png'", u"tint='#80102030'").dwTint, 0x80102030u);
}

TEST(ImageString, TintReachesAContextThatOnlyDrawsImages) {
    // A context without its own tint drawing gets the tint in the modify string.
    struct ImagesOnly : NullRenderContext {
        CDuiString modify;
        bool DrawImage(const RECT&, const RECT&, const CDuiString&, const CDuiString& m) override {
            modify = m;
            return true;
        }
    } context;
    // The opaque colour and the separate alpha of 0x80 combine into the single tint 0x80102030.
    context.DrawImageTinted(RECT{}, RECT{}, u"file='led.png'", u"fade='9'", 0xFF102030, 0x80);
    const TDrawInfo info = ParseDrawInfo(u"file='led.png'", context.modify);
    EXPECT_EQ(info.dwTint, 0x80102030u);
    // The caller's own modify attributes survive when the tint is added.
    EXPECT_EQ(info.uFade, 9);
}

TEST(ImageString, ParsingStopsAtTheFirstMalformedAttribute) {
    // A fade of 255 in the table means the attribute was never applied, since that is the default.
    struct Case {
        const char16_t* text;
        const char16_t* name;
        int fade;
    };
    // Attributes before the error count and those after it do not. In the third row the nameless
    // ='3' ends the parse, so the well-formed fade='50' behind it is never reached.
    const Case cases[] = {
        {u"file='a.png' fade=50 hole='true'", u"a.png", 255},  // unquoted value
        {u"file='a.png' fade='50", u"a.png", 255},             // unterminated
        {u"file='a.png' ='3' fade='50'", u"a.png", 255},       // no name
        {u"fade='50' file", u"", 50},                          // name without value
        {u"file='x y.png'  fade='7'", u"x y.png", 7},          // blanks inside and between
    };
    for (const Case& c : cases) {
        const TDrawInfo info = ParseDrawInfo(c.text);
        // The input text is printed on failure, as the loop gives no other hint which row failed.
        EXPECT_EQ(info.sImageName, CDuiString(c.name)) << CDuiString(c.text).ToUtf8();
        EXPECT_EQ(info.uFade, c.fade) << CDuiString(c.text).ToUtf8();
    }
}

}  // namespace
}  // namespace dui
