// The per-user data bootstrap over a copy of the shipped defaults.
#include "app/data/user_data_bootstrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/data/data_test_support.h"
#include "platform/win/codepage.h"
#include "platform/win/file_notices.h"
#include "support/param_name.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Starts the bootstrap on a user folder of the test's own and a copy of the default files, then
// checks three things: the result it returns, the files now in the folder, and the settings object
// it filled. Most tests call FirstStart to get a complete folder, then delete, damage or edit
// files in it and call Run again, so that they see what a later start does with them. The two runs
// share the folder and the fixture's m_smartEyes, which FirstStart replaces with a fresh one.
// Lists of written names are mostly compared in order, because the order in which files are seeded
// is part of what is checked.
std::vector<std::string> Names(const std::vector<std::u16string>& names) {
    std::vector<std::string> result;
    for (const std::u16string& name : names) {
        result.push_back(win::Utf16ToUtf8(name));
    }
    return result;
}

// One game-mode entry as the tests name them.
Json::Value Entry(const std::string& uuid, bool hardware) {
    // The uuid doubles as the mode's name, which is enough here because the tests tell entries
    // apart by uuid alone. GamePosition 1 marks a hardware mode and 0 a software mode, the
    // difference the list update sorts by.
    Json::Value entry(Json::objectValue);
    entry["game_uuid"] = uuid;
    entry["game_mode"] = uuid;
    entry["GamePosition"] = hardware ? 1 : 0;
    return entry;
}

// Keeps the order of the list, so a test can check positions as well as membership. A document
// without "gamemodeinfo" gives an empty vector, since a missing member reads as null and has
// nothing to iterate.
std::vector<std::string> Uuids(const Json::Value& list) {
    std::vector<std::string> uuids;
    for (const Json::Value& entry : list["gamemodeinfo"]) {
        uuids.push_back(entry["game_uuid"].asString());
    }
    return uuids;
}

class BootstrapTest : public testing::UserDataTest {
  protected:
    // A folder after a first start, as later tests change it.
    void FirstStart() {
        (void)Run();
        // The first run has already set the time to 9:00. Without a fresh object, a later check
        // for 9:00 would pass even if the second run had set nothing. The fresh one stands at
        // 18:00.
        m_smartEyes = testing::FakeSmartEyesSettings();
    }
    // A failed assertion here leaves this helper but not the test that called it: the test is
    // marked failed and carries on with the old file.
    void WriteDocument(const std::string& name, const Json::Value& document) {
        ASSERT_EQ(m_file.WriteJson(Path(name), document), 0);
    }
};

// The order is a list, then the profiles it names, then the next list with its own, and the
// version file last. The special list brings smart_eyes.json and three special profiles, the game
// mode list its five defaults: 1 + 4 + 1 + 5 + 1 = 12. Counting the files in the folder afterwards
// shows that nothing was written without being reported.
TEST_F(BootstrapTest, FirstStartSeedsExactlyTheTwelveFilesInOrder) {
    const BootstrapResult result = Run();

    EXPECT_THAT(Names(result.written),
                ElementsAre("velmo_special_gm.config", "smart_eyes.json", "special_game_mode1.json",
                            "special_game_mode2.json", "special_game_mode3.json", "velmo_gm.config",
                            "Default_Game1.json", "Default_Game2.json", "Default_Game3.json",
                            "Default_Game4.json", "Default_Game5.json", "soft_ver.json"));
    EXPECT_EQ(UserFiles().size(), 12u);
    EXPECT_THAT(result.keptAside, IsEmpty());
    EXPECT_FALSE(result.bGameModeListUpdated);
    EXPECT_FALSE(result.bSpecialGameMode);
    // The copied settings count from the next start; this run checks at 9:00.
    EXPECT_EQ(m_smartEyes.nHour, 9);
    EXPECT_EQ(m_smartEyes.nMinute, 0);
    EXPECT_FALSE(m_smartEyes.bActivated);
    // One file of each sort is compared as a parsed document, so a difference in layout alone
    // would not fail the check.
    for (const char* name : {"velmo_gm.config", "Default_Game3.json", "smart_eyes.json"}) {
        EXPECT_EQ(ReadDocument(User(name)), ReadDocument(Default(name))) << name;
    }
    EXPECT_EQ(ReadDocument(User("soft_ver.json"))["soft_ver"].asString(), "0103.13");
}

