// Colour presets, light library additions, version marker, language list and update date.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "data_folder_fixture.h"
#include "platform/win/clock.h"
#include "profile/color_presets.h"
#include "profile/language_list.h"
#include "profile/light_library.h"
#include "profile/record_json.h"
#include "profile/update_time.h"
#include "profile/version_file.h"

namespace profile {
namespace {

// GoogleTest builds a new fixture for each test, so the JSON file object carries nothing over from
// one test to the next.
class SmallFilesTest : public testing::DataFolderTest {
  protected:
    CJsonFile m_file;
};

// Several owners keep their swatches in one file, each as a list plus a selected index. Saving one
// owner's pair must merge into the document and leave the others as they were.
TEST_F(SmallFilesTest, PaletteSaveKeepsTheOtherOwnersLists) {
    WriteText("color_option_info.config", R"({"coloroptioninfo": {
        "coloroption": [{"color": "ff0099ff"}, {"color": "FF000000"}], "coloroption_selectitem": 1,
        "areacoloroption": [{"color": "FF112233"}], "areacoloroption_selectitem": 0,
        "defaultcoloroption": [], "defaultcoloroption_selectitem": 0}})");
    // Taken before the save so that the other lists can be compared with what was really stored.
    const Json::Value before = m_file.ReadJson(Path("color_option_info.config"));

    ASSERT_TRUE(SaveColorPresets(m_file, Path("color_option_info.config"),
                                 ColorPresetList::PalletDialog, {0xFFABCDEF, 0x00000001}, 1));
    const Json::Value after = m_file.ReadJson(Path("color_option_info.config"));
    for (const char* member : {"coloroption", "coloroption_selectitem", "areacoloroption",
                               "areacoloroption_selectitem", "defaultcoloroption"}) {
        EXPECT_EQ(after["coloroptioninfo"][member], before["coloroptioninfo"][member]) << member;
    }
    EXPECT_EQ(after["coloroptioninfo"]["palletDialogcoloroption"][0]["color"].asString(),
              "FFABCDEF");
    EXPECT_EQ(after["coloroptioninfo"]["palletDialogcoloroption_selectitem"].asInt(), 1);

    // Lower case reads the same as upper case and is written back in upper case.
    const ColorPresets read = ReadColorPresets(after, ColorPresetList::Color);
    ASSERT_EQ(read.colors.size(), 2u);
    EXPECT_EQ(read.colors[0], 0xFF0099FFu);
    EXPECT_EQ(read.nSelectItem, 1);
    // Saving the colours just read, unchanged, is enough to turn the lower-case entry into upper
    // case.
    ASSERT_TRUE(SaveColorPresets(m_file, Path("color_option_info.config"), ColorPresetList::Color,
                                 read.colors, read.nSelectItem));
    // The raw text is searched with the quotes included, so the whole stored value has to match.
    EXPECT_NE(ReadText("color_option_info.config").find("\"FF0099FF\""), std::string::npos);
}

// A swatch without a colour leaves its stored element alone; the swatches after it are saved.
TEST_F(SmallFilesTest, ASwatchWithoutAColourKeepsItsElementAndTheLaterOnesAreSaved) {
    WriteText("color_option_info.config", R"({"coloroptioninfo": {"palletDialogcoloroption":
        [{"color": "FF000001"}, {"color": "FF000002"}, {"color": "FF000003"}]}})");

    // Index 1 has a stored colour that must survive. Index 3 lies past the three stored elements,
    // so there is nothing to keep and its element is created without a colour.
    ASSERT_TRUE(
        SaveColorPresets(m_file, Path("color_option_info.config"), ColorPresetList::PalletDialog,
                         {0xFFAAAAAA, std::nullopt, 0xFFCCCCCC, std::nullopt, 0xFFEEEEEE}, 4));

    const Json::Value list = m_file.ReadJson(
        Path("color_option_info.config"))["coloroptioninfo"]["palletDialogcoloroption"];
    // The position in the list is the swatch number, so empty swatches still take up a place;
    // otherwise the fifth colour would move to the fourth swatch.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0]["color"].asString(), "FFAAAAAA");
    EXPECT_EQ(list[1]["color"].asString(), "FF000002");
    EXPECT_EQ(list[2]["color"].asString(), "FFCCCCCC");
    EXPECT_FALSE(list[3].isMember("color"));
    EXPECT_EQ(list[4]["color"].asString(), "FFEEEEEE");
    const ColorPresets read = ReadColorPresets(m_file.ReadJson(Path("color_option_info.config")),
                                               ColorPresetList::PalletDialog);
    EXPECT_FALSE(read.colors[3].has_value());
}

