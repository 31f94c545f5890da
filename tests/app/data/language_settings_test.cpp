// The remembered language, the language list, font faces and the fixed control texts.
#include "app/data/language_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/data/data_test_support.h"
#include "app/data/monitor_dpi_step.h"
#include "platform/win/constants.h"
#include "platform/win/registry.h"
#include "support/param_name.h"

namespace app {
namespace {

// Runs the language functions against a copy of the default data and the current user's registry
// key, where the chosen language is kept as an id in text form. Remember sets up that value and
// Remembered reads it back raw, without the functions under test. ReadLanguageIndex turns the id
// into a position in the language list. A value needs its key first, so Remember installs the key,
// and a test of the missing key must not call it. The later tests cover fonts, control texts and
// monitor sizes, which need no fixture.
class LanguageTest : public testing::UserDataTest {
  protected:
    // The value as an installer or an earlier run left it; nullopt leaves the key without it.
    void Remember(std::optional<std::u16string> text) {
        ASSERT_TRUE(InstallLanguageKey());
        if (!text) {
            return;
        }
        win::HKEY key = nullptr;
        ASSERT_EQ(win::RegOpenKeyExW(win::HKEY_CURRENT_USER, u"SOFTWARE\\DrennockTessaloom", 0,
                                     win::KEY_ALL_ACCESS, &key),
                  0);
        // The size is in bytes and includes the terminator: "2052" has 4 characters, so (4 + 1) *
        // 2 = 10.
        ASSERT_EQ(win::RegSetValueExW(key, u"LANGUAGE", 0, win::REG_SZ,
                                      reinterpret_cast<const win::BYTE*>(text->c_str()),
                                      static_cast<win::DWORD>((text->size() + 1) * 2)),
                  0);
        (void)win::RegCloseKey(key);
    }
    // Gives nullopt both for a missing key and for a key without the value.
    std::optional<std::u16string> Remembered() {
        win::HKEY key = nullptr;
        if (win::RegOpenKeyExW(win::HKEY_CURRENT_USER, u"SOFTWARE\\DrennockTessaloom", 0,
                               win::KEY_READ, &key) != 0) {
            return std::nullopt;
        }
        char16_t text[64] = {};
        // Passed in as the room in bytes, 128 for the 64 UTF-16 units.
        win::DWORD bytes = sizeof(text);
        const win::LONG status = win::RegQueryValueExW(key, u"LANGUAGE", nullptr, nullptr,
                                                       reinterpret_cast<win::BYTE*>(text), &bytes);
        (void)win::RegCloseKey(key);
        return status == 0 ? std::optional<std::u16string>(text) : std::nullopt;
    }
};

TEST_F(LanguageTest, WithoutTheKeyTheSecondLanguageIsUsedAndNothingIsRemembered) {
    EXPECT_EQ(ReadLanguageIndex(m_file, DefaultFolder()), 1);
    // Writing does not create the key: it fails, and the reads after it still find nothing.
    EXPECT_FALSE(WriteLanguageId(2052));
    EXPECT_EQ(Remembered(), std::nullopt);
    EXPECT_EQ(ReadLanguageIndex(m_file, DefaultFolder()), 1);
}

struct IndexCase {
    const char* name;
    std::optional<std::u16string> value;
    int index;
};

class ReadLanguageIndexTest : public LanguageTest,
                              public ::testing::WithParamInterface<IndexCase> {};

TEST_P(ReadLanguageIndexTest, FindsTheRememberedLanguage) {
    Remember(GetParam().value);
    EXPECT_EQ(ReadLanguageIndex(m_file, DefaultFolder()), GetParam().index);
}

// An id is looked up by its leading digits, so "2052 (zh)" counts as 2052 and gives position 0.
// Text without a number, an id not in the list and a missing value all fall back to position 1.
INSTANTIATE_TEST_SUITE_P(Values, ReadLanguageIndexTest,
                         ::testing::Values(IndexCase{"Chinese", u"2052", 0},
                                           IndexCase{"English", u"1033", 1},
                                           IndexCase{"LeadingDigitsOnly", u"2052 (zh)", 0},
                                           IndexCase{"UnknownId", u"9999", 1},
                                           IndexCase{"NotANumber", u"cn", 1},
                                           IndexCase{"NoValue", std::nullopt, 1}),
                         test_support::ParamName());

TEST_F(LanguageTest, UnreadableLanguageListGivesTheFirstLanguage) {
    Remember(u"1033");
    WriteText(Default("Language.config"), "{ broken");
    // Without a list the answer is 0, although 1033 would give 1 with a readable one. This differs
    // from the fallback for an unknown id.
    EXPECT_EQ(ReadLanguageIndex(m_file, DefaultFolder()), 0);
    EXPECT_TRUE(ReadLanguageList(m_file, DefaultFolder()).empty());
}

TEST_F(LanguageTest, AWrittenIdIsReadBackAsItsPosition) {
    // Installs the key but no value, so that the write below has a place to go.
    Remember(std::nullopt);
    ASSERT_TRUE(WriteLanguageId(2052));
    EXPECT_EQ(Remembered(), u"2052");
    EXPECT_EQ(ReadLanguageIndex(m_file, DefaultFolder()), 0);
}

TEST_F(LanguageTest, EntriesAreTakenOnlyAtPositionsOfTheList) {
    const auto list = ReadLanguageList(m_file, DefaultFolder());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(LanguageEntryAt(list, 1)->strName, "en");
    // The list has two entries, so 1 is the last valid position; 2 and -1 give no entry.
    EXPECT_FALSE(LanguageEntryAt(list, 2));
    EXPECT_FALSE(LanguageEntryAt(list, -1));
}

struct FaceCase {
    int previous;
    int index;
    std::optional<std::u16string> face;
};

class FontFaceTest : public ::testing::TestWithParam<FaceCase> {};

// An empty face means the fonts can stay as they are.
TEST_P(FontFaceTest, ResetsTheFontsOnlyWhenTheFaceChanges) {
    EXPECT_EQ(FontFaceForLanguageChange(GetParam().previous, GetParam().index), GetParam().face);
}

// What counts is the face, not the index: 5 to 7 stays on Drennock and gives nothing, while 7 to 2
// needs another face. With no previous language a face is given in either case.
INSTANTIATE_TEST_SUITE_P(
    Switches, FontFaceTest,
    ::testing::Values(FaceCase{kNoLanguageIndex, 1, u"Drennock"},
                      FaceCase{kNoLanguageIndex, 0, u"微软雅黑"}, FaceCase{0, 5, u"Drennock"},
                      FaceCase{5, 7, std::nullopt}, FaceCase{7, 2, u"Noto Sans CJK TC Regular"},
                      FaceCase{2, 15, u"Noto Sans Thai"}, FaceCase{15, 3, u"Drennock"},
                      FaceCase{0, 0, std::nullopt}, FaceCase{1, 1, std::nullopt}));

TEST(InterfaceFonts, AreAddedInTheirOrderWithTheirStyles) {
    std::vector<int> ids;
    for (const InterfaceFont& font : InterfaceFonts()) {
        ids.push_back(font.nId);
    }
    // The ids match the positions up to 11 and then jump, so the last entry is id 50 at position
    // 12.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 50}));
    const auto fonts = InterfaceFonts();
    EXPECT_EQ(fonts.front().nSize, 15);
    EXPECT_TRUE(fonts[1].bUnderline);
    EXPECT_EQ(fonts[1].nSize, 14);
    EXPECT_TRUE(fonts.back().bBold);
    EXPECT_EQ(fonts.back().nSize, 18);
    EXPECT_EQ(fonts[3].nSize, 30);
}

// Control names match without regard to case, as titletext and HOMETEXT show. Other names give
// nullopt rather than an empty text.
TEST(QueryControlText, AnswersTheTwoFixedTextsByLanguage) {
    EXPECT_EQ(QueryControlText(u"en", u"TitleText"), u"Duilib Demo v1.1");
    EXPECT_EQ(QueryControlText(u"cn", u"titletext"), u"mouse");
    EXPECT_EQ(QueryControlText(u"en", u"HOMETEXT"), u"{a}Home Page{/a}");
    EXPECT_EQ(QueryControlText(u"cn", u"hometext"), u"{a}演示官网{/a}");
    EXPECT_EQ(QueryControlText(u"en", u"confirm_btn_text"), std::nullopt);
}

// 96 is the Windows base of 100 percent, so 144 and 192 stand for 150 and 200 percent. At a width
// of 2176, a height of 1350 still gives 96 and 1351 gives 144.
TEST(DpiStepForMonitor, FollowsTheMonitorSize) {
    EXPECT_EQ(DpiStepForMonitor(1920, 1080), 96);
    EXPECT_EQ(DpiStepForMonitor(1366, 768), 96);
    EXPECT_EQ(DpiStepForMonitor(2176, 1350), 96);
    EXPECT_EQ(DpiStepForMonitor(2176, 1351), 144);
    EXPECT_EQ(DpiStepForMonitor(2560, 1440), 144);
    EXPECT_EQ(DpiStepForMonitor(2900, 1900), 144);
    EXPECT_EQ(DpiStepForMonitor(3840, 2160), 192);
}

}  // namespace
}  // namespace app
