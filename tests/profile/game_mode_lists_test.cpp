// Game-mode list files: typed views, ordering of hardware and software modes, removal, profiles.
#include "profile/game_mode_lists.h"

#include <gtest/gtest.h>

#include "data_folder_fixture.h"
#include "json_text_support.h"
#include "profile/data_files.h"

namespace profile {
namespace {

using testing::Parse;

// Follows game-mode entries from JSON to typed views and back, then through the list and profile
// files on disk. Entry builds the stored form by filling a GameModeInfo and converting it, using
// one text as both identifier and name; position 0 makes a software mode and any other value a
// hardware one. The list tests work on documents in memory. The file tests share a CJsonFile and
// first write the list or defaults that removal and profile creation read back from the data
// folder.
Json::Value Entry(const std::string& uuid, int position) {
    GameModeInfo info;
    info.strGameUuid = uuid;
    info.strGameMode = uuid;
    info.bHardware = position != 0;
    return GameModeInfoToJson(info);
}

TEST(GameModeInfoTest, ReadsEveryMemberAndRejectsIdentifiersThatLeaveTheFolder) {
    // Red is given as 300 and must come out as 255: the value is held at the top of the byte
    // range, where plain narrowing would give 300 - 256 = 44. The flags arrive once as the number
    // 1 and once as true, and both must read as set.
    const GameModeInfo info = ParseGameModeInfo(Parse(R"({
        "game_uuid": "2021_05_10_14_03_07_042", "game_mode": "Raid", "AppLink": 1,
        "AppPath": "C:\\Games\\raid.exe", "AppName": "raid.exe", "GamePosition": true,
        "GameImagePath": "gamemode/no_image.png", "GameLEDColourRed": 300,
        "GameLEDColourGreen": 153, "GameLEDColourBlue": 255})"));
    EXPECT_EQ(info.strGameUuid, "2021_05_10_14_03_07_042");
    EXPECT_EQ(info.strGameMode, "Raid");
    EXPECT_TRUE(info.bAppLink);
    EXPECT_TRUE(info.bHardware);
    EXPECT_EQ(info.strAppName, "raid.exe");
    EXPECT_EQ(info.byRed, 255);
    EXPECT_EQ(info.byGreen, 153);

    // Parsing turns each of these identifiers into an empty one, and an empty identifier gives an
    // empty profile path. Both separators are covered, as are the bare parent folder, the empty
    // text and a control character. Callers must therefore treat an empty path as no profile.
    for (const char* bad : {"../x", "..", "a/b", "a\\b", "", "x\ny"}) {
        Json::Value entry;
        entry["game_uuid"] = bad;
        EXPECT_EQ(ParseGameModeInfo(entry).strGameUuid, "") << bad;
        EXPECT_EQ(GameModeProfilePath(u"/data/", ParseGameModeInfo(entry)), u"") << bad;
    }
    // An identifier need not be a time stamp: a plain name passes and becomes the file name with
    // .json added.
    Json::Value shipped;
    shipped["game_uuid"] = "Default_Game1";
    EXPECT_EQ(GameModeProfilePath(u"/data/", ParseGameModeInfo(shipped)),
              u"/data/Default_Game1.json");
}

TEST(GameModeListTest, OnlyLeadingHardwareEntriesUpToFiveAreHardware) {
    Json::Value document;
    // Indexes 0 to 5 hold h0 to h5, 6 holds s and 7 holds late. The first five count as hardware;
    // h5 is over the limit, and late comes after a software entry, so both read as software
    // although their stored position is 1.
    for (int i = 0; i < 6; ++i) {
        document["gamemodeinfo"].append(Entry("h" + std::to_string(i), 1));
    }
    document["gamemodeinfo"].append(Entry("s", 0));
    document["gamemodeinfo"].append(Entry("late", 1));
    document["GmHardwareSelectIndex"] = 42;
    const GameModeList list = ParseGameModeList(document);
    ASSERT_EQ(list.vecGameModes.size(), 8u);
    EXPECT_EQ(list.nHardwareCount, 5);
    EXPECT_TRUE(list.vecGameModes[4].bHardware);
    EXPECT_FALSE(list.vecGameModes[5].bHardware);
    EXPECT_FALSE(list.vecGameModes[7].bHardware);
    // The stored 42 is brought down to 8, here the number of entries. The last entry is at index
    // 7, so the result still needs a check before it is used as an index.
    EXPECT_EQ(list.nSelectIndex, 8);
}

TEST(GameModeListTest, InsertKeepsHardwareAheadAndCapsItAtFive) {
    Json::Value document;
    document["gamemodeinfo"].append(Entry("h0", 1));
    document["gamemodeinfo"].append(Entry("s0", 0));
    // The result is the index where the entry landed. From h0, s0 the new h1 goes behind the last
    // hardware entry, at 1, and pushes s0 to 2; s1 is then appended at 3. The loop puts h2, h3 and
    // h4 at 2, 3 and 4, ahead of both software entries.
    EXPECT_EQ(InsertGameMode(document, Entry("h1", 1)), 1);
    EXPECT_EQ(InsertGameMode(document, Entry("s1", 0)), 3);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(InsertGameMode(document, Entry("h" + std::to_string(i), 1)), i);
    }
    // A sixth hardware game mode becomes a software one at the end.
    EXPECT_EQ(InsertGameMode(document, Entry("h5", 1)), 7);
    const GameModeList list = ParseGameModeList(document);
    std::vector<std::string> order;
    for (const GameModeInfo& info : list.vecGameModes) {
        order.push_back(info.strGameUuid);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"h0", "h1", "h2", "h3", "h4", "s0", "s1", "h5"}));
    // The demotion is written into the document itself, so h5 stays a software mode when the list
    // is stored and read again.
    EXPECT_EQ(document["gamemodeinfo"][7]["GamePosition"].asInt(), 0);
    EXPECT_EQ(list.nHardwareCount, 5);

    // A null document is a valid start: the first insertion creates the list and lands at 0.
    Json::Value empty;
    EXPECT_EQ(InsertGameMode(empty, Entry("h", 1)), 0);
}