TEST_F(BootstrapTest, SecondStartCopiesNothingAndReadsTheRozurEvizSettings) {
    FirstStart();
    // Taken as raw text, not as a document: even a rewrite with equal content but other spacing
    // would show up as a change.
    const std::string listText = ReadText(User("velmo_gm.config"));

    const BootstrapResult result = Run();

    EXPECT_THAT(result.written, IsEmpty());
    EXPECT_THAT(result.keptAside, IsEmpty());
    EXPECT_EQ(ReadText(User("velmo_gm.config")), listText);
    EXPECT_EQ(UserFiles().size(), 12u);
    // From the shipped "SmartEyesInfo": not activated, every sense flag on, 9:00.
    EXPECT_FALSE(m_smartEyes.bActivated);
    EXPECT_FALSE(result.bSpecialGameMode);
    EXPECT_THAT(m_smartEyes.sense, ::testing::Each(true));
    EXPECT_EQ(m_smartEyes.nHour, 9);
}

// The update merges by position. The two hardware modes keep places one and two, the defaults in
// places three to five fill the rest, and the software modes follow in reverse order.
// Default_Game2 is therefore left out, as "mine" holds its place. The hardware selection stays at
// 1 and still points to "mine".
TEST_F(BootstrapTest, ListWithoutVersionFileIsUpdatedAndKeepsProfilesInUse) {
    FirstStart();
    // The missing version file is what sets off the update; the list itself is present and
    // readable.
    std::filesystem::remove(NativePath(User("soft_ver.json")));
    // The user kept the first default mode and added one of their own, both hardware, and two
    // software modes; they changed the first default mode's profile and lost the fourth.
    Json::Value list(Json::objectValue);
    for (const auto& [uuid, hardware] : std::vector<std::pair<std::string, bool>>{
             {"Default_Game1", true}, {"mine", true}, {"s0", false}, {"s1", false}}) {
        list["gamemodeinfo"].append(Entry(uuid, hardware));
    }
    list["GmHardwareSelectIndex"] = 1;
    WriteDocument(User("velmo_gm.config"), list);
    Json::Value edited = ReadDocument(User("Default_Game1.json"));
    // An edit inside the mouse node, so that overwriting the profile with the default would be
    // noticed in the comparison at the end.
    edited["Device"][1]["DPIStages"]["StageActive"] = 4;
    WriteDocument(User("Default_Game1.json"), edited);
    Json::Value special = ReadDocument(User("special_game_mode1.json"));
    special["game_mode"] = "changed";
    WriteDocument(User("special_game_mode1.json"), special);
    std::filesystem::remove(NativePath(User("Default_Game4.json")));

    const BootstrapResult result = Run();

    EXPECT_TRUE(result.bGameModeListUpdated);
    // The version file comes right after the list and before the profiles. Default_Game4.json is
    // the one profile written, because it alone was missing; the others the updated list names
    // were still in the folder.
    EXPECT_THAT(Names(result.written),
                ElementsAre("velmo_gm.config", "soft_ver.json", "Default_Game4.json"));
    const Json::Value updated = ReadDocument(User("velmo_gm.config"));
    EXPECT_THAT(Uuids(updated), ElementsAre("Default_Game1", "mine", "Default_Game3",
                                            "Default_Game4", "Default_Game5", "s1", "s0"));
    // Entries 5 and 6 are the software modes s1 and s0, which must still be marked as software
    // after moving behind the five hardware places.
    EXPECT_EQ(updated["gamemodeinfo"][5]["GamePosition"].asInt(), 0);
    EXPECT_EQ(updated["gamemodeinfo"][6]["GamePosition"].asInt(), 0);
    EXPECT_EQ(updated["GmHardwareSelectIndex"].asInt(), 1);
    // The profile the kept mode still uses is the user's, not the default.
    EXPECT_EQ(ReadDocument(User("Default_Game1.json")), edited);
    EXPECT_EQ(ReadDocument(User("special_game_mode1.json")), special);
    EXPECT_EQ(ReadDocument(User("Default_Game4.json")),
              ReadDocument(Default("Default_Game4.json")));
}

// Only whether the version file reads as a document matters.
struct VersionCase {
    // Each case gives the text to put into soft_ver.json and whether the next start should then
    // update the list.
    const char* name;
    const char* text;
    bool updated;
};

class VersionFileTest : public BootstrapTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionFileTest, DecidesWhetherTheListIsUpdated) {
    FirstStart();
    Json::Value list(Json::objectValue);
    // With a single software mode the two outcomes are easy to tell apart: an update adds the five
    // hardware defaults and makes 6 entries, while a list left alone keeps its 1.
    list["gamemodeinfo"].append(Entry("s0", false));
    WriteDocument(User("velmo_gm.config"), list);
    WriteText(User("soft_ver.json"), GetParam().text);

