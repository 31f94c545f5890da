// Macro library files and the purge of macro references across the profiles of both lists.
#include "profile/macro_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "data_folder_fixture.h"
#include "platform/win/clock.h"
#include "profile/key_code.h"
#include "profile/macro_purge.h"

namespace profile {
namespace {

// Apart from this reader the tests share no data. The library, lists and profiles of a test live
// in the fixture's folder, and results are read back from disk rather than from what the functions
// return alone.
class MacroLibraryTest : public testing::DataFolderTest {
  protected:
    CJsonFile m_file;
};

// Packs a key assignment as profiles store it, with type above p1 above p2. For types 112 and 113,
// p1 is the zero-based library position of the macro, so Code(112, 2, 1) refers to the third
// macro. The largest type used here is 113, so the value fits a signed int.
int Code(BYTE type, BYTE p1, BYTE p2) {
    return static_cast<int>(MakeKeyCode(type, p1, p2));
}

// The second number is what a key falls back to when its macro is deleted, so a purge needs both
// members.
std::string Key(int assignment, int standard) {
    return "{\"Assignment\": " + std::to_string(assignment) +
           ", \"DefaultAssignment\": " + std::to_string(standard) + "}";
}

// Keyboard (0), mouse (1), pad (2), headset (3) and page keyboard (8) nodes with macro keys.
std::string ProfileText(const std::string& keyList) {
    return "{\"Device\": [{\"KeyList\": [" + keyList + "]}, {\"KeyList\": [" + keyList +
           "]}, {\"KeyList\": [" + keyList + "]}, {\"KeyList\": [" + keyList +
           "]}, {}, {}, {}, {}, {\"KeyList\": [" + keyList + "]}]}";
}

// Deleting macro 2 of the library.
TEST_F(MacroLibraryTest, PurgeRenumbersEveryProfileOfBothLists) {
    // With macro 2 deleted, the first key returns to its default 16/1/0, the second moves from
    // macro 3 to 2 and keeps its p2 of 5, and the last two stay. The last key has p1 equal to 2 as
    // well, but type 16 is no macro reference.
    const std::string keys = Key(Code(112, 2, 1), Code(16, 1, 0)) + "," +  // the deleted macro
                             Key(Code(113, 3, 5), Code(16, 2, 0)) + "," +  // a later macro
                             Key(Code(112, 1, 0), Code(16, 4, 0)) + "," +  // an earlier macro
                             Key(Code(16, 2, 0), Code(16, 2, 0));          // no macro
    const std::string untouched = ProfileText(Key(Code(112, 1, 0), 0));
    // Default_Game1 is listed twice but must be purged once. A second pass would take the
    // renumbered 113/2/5 for the deleted macro and reset it to 16/2/0.
    WriteText("velmo_gm.config",
              R"({"gamemodeinfo": [{"game_uuid": "Default_Game1"}, {"game_uuid": "Default_Game2"},
                                   {"game_uuid": "../escape"}, {"game_uuid": "Default_Game1"}]})");
    WriteText("velmo_special_gm.config",
              R"({"gamemodeinfo": [{"game_uuid": "smart_eyes"}, {"game_uuid": "broken"}]})");
    WriteText("Default_Game1.json", ProfileText(keys));
    WriteText("Default_Game2.json", untouched);
    WriteText("smart_eyes.json", ProfileText(keys));
    WriteText("broken.json", "{\"Device\": [");

    // The result counts changed profiles: Default_Game1 and smart_eyes. Neither the repeated
    // entry, the unchanged file, the unreadable one nor the identifier with a path adds to it.
    EXPECT_EQ(PurgeMacroFromProfiles(m_file, Folder(), 2), 2);

    for (const char* name : {"Default_Game1.json", "smart_eyes.json"}) {
        const Json::Value document = m_file.ReadJson(Path(name));
        for (const int node : {0, 1, 8}) {
            const Json::Value& list = document["Device"][node]["KeyList"];
            EXPECT_EQ(list[0]["Assignment"].asInt(), Code(16, 1, 0)) << name << node;
            EXPECT_EQ(list[1]["Assignment"].asInt(), Code(113, 2, 5)) << name << node;
            EXPECT_EQ(list[2]["Assignment"].asInt(), Code(112, 1, 0)) << name << node;
            EXPECT_EQ(list[3]["Assignment"].asInt(), Code(16, 2, 0)) << name << node;
        }
        // Pad and headset nodes hold no key assignments of their own.
        EXPECT_EQ(document["Device"][2]["KeyList"][0]["Assignment"].asInt(), Code(112, 2, 1));
        EXPECT_EQ(document["Device"][3]["KeyList"][1]["Assignment"].asInt(), Code(113, 3, 5));
    }
    EXPECT_EQ(ReadText("Default_Game2.json"), untouched) << "unchanged file rewritten";
    // A profile whose references cannot be renumbered is no longer used: it is kept aside.
    EXPECT_FALSE(Exists("broken.json"));
    EXPECT_THAT(KeptAsideTexts("broken.json"), ::testing::ElementsAre("{\"Device\": ["));
}

