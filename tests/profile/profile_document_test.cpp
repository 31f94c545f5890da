// Profile document helpers: profile index table, synchronised light, key codes and identifiers.
#include "profile/profile_document.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "profile/data_files.h"
#include "profile/item_identifier.h"
#include "profile/json_file.h"
#include "profile/key_code.h"

namespace profile {
namespace {

// Both lookups are checked against one expected table, so they have to stay exact inverses. Rows 0
// and 1 change places and rows 7 to 9 run backwards: profile index 7 is catalogue row 9, and row 9
// leads back to index 7.
TEST(ProfileIndexTest, CatalogueRowsMapBothWays) {
    const int rows[kProfileDeviceCount] = {1, 0, 2, 3, 4, 5, 6, 9, 8, 7};
    for (int index = 0; index < kProfileDeviceCount; ++index) {
        EXPECT_EQ(CatalogueRowOfProfileIndex(index), rows[index]);
        EXPECT_EQ(ProfileIndexOfCatalogueRow(rows[index]), index);
    }
    // Ten is the first value past the table. Both directions answer -1 there, so a caller has to
    // test the result before using it as an index.
    EXPECT_EQ(CatalogueRowOfProfileIndex(10), -1);
    EXPECT_EQ(ProfileIndexOfCatalogueRow(10), -1);
    // Built-in devices keep profile index = device kind - 1; key lists live on keyboards and mice.
    EXPECT_EQ(ProfileDeviceKindOf(0), ProfileDeviceKind::Keyboard);
    EXPECT_EQ(ProfileDeviceKindOf(4), ProfileDeviceKind::Hub);
    const bool keyLists[kProfileDeviceCount] = {true,  true, false, false, false,
                                                false, true, true,  true,  true};
    for (int index = 0; index < kProfileDeviceCount; ++index) {
        EXPECT_EQ(ProfileNodeHasKeyList(index), keyLists[index]) << index;
    }
}

TEST(SynchroLightTest, MissingSettingIsOffForEveryDevice) {
    Json::Value document;
    ASSERT_TRUE(ParseJsonText(R"({"Device": []})", document));
    for (int row = 0; row < 10; ++row) {
        EXPECT_FALSE(IsSynchroLightDevice(document, row));
    }
    EXPECT_EQ(ReadSynchroLightInfo(document), LightInfoRecord{});
}

// A flag counts when it is true; 0 does not. The third element is a number instead of an object
// and row -1 has no element, yet both must read as off. JsonCpp raises an error on member access
// to a number, so the type has to be checked first.
TEST(SynchroLightTest, FlagsAndLightAreRead) {
    Json::Value document;
    ASSERT_TRUE(ParseJsonText(R"({"SynchroLight": {
        "LightInfo": {"SelectItem": 9, "Light": 2, "Speed": 1, "MultiColor": 1, "Direction": 1,
                      "Red": 5},
        "deviceinfo": [{"SynchroFlags": true}, {"SynchroFlags": 0}, 3]}})",
                              document));
    EXPECT_TRUE(IsSynchroLightDevice(document, 0));
    EXPECT_FALSE(IsSynchroLightDevice(document, 1));
    EXPECT_FALSE(IsSynchroLightDevice(document, 2));
    EXPECT_FALSE(IsSynchroLightDevice(document, -1));
    const LightInfoRecord light = ReadSynchroLightInfo(document);
    EXPECT_EQ(light.byEffect, 0);  // beyond the five synchronised effects
    EXPECT_EQ(light.byBrightness, 2);
    // The stored Direction of 1 does not come through with this out-of-range effect, while
    // brightness and red do.
    EXPECT_EQ(light.byDirection, 0);
    EXPECT_EQ(light.byRed, 5);
}