    const BootstrapResult result = Run();

    EXPECT_EQ(result.bGameModeListUpdated, GetParam().updated);
    EXPECT_EQ(Uuids(ReadDocument(User("velmo_gm.config"))).size(), GetParam().updated ? 6u : 1u);
}

// A different version number, or a document without the expected key, does not cause an update, so
// the number itself is not compared. Empty and malformed text cannot be read as a document and
// count the same as a missing file.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionFileTest,
    ::testing::Values(VersionCase{"OtherVersion", R"({"soft_ver": "0099.01"})", false},
                      VersionCase{"OtherKey", R"({"anything": 1})", false},
                      VersionCase{"Empty", "", true}, VersionCase{"Malformed", "{ soft", true}),
    test_support::ParamName());

// A lost list is copied whole from the default and not merged. The version file is present, so it
// stays as it is even with another number in it, and of the profiles just the missing one is
// seeded.
TEST_F(BootstrapTest, LostListIsCopiedAndExistingVersionAndProfilesStay) {
    FirstStart();
    std::filesystem::remove(NativePath(User("velmo_gm.config")));
    std::filesystem::remove(NativePath(User("Default_Game5.json")));
    WriteText(User("soft_ver.json"), R"({"soft_ver": "0099.01"})");
    Json::Value edited = ReadDocument(User("Default_Game2.json"));
    edited["game_mode"] = "kept";
    WriteDocument(User("Default_Game2.json"), edited);

    const BootstrapResult result = Run();

    EXPECT_THAT(Names(result.written), ElementsAre("velmo_gm.config", "Default_Game5.json"));
    EXPECT_EQ(ReadText(User("soft_ver.json")), R"({"soft_ver": "0099.01"})");
    EXPECT_EQ(ReadDocument(User("Default_Game2.json")), edited);
}

TEST_F(BootstrapTest, DamagedListsAreKeptAsideBeforeTheDefaultsReplaceThem) {
    FirstStart();
    WriteText(User("velmo_gm.config"), "{ \"gamemodeinfo\": [ torn");
    WriteText(User("velmo_special_gm.config"), "[1, 2]");  // parses, but is no list document

    const BootstrapResult result = Run();

    // A file kept aside stays in the user folder under its full name, extension included, followed
    // by the time stamp and ".bak". The stamp is a constant of the test support, which lets the
    // tests predict the name.
    const std::string listBak = std::string("velmo_gm.config.") + kStamp + ".bak";
    const std::string specialBak = std::string("velmo_special_gm.config.") + kStamp + ".bak";
    // The result gives full paths for files kept aside but bare names for files written, hence the
    // conversion through Path here.
    EXPECT_THAT(Names(result.keptAside),
                UnorderedElementsAre(win::Utf16ToUtf8(Path(User(listBak))),
                                     win::Utf16ToUtf8(Path(User(specialBak)))));
    // The damaged bytes must arrive in the backup unchanged, because it is the one copy left of
    // what the user had.
    EXPECT_EQ(ReadText(User(listBak)), "{ \"gamemodeinfo\": [ torn");
    EXPECT_EQ(ReadText(User(specialBak)), "[1, 2]");
    EXPECT_EQ(ReadDocument(User("velmo_gm.config")), ReadDocument(Default("velmo_gm.config")));
    EXPECT_EQ(ReadDocument(User("velmo_special_gm.config")),
              ReadDocument(Default("velmo_special_gm.config")));
    // The profiles the kept lists name are left for them.
    EXPECT_THAT(Names(result.written), ElementsAre("velmo_special_gm.config", "velmo_gm.config"));
}

// The list is missing too, so it is copied first and the profiles it names are looked at
// afterwards. Default_Game3.json exists but cannot be parsed: it is moved aside and then seeded
// like a missing one, while the four intact profiles are left alone.
TEST_F(BootstrapTest, DamagedProfileIsKeptAsideAndReseeded) {
    FirstStart();
    std::filesystem::remove(NativePath(User("velmo_gm.config")));
    WriteText(User("Default_Game3.json"), "{ half a profile");

    const BootstrapResult result = Run();

    EXPECT_THAT(Names(result.written), ElementsAre("velmo_gm.config", "Default_Game3.json"));
    ASSERT_EQ(result.keptAside.size(), 1u);
    EXPECT_EQ(ReadText(User(std::string("Default_Game3.json.") + kStamp + ".bak")),
              "{ half a profile");
}