TEST_F(SmallFilesTest, FirstSaveCreatesTheFileWithThatListOnly) {
    ASSERT_TRUE(SaveColorPresets(m_file, Path("color_option_info.config"),
                                 ColorPresetList::DeviceColor, {0xFF0000FF}, 0));
    // JsonCpp returns member names in sorted order, so the expected names are listed
    // alphabetically. They are the stored keys and have to match letter for letter.
    const Json::Value document = m_file.ReadJson(Path("color_option_info.config"));
    EXPECT_EQ(document["coloroptioninfo"].getMemberNames(),
              (std::vector<std::string>{"devciecoloroption", "devciecoloroption_selectitem"}));
}

// Unusable text, a missing member and a number all give an empty optional but keep their place in
// the list, so later swatches do not shift. A 0x prefix is accepted, and the stored selection of
// 99 is not passed on as it is but comes back as 13.
TEST(ColorPresetsTest, MissingElementsAndBadTextKeepTheLayoutColour) {
    Json::Value document;
    ASSERT_TRUE(ParseJsonText(R"({"coloroptioninfo": {"palletDialogcoloroption": [
        {"color": "GG"}, {}, {"color": 5}, {"color": "0x1F"}],
        "palletDialogcoloroption_selectitem": 99}})",
                              document));
    const ColorPresets presets = ReadColorPresets(document, ColorPresetList::PalletDialog);
    ASSERT_EQ(presets.colors.size(), 4u);
    EXPECT_FALSE(presets.colors[0].has_value());
    EXPECT_FALSE(presets.colors[1].has_value());
    EXPECT_FALSE(presets.colors[2].has_value());
    EXPECT_EQ(presets.colors[3], 0x1Fu);
    EXPECT_EQ(presets.nSelectItem, 13);
    EXPECT_TRUE(ReadColorPresets(Json::Value(), ColorPresetList::Color).colors.empty());
    // Nine digits need more than 32 bits. The result is the largest value and not the wrapped
    // 0x23456789.
    EXPECT_EQ(ParseHexColor("123456789"), 0xFFFFFFFFu);
}

// A stored choice counts only as a whole number naming one of the window's swatches.
TEST(ColorPresetsTest, StoredSelectionOnlyWhenItNamesASwatch) {
    struct Case {
        const char* value;
        std::optional<int> selected;
    };
    // With 13 swatches the valid choices are 0 to 12. 3.0 passes because it is a whole number, but
    // 3.5, text, booleans and arrays do not. The two huge numbers have to be refused before any
    // conversion to int, which raises an error in JsonCpp when the value does not fit.
    const Case cases[] = {{"3", 3},      {"3.0", 3},  {"12", 12},    {"13", {}},
                          {"-1", {}},    {"3.5", {}}, {"\"3\"", {}}, {"true", {}},
                          {"1e300", {}}, {"[3]", {}}, {"null", {}},  {"18446744073709551615", {}}};
    for (const Case& c : cases) {
        Json::Value document;
        ASSERT_TRUE(ParseJsonText(
            std::string(R"({"coloroptioninfo": {"coloroption_selectitem": )") + c.value + "}}",
            document));
        EXPECT_EQ(ReadStoredColorPresetSelection(document, ColorPresetList::Color, 13), c.selected)
            << c.value;
    }
    // An array where the object is expected must give no selection; looking up a member in it
    // would raise an error.
    Json::Value wrongRoot;
    ASSERT_TRUE(ParseJsonText(R"({"coloroptioninfo": [3]})", wrongRoot));
    EXPECT_EQ(ReadStoredColorPresetSelection(wrongRoot, ColorPresetList::Color, 13), std::nullopt);
}

// Being there is not enough: an empty file does not count. Any document that parses does, even
// without the version member.
TEST_F(SmallFilesTest, VersionFileCountsWhenItReadsAsADocument) {
    EXPECT_FALSE(HasVersionFile(m_file, Path("soft_ver.json")));
    WriteText("soft_ver.json", "");
    EXPECT_FALSE(HasVersionFile(m_file, Path("soft_ver.json")));
    WriteText("soft_ver.json", R"({"other": 1})");
    EXPECT_TRUE(HasVersionFile(m_file, Path("soft_ver.json")));
    ASSERT_TRUE(WriteVersionFile(m_file, Path("soft_ver.json")));
    // The exact bytes matter here: CRLF line ends, three blanks of indent and an empty line at the
    // end. The earlier member is gone, since writing replaces the document.
    EXPECT_EQ(ReadText("soft_ver.json"), "{\r\n   \"soft_ver\" : \"0103.13\"\r\n}\r\n\r\n");
}