TEST_F(MacroLibraryTest, EventListsKeepPositionsForMissingMacros) {
    // Without a library file there is no result at all, which a caller can tell from a result
    // whose lists are empty.
    EXPECT_FALSE(LoadMacroEventLists(m_file, Folder(), {0}).has_value());

    WriteText("velmo_macro.config", R"({"MacroInfo": [
        {"MacroName": "A", "Guid": "2021_01_01_00_00_00_001"},
        {"MacroName": "NoFile", "Guid": "2021_01_01_00_00_00_002"},
        {"MacroName": "Escape", "Guid": "../velmo_macro"}]})");
    WriteText("2021_01_01_00_00_00_001.mac", R"({"Events": [
        {"Action": "down", "Type": 10, "Button": 4, "Delay": "50"},
        {"Action": "up", "Type": 10, "Button": 4, "Delay": 20}]})");
    // Each requested index gets one list in the order asked. Index 1 has no macro file, 2 has an
    // identifier that is a path, and 7 and -1 lie outside the library; leaving any of them out
    // would shift the later lists.
    const auto lists = LoadMacroEventLists(m_file, Folder(), {1, 0, 2, 7, -1});
    ASSERT_TRUE(lists.has_value());
    ASSERT_EQ(lists->size(), 5u);
    EXPECT_TRUE((*lists)[0].empty());
    ASSERT_EQ((*lists)[1].size(), 2u);
    // A press sets the top bit of the type byte: 10 is 0x0A, and 0x0A with 0x80 gives 0x8A. The
    // release below keeps 0x0A. The delay is accepted as the text "50" as well as a number.
    EXPECT_EQ((*lists)[1][0], (MacroActionRecord{50, 0x8A, 4}));
    EXPECT_EQ((*lists)[1][1], (MacroActionRecord{20, 0x0A, 4}));
    EXPECT_TRUE((*lists)[2].empty());
    EXPECT_TRUE((*lists)[3].empty());
    EXPECT_TRUE((*lists)[4].empty());

    const std::vector<MacroLibraryEntry> library =
        ParseMacroLibrary(m_file.ReadJson(Path("velmo_macro.config")));
    ASSERT_EQ(library.size(), 3u);
    EXPECT_EQ(library[2].strName, "Escape");
    // The unusable identifier is emptied but the entry stays, because key assignments refer to
    // macros by position.
    EXPECT_EQ(library[2].strGuid, "");
}

TEST_F(MacroLibraryTest, NewMacroIsNamedByTheTimeStampAndWrittenBeforeItsEntry) {
    // The identifier comes from the local time, so the clock is fixed to make it predictable. The
    // test keeps its own pointer to set the time after the clock is installed.
    auto clock = std::make_shared<win::ManualClock>();
    win::ScopedClock scoped(clock);
    win::SYSTEMTIME time;
    time.wYear = 2022;
    time.wMonth = 1;
    time.wDay = 2;
    time.wHour = 3;
    time.wMinute = 4;
    time.wSecond = 5;
    time.wMilliseconds = 6;
    clock->SetLocalTime(time);
    Json::Value events;
    events.append(Json::Value(Json::objectValue));
    events[0]["Action"] = "down";

    const std::string guid = AddMacro(m_file, Folder(), "\xE4\xB8\xAD", events);
    // Fields are padded with zeros, the milliseconds to three digits, so 6 becomes 006.
    EXPECT_EQ(guid, "2022_01_02_03_04_05_006");
    const Json::Value macro = m_file.ReadJson(Path(guid + ".mac"));
    EXPECT_EQ(macro["Version"].asInt(), kMacroFileVersion);
    EXPECT_EQ(macro["MacroName"].asString(), "\xE4\xB8\xAD");
    EXPECT_EQ(macro["Events"], events);
    const std::vector<MacroLibraryEntry> library =
        ParseMacroLibrary(m_file.ReadJson(Path("velmo_macro.config")));
    ASSERT_EQ(library.size(), 1u);
    EXPECT_EQ(library[0].strGuid, guid);
}

TEST_F(MacroLibraryTest, DeleteRemovesTheEntryAndPurges) {
    WriteText("velmo_macro.config",
              R"({"MacroInfo": [{"Guid": "a"}, {"Guid": "b"}, {"Guid": "c"}]})");
    WriteText("velmo_gm.config", R"({"gamemodeinfo": [{"game_uuid": "g"}]})");
    WriteText("g.json", ProfileText(Key(Code(112, 2, 0), 0)));
    // Index 1 is entry "b". The key refers to index 2, entry "c", which moves down to 1, so
    // library and profile still agree on the same macro.
    ASSERT_TRUE(DeleteMacro(m_file, Folder(), 1));
    const std::vector<MacroLibraryEntry> library =
        ParseMacroLibrary(m_file.ReadJson(Path("velmo_macro.config")));
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[1].strGuid, "c");
    EXPECT_EQ(m_file.ReadJson(Path("g.json"))["Device"][0]["KeyList"][0]["Assignment"].asInt(),
              Code(112, 1, 0));
    // Two entries are left, at 0 and 1, so index 2 is now out of range and is refused.
    EXPECT_FALSE(DeleteMacro(m_file, Folder(), 2));
}

}  // namespace
}  // namespace profile