// Every profile a present list names is looked at: one that cannot be read is kept aside (the
// user is told) and, when a default ships under its name, seeded again; the user's own game
// mode's is left for its readers, which use the default profile in its place.
TEST_F(BootstrapTest, DamagedProfilesAPresentListNamesAreKeptAsideAndTold) {
    FirstStart();
    Json::Value list = ReadDocument(User("velmo_gm.config"));
    list["gamemodeinfo"].append(Entry("mine", false));
    WriteDocument(User("velmo_gm.config"), list);
    WriteText(User("Default_Game2.json"), "{ \"Device\": [ torn");
    WriteText(User("special_game_mode1.json"), std::string("\x01\xff\x00binary", 9));
    // Valid JSON, but an array where a profile must be an object, so it counts as damaged just
    // like the torn text.
    WriteText(User("mine.json"), "[1, 2]");
    (void)win::TakeFileNotices();

    const BootstrapResult result = Run();

    // mine.json is absent from the written names because no default ships under that name. It is
    // moved aside all the same, which makes three files kept aside but two written.
    EXPECT_THAT(Names(result.written),
                UnorderedElementsAre("special_game_mode1.json", "Default_Game2.json"));
    EXPECT_EQ(ReadDocument(User("Default_Game2.json")),
              ReadDocument(Default("Default_Game2.json")));
    EXPECT_FALSE(Exists(User("mine.json")));
    EXPECT_EQ(ReadText(User(std::string("Default_Game2.json.") + kStamp + ".bak")),
              "{ \"Device\": [ torn");
    EXPECT_EQ(ReadText(User(std::string("mine.json.") + kStamp + ".bak")), "[1, 2]");
    EXPECT_EQ(result.keptAside.size(), 3u);
    // One notice for each file kept aside. Notices are taken and dropped before the run so that
    // earlier ones do not enter this count.
    EXPECT_EQ(win::TakeFileNotices().size(), 3u);
}

// A start cut short after a list was copied but before its profiles leaves a list that names
// missing profiles: the next start seeds each of those that has a default, and only those.
TEST_F(BootstrapTest, ProfilesAPresentListNamesAreSeededWhenMissing) {
    FirstStart();
    Json::Value list = ReadDocument(User("velmo_gm.config"));
    list["gamemodeinfo"].append(Entry("mine", false));  // the user's own, with no default
    // An entry whose name leads out of the folder. It must neither cause a file to be written nor
    // stop the entries after it from being handled, and so it does not appear among the written
    // names.
    list["gamemodeinfo"].append(Entry("../Default_Game1", false));
    WriteDocument(User("velmo_gm.config"), list);
    for (const char* name : {"smart_eyes.json", "special_game_mode2.json", "Default_Game4.json"}) {
        std::filesystem::remove(NativePath(User(name)));
    }
    WriteText(User("special_game_mode3.json"), "");  // present, though empty: left to its readers

    const BootstrapResult result = Run();

    // The order follows the lists: first the two files that belong to the special list, then the
    // profile from the game mode list.
    EXPECT_THAT(Names(result.written),
                ElementsAre("smart_eyes.json", "special_game_mode2.json", "Default_Game4.json"));
    for (const char* name : {"smart_eyes.json", "special_game_mode2.json", "Default_Game4.json"}) {
        EXPECT_EQ(ReadDocument(User(name)), ReadDocument(Default(name))) << name;
    }
    EXPECT_FALSE(Exists(User("mine.json")));
    EXPECT_EQ(ReadText(User("special_game_mode3.json")), "");
    EXPECT_FALSE(result.bGameModeListUpdated);
}

// The default is removed from the test's own copy, so the shipped file is still there to be put
// back later. One missing default must not stop the rest: the profiles are seeded even though
// their list is not.
TEST_F(BootstrapTest, MissingDefaultWritesNothingAndIsTriedAgainAtTheNextStart) {
    std::filesystem::remove(NativePath(Default("velmo_gm.config")));

    (void)Run();
    EXPECT_FALSE(Exists(User("velmo_gm.config")));
    EXPECT_TRUE(Exists(User("Default_Game1.json")));

    std::filesystem::copy(testing::ShippedDefaultData() / "velmo_gm.config",
                          NativePath(Default("velmo_gm.config")));
    const BootstrapResult again = Run();
    // The second start writes the list alone, since the first one had already seeded its profiles
    // and the version file does not need replacing.
    EXPECT_THAT(Names(again.written), ElementsAre("velmo_gm.config"));
}