TEST(SpecialGameModeListTest, ShortSenseListReadsFalseBeyondItsEnd) {
    // The odd member spellings are the keys the parser looks up, so correcting them here would
    // make the values read as absent. Three of five sense flags are given and the last two read
    // false; a numeric 1 counts as true.
    const SpecialGameModeList list = ParseSpecialGameModeList(Parse(R"({
        "gamemodeinfo": [{"game_uuid": "smart_eyes"}, {"game_uuid": "special_game_mode1"}],
        "SpecialGmSelectIndex": 1,
        "SmartEyesInfo": {"ActivateSmartEyes": true, "StarteSmartEyes": 1,
                          "SmartEyesSense": [{"SenseFlags": true}, {"SenseFlags": false},
                                             {"SenseFlags": 1}],
                          "SmartEyeswHour": 24, "SmartEyeswMinute": 30}})"));
    ASSERT_EQ(list.vecGameModes.size(), 2u);
    EXPECT_EQ(list.vecGameModes[1].strGameUuid, "special_game_mode1");
    EXPECT_EQ(list.nSelectIndex, 1);
    EXPECT_TRUE(list.smartEyes.bActivate);
    EXPECT_TRUE(list.smartEyes.bStarted);
    EXPECT_EQ(list.smartEyes.bSense, (std::array<bool, 5>{true, false, true, false, false}));
    // The hour 24 is kept as stored, not held to 23.
    EXPECT_EQ(list.smartEyes.nHour, 24);
    EXPECT_EQ(list.smartEyes.nMinute, 30);
}

class GameModeFilesTest : public testing::DataFolderTest {
  protected:
    CJsonFile m_file;
};

TEST_F(GameModeFilesTest, RemovalDeletesOnlyTheEntrysProfile) {
    Json::Value list;
    list["gamemodeinfo"].append(Entry("keep", 1));
    list["gamemodeinfo"].append(Entry("gone", 1));
    list["gamemodeinfo"].append(Entry("../outside", 0));
    list["GmHardwareSelectIndex"] = 1;
    ASSERT_EQ(m_file.WriteJson(Path("velmo_gm.config"), list), 0);
    WriteText("keep.json", "{}");
    WriteText("gone.json", "{}");
    // This lands beside the data folder, exactly where the raw identifier would lead, so a removal
    // that simply joined folder and identifier would delete it.
    WriteText("../outside.json", "{}");

    ASSERT_TRUE(RemoveGameMode(m_file, Folder(), 1));
    EXPECT_FALSE(Exists("gone.json"));
    EXPECT_TRUE(Exists("keep.json"));
    const Json::Value after = m_file.ReadJson(Path("velmo_gm.config"));
    ASSERT_EQ(after["gamemodeinfo"].size(), 2u);
    // The selection keeps its number, not its entry: index 1 meant gone before the removal and now
    // means the entry that moved up into its place.
    EXPECT_EQ(after["GmHardwareSelectIndex"].asInt(), 1);

    // The entry whose identifier would leave the folder goes, its "file" stays untouched.
    ASSERT_TRUE(RemoveGameMode(m_file, Folder(), 1));
    EXPECT_TRUE(Exists("../outside.json"));
    // Only keep is left by now, so index 5 is past the end and the call reports failure.
    EXPECT_FALSE(RemoveGameMode(m_file, Folder(), 5));
}

TEST_F(GameModeFilesTest, ProfileIsMadeFromTheDefaultsWithTheIdentity) {
    // Device and x have no counterpart in GameModeInfo; they must reach the new profile unchanged,
    // while the identity members are added on top.
    WriteText("DefaultGame.json", R"({"Device": [{"LightInfo": {"SelectItem": 1}}], "x": 1})");
    GameModeInfo info;
    info.strGameUuid = "2021_05_10_14_03_07_042";
    // One character in three UTF-8 bytes, which must survive both the write and the read.
    info.strGameMode = "\xE4\xB8\xAD";
    info.bAppLink = true;
    info.strAppName = "a.exe";
    info.strAppPath = "C:\\a.exe";
    info.strImagePath = kNoGameImage;
    ASSERT_TRUE(CreateGameModeProfile(m_file, Path("DefaultGame.json"), info, Folder()));
    const Json::Value profile = m_file.ReadJson(Path("2021_05_10_14_03_07_042.json"));
    EXPECT_EQ(profile["game_uuid"].asString(), info.strGameUuid);
    EXPECT_EQ(profile["game_mode"].asString(), "\xE4\xB8\xAD");
    EXPECT_EQ(profile["AppLink"].asInt(), 1);
    EXPECT_EQ(profile["AppPath"].asString(), "C:\\a.exe");
    EXPECT_EQ(profile["GameImagePath"].asString(), kNoGameImage);
    EXPECT_EQ(profile["Device"][0]["LightInfo"]["SelectItem"].asInt(), 1);
    EXPECT_EQ(profile["x"].asInt(), 1);

    // A null default writes nothing.
    info.strGameUuid = "other";
    EXPECT_FALSE(CreateGameModeProfile(m_file, Path("missing.json"), info, Folder()));
    EXPECT_FALSE(Exists("other.json"));
}

}  // namespace
}  // namespace profile