TEST_F(SmallFilesTest, UpdateDateHasNoZeroPadding) {
    auto clock = std::make_shared<win::ManualClock>();
    // Puts the manual clock in place for this scope, so the date does not depend on the day the
    // test runs.
    win::ScopedClock scoped(clock);
    win::SYSTEMTIME time;
    time.wYear = 2021;
    time.wMonth = 5;
    time.wDay = 9;
    clock->SetLocalTime(time);
    EXPECT_EQ(TodayUpdateDate(), "2021-5-9");
    ASSERT_TRUE(WriteUpdateTime(m_file, Path("updatetime.config"), TodayUpdateDate()));
    const Json::Value document = m_file.ReadJson(Path("updatetime.config"));
    EXPECT_EQ(ReadUpdateTime(document), "2021-5-9");
    EXPECT_EQ(document.getMemberNames(), std::vector<std::string>{"updatelasttime"});
    EXPECT_EQ(ReadUpdateTime(Json::Value()), "");
}

TEST(LanguageListTest, ReadsEntriesInOrder) {
    Json::Value document;
    ASSERT_TRUE(ParseJsonText(R"({"Language": [
        {"Language_ID": 2052, "Language_name": "\u7b80\u4f53\u4e2d\u6587",
         "Language_file": "lang_cn.xml", "Language_text": "language_cn"},
        {"Language_ID": "x"}]})",
                              document));
    const std::vector<LanguageEntry> languages = ParseLanguageList(document);
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0].nId, 2052);
    EXPECT_EQ(languages[0].strName, "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(languages[0].strFile, "lang_cn.xml");
    // An entry with an unusable ID stays in the list with ID 0, so the order and count match the
    // file.
    EXPECT_EQ(languages[1].nId, 0);
    EXPECT_TRUE(ParseLanguageList(Json::Value()).empty());
}

// Follows a new effect through both places it is stored: its steps go into a file of their own,
// named by the returned identifier, and its name goes into the library list with the given number.
TEST_F(SmallFilesTest, NewLightEffectGoesIntoItsFileThenTheLibrary) {
    auto clock = std::make_shared<win::ManualClock>();
    win::ScopedClock scoped(clock);
    win::SYSTEMTIME time;
    time.wYear = 2023;
    time.wMonth = 11;
    time.wDay = 30;
    time.wHour = 23;
    time.wMinute = 59;
    time.wSecond = 58;
    time.wMilliseconds = 999;
    clock->SetLocalTime(time);
    // The library has only list 0, so adding to list 3 must extend the outer array and still keep
    // the entry in list 0.
    WriteText("velmo_light.config", R"({"LightInfo": [[{"LightName": "k", "Guid": "g"}]]})");

    const std::string guid = AddLightEffect(m_file, Path("velmo_light.config"), 3,
                                            kRecommendedLightName, {DefaultLightEffectStep()});
    // The identifier is the local time from year to milliseconds, joined by underscores, so it can
    // serve as a file name.
    EXPECT_EQ(guid, "2023_11_30_23_59_58_999");
    const Json::Value library = m_file.ReadJson(Path("velmo_light.config"));
    EXPECT_EQ(ParseLightLibrary(library, 0).size(), 1u);
    const std::vector<LightLibraryEntry> effects = ParseLightLibrary(library, 3);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].strName, kRecommendedLightName);
    const std::vector<LightEffectStep> steps = ReadLightEffectSteps(m_file, Folder(), guid);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], DefaultLightEffectStep());
    // The stored member is checked directly as well, since the comparison of steps above does not
    // look at the file's own names.
    EXPECT_EQ(m_file.ReadJson(Path(guid + ".light"))["LEDEffectList"][0]["CyleTime"].asInt(), 1);
}

// Names are grouped in one list per index. Hidden effects still count, so an effect's position
// does not depend on its visibility, and the flag may be stored as a number or a boolean. An index
// without a list counts as 0 effects.
TEST(BuiltinEffectNamesTest, CountsAndVisibility) {
    Json::Value names;
    ASSERT_TRUE(ParseJsonText(R"({"DefaultLightName": [[{"LightName": "Wave", "visible": 0},
        {"LightName": "Static", "visible": true}]], "AreaLightName": [[{"LightName": "Zone"}]]})",
                              names));
    EXPECT_EQ(BuiltinEffectCount(names, 0), 2);
    EXPECT_EQ(BuiltinEffectCount(names, 1), 0);
    EXPECT_EQ(BuiltinEffectCount(names, 99), 0);
    const std::vector<BuiltinEffectName> effects = ParseBuiltinEffectNames(names, 0);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_FALSE(effects[0].bVisible);
    EXPECT_TRUE(effects[1].bVisible);
    EXPECT_EQ(ParseAreaEffectNames(names, 0), std::vector<std::string>{"Zone"});
}

}  // namespace
}  // namespace profile