// The update needs the default list to merge from. When that cannot be parsed, the user's list
// stays as it is and no version file is written: its absence is what makes the next start try
// again, and writing it now would end the matter with the list never updated.
TEST_F(BootstrapTest, UnreadableDefaultListLeavesTheUpgradeForTheNextStart) {
    FirstStart();
    std::filesystem::remove(NativePath(User("soft_ver.json")));
    Json::Value list(Json::objectValue);
    list["gamemodeinfo"].append(Entry("s0", false));
    WriteDocument(User("velmo_gm.config"), list);
    WriteText(Default("velmo_gm.config"), "not json");

    const BootstrapResult result = Run();

    EXPECT_FALSE(result.bGameModeListUpdated);
    EXPECT_FALSE(Exists(User("soft_ver.json")));
    EXPECT_EQ(ReadDocument(User("velmo_gm.config")), list);
}

TEST_F(BootstrapTest, WithoutAUserFolderNothingIsWritten) {
    const BootstrapResult result = BootstrapUserData(m_file, DefaultFolder(), u"", m_smartEyes);
    EXPECT_THAT(result.written, IsEmpty());
    // A bare name is looked up in the current directory, which is where a file would land if it
    // were written without a folder in front of its name.
    EXPECT_FALSE(std::filesystem::exists("velmo_gm.config"));
    // Still the hour of a fresh settings object; a first start with a folder would have made it 9.
    EXPECT_EQ(m_smartEyes.nHour, 18);
}

// "SmartEyesInfo" as the bootstrap hands it to the usage statistics.
struct SmartEyesCase {
    // The hour, minute and number of refused flags are what the settings object should hold after
    // the run, not what the text says: an hour of 25 in the text is expected to leave 18.
    const char* name;
    const char* info;
    bool activated;
    int hour;
    int minute;
    int refusedFlags;
};

class SmartEyesInfoTest : public BootstrapTest,
                          public ::testing::WithParamInterface<SmartEyesCase> {};

TEST_P(SmartEyesInfoTest, IsHandedToTheSettings) {
    FirstStart();
    Json::Value list = ReadDocument(User("velmo_special_gm.config"));
    Json::Value info;
    ASSERT_TRUE(profile::ParseJsonText(GetParam().info, info));
    // Replaces the whole member, so nothing of the shipped values remains to fill in what a case
    // leaves out.
    list["SmartEyesInfo"] = info;
    WriteDocument(User("velmo_special_gm.config"), list);
    // Read before the run to show that special profiles stay untouched even when the settings come
    // out as activated.
    const std::string before = ReadText(User("special_game_mode2.json"));

    const BootstrapResult result = Run();

    EXPECT_EQ(result.bSpecialGameMode, GetParam().activated);
    EXPECT_EQ(m_smartEyes.bActivated, GetParam().activated);
    EXPECT_EQ(m_smartEyes.nHour, GetParam().hour);
    EXPECT_EQ(m_smartEyes.nMinute, GetParam().minute);
    EXPECT_EQ(m_smartEyes.nRefusedSenseFlags, GetParam().refusedFlags);
    EXPECT_EQ(ReadText(User("special_game_mode2.json")), before);
}

// An hour of 24 with minute 0 is accepted, while 25 is refused and leaves the time at 18:00. A
// value that is absent counts as 0: with no info at all the time becomes 0:00 instead of staying
// at 18:00. Of seven sense entries two are refused, yet the hour given beside them is still taken.
INSTANTIATE_TEST_SUITE_P(
    Settings, SmartEyesInfoTest,
    ::testing::Values(
        SmartEyesCase{"Activated", R"({"ActivateSmartEyes": true, "SmartEyeswHour": 21,
                                       "SmartEyeswMinute": 30})",
                      true, 21, 30, 0},
        SmartEyesCase{"Midnight", R"({"SmartEyeswHour": 24, "SmartEyeswMinute": 0})", false, 24, 0,
                      0},
        SmartEyesCase{"HourOutOfRangeKeepsTheTime", R"({"SmartEyeswHour": 25})", false, 18, 0, 0},
        SmartEyesCase{"SevenSenseFlags",
                      R"({"SmartEyesSense": [{"SenseFlags": true}, {}, {"SenseFlags": 1}, {}, {},
                                             {"SenseFlags": true}, {}], "SmartEyeswHour": 7})",
                      false, 7, 0, 2},
        SmartEyesCase{"NoInfo", "null", false, 0, 0, 0}),
    test_support::ParamName());

}  // namespace
}  // namespace app