// A key entry is found only along the format's types; a node to write replaces what has another.
TEST(ProfileDocumentTest, KeyEntriesAndWritableNodesFollowTheFormat) {
    // EXPECT_TRUE is used because the ASSERT macros return without a value, which does not compile
    // in a lambda that returns one.
    auto parse = [](const char* text) {
        Json::Value value;
        EXPECT_TRUE(ParseJsonText(text, value)) << text;
        return value;
    };
    const Json::Value good = parse(R"({"Device": [{}, {"KeyList": [{}, {"Assignment": 7}]}]})");
    EXPECT_EQ(ProfileKeyEntry(good, 1, 1)["Assignment"].asInt(), 7);
    // Each text breaks the path Device array, device object, KeyList array at a different step: an
    // object with the key "1", an object as KeyList, a number as device, an array as root, and
    // null. All must end in a null entry, not an error.
    for (const char* text :
         {R"({"Device": {"1": {"KeyList": [{}, {}]}}})", R"({"Device": [{}, {"KeyList": {}}]})",
          R"({"Device": [{}, 5]})", R"([{}, {"KeyList": [{}, {}]}])", "null"}) {
        EXPECT_TRUE(ProfileKeyEntry(parse(text), 1, 1).isNull()) << text;
    }
    EXPECT_TRUE(ProfileKeyEntry(good, 1, -1).isNull());
    EXPECT_TRUE(ProfileKeyEntry(good, -1, 1).isNull());

    Json::Value document = parse(R"({"Device": [{"LightInfo": {"Light": 2}}, "x"], "Other": 1})");
    ASSERT_NE(MutableProfileDeviceNode(document, 0), nullptr);
    EXPECT_EQ(*MutableProfileDeviceNode(document, 0), parse(R"({"LightInfo": {"Light": 2}})"));
    EXPECT_EQ(*MutableProfileDeviceNode(document, 1), Json::Value(Json::objectValue));
    // Index 3 lies past the two stored devices, so the array grows to four elements and index 2 is
    // filled in as a gap.
    EXPECT_EQ(*MutableProfileDeviceNode(document, 3), Json::Value(Json::objectValue));
    EXPECT_EQ(document["Device"].size(), 4u);
    EXPECT_EQ(document["Other"].asInt(), 1);
    EXPECT_EQ(MutableProfileDeviceNode(document, kProfileDeviceCount), nullptr);
    EXPECT_EQ(MutableProfileDeviceNode(document, -1), nullptr);
    // Even a root that is no object is replaced, so the caller gets a node for any index inside
    // the device range.
    Json::Value scalar(3);
    ASSERT_NE(MutableProfileDeviceNode(scalar, 2), nullptr);
    EXPECT_TRUE(scalar["Device"].isArray());
}

TEST(KeyCodeTest, PackAndUnpack) {
    // The type sits in bits 16 to 23, p1 in bits 8 to 15 and p2 in the low byte: 16 is 0x10 and p1
    // is 1, giving 0x100100.
    EXPECT_EQ(MakeKeyCode(16, 1, 0), 0x100100u);
    // DPI shift to 1600: p1 the low byte, p2 the high byte.
    const win::DWORD shift = MakeKeyCode(KEYTYPE_DPI_SHIFT, 0x40, 0x06);
    EXPECT_EQ(KeyCodeType(shift), 22);
    EXPECT_EQ(KeyCodeP1(shift) + 256 * KeyCodeP2(shift), 1600);
    EXPECT_TRUE(IsMacroKeyCode(MakeKeyCode(113, 0, 0)));
    EXPECT_FALSE(IsMacroKeyCode(MakeKeyCode(114, 0, 0)));
}

struct IdCase {
    const char* id;
    bool valid;
    // GoogleTest finds this friend by argument type and prints the case with it. Characters such
    // as slashes and tabs become a tilde, so "a/b" shows as a~b. The cast is needed because
    // isalnum is undefined for negative char values.
    friend void PrintTo(const IdCase& c, std::ostream* os) {
        for (const char* p = c.id; *p != 0; ++p) {
            *os << (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' ? *p : '~');
        }
    }
};

class ItemIdentifierTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(ItemIdentifierTest, OnlySingleFileNamesPass) {
    EXPECT_EQ(IsValidItemId(GetParam().id), GetParam().valid) << GetParam().id;
    // A refused identifier must also give an empty path, so a caller that skips the validity check
    // still gets no file name.
    EXPECT_EQ(ItemFilePath(u"/d/", GetParam().id, kMacroExtension).empty(), !GetParam().valid);
}

// Test names may hold only letters, digits and underscores, so the cases are named by index and
// not by their identifier.
INSTANTIATE_TEST_SUITE_P(
    Ids, ItemIdentifierTest,
    ::testing::Values(IdCase{"2021_05_10_14_03_07_042", true}, IdCase{"Default_Game1", true},
                      IdCase{"special_game_mode3", true}, IdCase{"smart_eyes", true},
                      IdCase{"", false}, IdCase{".", false}, IdCase{"..", false},
                      IdCase{"../x", false}, IdCase{"a..b", false}, IdCase{"a/b", false},
                      IdCase{"a\\b", false}, IdCase{"/etc/passwd", false}, IdCase{"C:\\x", false},
                      IdCase{"tab\there", false}),
    [](const auto& tested) { return "Case" + std::to_string(tested.index); });

TEST(ItemIdentifierTest, LengthIsBounded) {
    EXPECT_TRUE(IsValidItemId(std::string(kMaxItemIdLength, 'a')));
    EXPECT_FALSE(IsValidItemId(std::string(kMaxItemIdLength + 1, 'a')));
}

TEST(DataFilesTest, PathsAreBuiltInTheFolder) {
    EXPECT_EQ(ItemFilePath(u"C:\\data\\", "2021_01_01", kLightExtension),
              u"C:\\data\\2021_01_01.light");
    // The folder keeps its trailing separator, in either slash style, which is the form
    // ItemFilePath expects: it joins folder, identifier and extension without adding one.
    EXPECT_EQ(FolderOfPath(u"C:\\data\\velmo_light.config"), u"C:\\data\\");
    EXPECT_EQ(FolderOfPath(u"/a/b/c.json"), u"/a/b/");
    EXPECT_EQ(FolderOfPath(u"c.json"), u"");
}

}  // namespace
}  // namespace profile
