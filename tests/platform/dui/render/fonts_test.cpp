// Private fonts and the face aliases of the shipped fontconfig file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/dui/render/fonts.h"

namespace dui {
namespace {

// Checks which font family a layout's face name ends up with. FamilyFor turns the face into a
// description, loads it through the thread's Pango font map and reads the family back from the
// loaded font, not from the request, so a substitution shows; with no font it gives an empty
// string. Aliases or private files have to be loaded before a face is looked up.
std::string FamilyFor(const char16_t* face) {
    PangoContext* ctx = render::ThreadPangoContext();
    render::FontDescriptionPtr desc = render::DescribeFont(TFontInfo{face, 14});
    PangoFont* font = pango_font_map_load_font(pango_context_get_font_map(ctx), ctx, desc.get());
    if (font == nullptr)
        return {};
    render::FontDescriptionPtr used(pango_font_describe(font));
    // The description is a separate copy, so the font can be released first.
    g_object_unref(font);
    return pango_font_description_get_family(used.get());
}

// Without the variable the path is relative to the working folder.
CDuiString SourceFolder(const char* sub) {
    const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
    return CDuiString::FromUtf8(std::string(root != nullptr ? root : ".") + "/" + sub);
}

TEST(Fonts, ShippedAliasesResolveTheLayoutFaces) {
    EXPECT_EQ(LoadFontFolder(SourceFolder("resources/Font")), 0);  // aliases only, no font files
    struct Case {
        const char16_t* face;
        const char* family;
    };
    const Case cases[] = {
        {u"Drennock", "Noto Sans"},
        {u"Noto Sans CJK TC Regular", "Noto Sans CJK TC"},
        {u"\u5FAE\u8F6F\u96C5\u9ED1", "Noto Sans CJK SC"},
        {u"Noto Sans Thai", "Noto Sans Thai"},
        {u"", "Noto Sans"},  // no face: the fallback
    };
    for (const Case& c : cases)
        EXPECT_EQ(FamilyFor(c.face), c.family) << CDuiString(c.face).ToUtf8();
}

TEST(Fonts, PrivateFontFilesComeAndGo) {
    const CDuiString thai = u"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
    if (!std::filesystem::exists(thai.ToUtf8()))
        GTEST_SKIP() << "fonts-noto-core is not installed";
    EXPECT_FALSE(AddPrivateFont(u"/nonexistent/font.ttf"));
    EXPECT_FALSE(LoadFontAliases(u"/nonexistent/fonts.conf"));
    EXPECT_TRUE(AddPrivateFont(thai));
    EXPECT_EQ(FamilyFor(u"Noto Sans Thai"), "Noto Sans Thai");
    EXPECT_TRUE(RemovePrivateFont(thai));
    // The first removal already took the file out.
    EXPECT_FALSE(RemovePrivateFont(thai));
    // A missing folder gives 0 too, the same as a folder of aliases alone.
    EXPECT_EQ(LoadFontFolder(u"/nonexistent"), 0);
}

}  // namespace
}  // namespace dui
