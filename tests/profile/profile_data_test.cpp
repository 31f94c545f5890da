// Profile objects of the device pages over real files: loading, fallback, saving and records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "data_folder_fixture.h"
#include "json_text_support.h"
#include "profile/basic_profile_data.h"
#include "profile/json_file.h"
#include "profile/keyboard_profile_data.h"
#include "profile/mouse_profile_data.h"
#include "profile/profile_node_defaults.h"
#include "profile/settings_records.h"
#include "support/param_name.h"

namespace profile {
namespace {

// Positions in the "Device" array of a profile. The light library and the built-in effect names
// are indexed by the same device number.
constexpr int kMouseIndex = 1;
constexpr int kKeyboardPageIndex = 8;

// A default profile with a node for every device, as shipped beside the program.
const char* const kDefaultProfile = R"({
  "Device": [
    {"LightInfo": {"SelectItem": 2, "Light": 3}},
    {"LightInfo": {"SelectItem": 4, "Light": 1, "Speed": 2, "Red": 9},
     "DPIStages": {"StageActive": 4, "StageDPIs": [
        {"StageActive": 1, "StageDPIX": 400, "StageDPIY": 400},
        {"StageActive": 1, "StageDPIX": 800, "StageDPIY": 800},
        {"StageActive": 1, "StageDPIX": 1600, "StageDPIY": 1600},
        {"StageActive": 1, "StageDPIX": 3200, "StageDPIY": 3200},
        {"StageActive": 1, "StageDPIX": 6400, "StageDPIY": 6400, "StageColorB": 255}]},
     "SystemStages": {"MouseSpeed": 10, "DoubleClickTime": 500, "WheelScorlllinse": 3},
     "ReportStages": {"StageActive": 3}},
    {}, {}, {}, {}, {}, {},
    {"LightInfo": {"SelectItem": 16}, "SystemStages": {"Repeat": 31, "PollingRate": 2}},
    {}
  ]})";

// Gives each test the shipped defaults on disk but no game.json, so a test that does not write one
// starts from a missing profile.
class ProfileDataTest : public testing::DataFolderTest {
  protected:
    // The base SetUp must run first, since the paths used here lie in its folder. Eight empty
    // lists put the sixteen effect names at index 8, the page keyboard, so that device's custom
    // effects are numbered from 16.
    void SetUp() override {
        DataFolderTest::SetUp();
        std::filesystem::create_directories(NativePath("DefaultData"));
        WriteText("DefaultData/DefaultGame.json", kDefaultProfile);
        std::string names = R"({"DefaultLightName": [[], [], [], [], [], [], [], [], [)";
        for (int i = 0; i < 16; ++i) {
            names += std::string(i ? "," : "") + R"({"LightName": "e", "visible": 1})";
        }
        names += "]]}";
        WriteText("DefaultData/velmo_default_light.json", names);
    }

    // Only sets paths and the device index and reads nothing. A test still has to call
    // LoadDeviceNode, and LoadLightConfig where custom effects matter.
    template <typename Profile>
    void Prepare(Profile& profile, int index) {
        profile.SetDefaultProfilePath(Path("DefaultData/DefaultGame.json"));
        profile.SetDeviceIndex(index);
        profile.SetProfilePath(Path("game.json"));
        profile.SetLightConfigPath(Path("velmo_light.config"));
    }

    // Reads the file anew, so a check sees what was really written and not the node a profile
    // object holds in memory.
    Json::Value ReadDocument(const std::string& name) { return CJsonFile().ReadJson(Path(name)); }
};

TEST_F(ProfileDataTest, MissingNodeIsCopiedFromTheDefaultsOnce) {
    WriteText("game.json", R"({"game_uuid": "game", "Device": [{"LightInfo": {"SelectItem": 7}}],)"
                           R"( "SynchroLight": {"LightInfo": {"SelectItem": 1}}})");
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);

    // The file has only node 0, so node 1 comes from the defaults with effect 4 and is written
    // into the file at once. The other node and the members outside "Device" must survive that
    // write.
    const Json::Value node = mouse.LoadDeviceNode(Path("game.json"));
    EXPECT_EQ(node["LightInfo"]["SelectItem"].asInt(), 4);
    const Json::Value document = ReadDocument("game.json");
    EXPECT_EQ(document["Device"][1], node);
    EXPECT_EQ(document["Device"][0]["LightInfo"]["SelectItem"].asInt(), 7);
    EXPECT_EQ(document["game_uuid"].asString(), "game");
    EXPECT_TRUE(document.isMember("SynchroLight"));

    const std::string afterFirstLoad = ReadText("game.json");
    // The node is now present, so a second load must find it and leave every byte of the file as
    // it was.
    EXPECT_EQ(mouse.LoadDeviceNode(Path("game.json")), node);
    EXPECT_EQ(ReadText("game.json"), afterFirstLoad);
}

// A profile from another computer with a null keyboard node and no nodes past the mouse's: the
// gaps take the defaults' nodes and the file keeps them; the nodes it has stay as they are.
TEST_F(ProfileDataTest, MissingNodesOfAWholeDocumentAreTakenFromTheDefaults) {
    WriteText("game.json",
              R"({"game_uuid": "g", "Device": [null, {"LightInfo": {"SelectItem": 7}}]})");
    const Json::Value defaults = ReadDocument("DefaultData/DefaultGame.json");
    // Completion works on whole nodes. Null at 0 and the absent 2 to 9 are filled, while node 1
    // keeps its lone "LightInfo" and gains no "DPIStages" from the defaults.
    const Json::Value document = ReadProfileWithDefaultNodes(CJsonFile(), Path("game.json"),
                                                             Path("DefaultData/DefaultGame.json"));
    EXPECT_EQ(document["game_uuid"].asString(), "g");
    ASSERT_EQ(document["Device"].size(), defaults["Device"].size());
    for (Json::ArrayIndex i = 0; i < defaults["Device"].size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(document["Device"][i], defaults["Device"][i]) << i;
        }
    }
    EXPECT_EQ(document["Device"][1], testing::Parse(R"({"LightInfo": {"SelectItem": 7}})"));
    EXPECT_EQ(ReadDocument("game.json"), document);
}

// One unusable state of game.json. A null text means no file is written, which differs from "", an
// existing file of zero bytes.
struct DamagedCase {
    const char* name;
    const char* text;  // nullptr: no file
    // GoogleTest finds this through the argument's type and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the fixture's default files with the case parameter, so each damaged text runs through
// both tests below.
class DamagedProfileTest : public ProfileDataTest,
                           public ::testing::WithParamInterface<DamagedCase> {};

// A load that falls back to the defaults never replaces a file it could not read as a document.
TEST_P(DamagedProfileTest, LoadUsesDefaultsInMemoryAndLeavesTheFile) {
    if (GetParam().text != nullptr) {
        WriteText("game.json", GetParam().text);
    }
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);
    // 4 is the effect of the default mouse node; the next check shows that the object holds this
    // node too and does not merely return it.
    EXPECT_EQ(mouse.LoadDeviceNode(Path("game.json"))["LightInfo"]["SelectItem"].asInt(), 4);
    EXPECT_EQ(mouse.GetLightInfo().byEffect, 4);
    if (GetParam().text != nullptr) {
        EXPECT_EQ(ReadText("game.json"), GetParam().text);
    } else {
        EXPECT_FALSE(Exists("game.json"));
    }
    // Reading alone must not move the file aside either. That happens only when a save has to
    // replace it, as SaveIntoAnUnparsableFileKeepsItAside shows.
    EXPECT_TRUE(KeptAsideTexts("game.json").empty());
}

// The main window's completion of a shared profile leaves such files as they are too.
TEST_P(DamagedProfileTest, CompletingTheDeviceNodesLeavesTheFile) {
    if (GetParam().text != nullptr) {
        WriteText("game.json", GetParam().text);
    }
    (void)ReadProfileWithDefaultNodes(CJsonFile(), Path("game.json"),
                                      Path("DefaultData/DefaultGame.json"));
    if (GetParam().text != nullptr) {
        EXPECT_EQ(ReadText("game.json"), GetParam().text);
    } else {
        EXPECT_FALSE(Exists("game.json"));
    }
    EXPECT_TRUE(KeptAsideTexts("game.json").empty());
}

// The first four have no usable root object: absent, empty, cut off inside a string, or an array.
// The last two parse as objects but have the wrong shape inside. The key "1" equals the mouse
// index as text, and must still not be taken for array element 1.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedProfileTest,
    ::testing::Values(DamagedCase{"Missing", nullptr}, DamagedCase{"Empty", ""},
                      DamagedCase{"HalfWritten", R"({"game_uuid": "g", "Device": [{}, {"Li)"},
                      DamagedCase{"ArrayRoot", "[1, 2, 3]"},
                      DamagedCase{"DeviceNotAnArray", R"({"Device": {"1": {}}})"},
                      DamagedCase{"NodeOfWrongType", R"({"Device": [0, "text"]})"}),
    test_support::ParamName());

TEST_F(ProfileDataTest, SaveIntoAnUnparsableFileKeepsItAside) {
    WriteText("game.json", R"({"Device": [ {"precious": 1}, )");
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);
    // The load falls back to the default node in memory. The save below then has a node to write,
    // though the file itself cannot be parsed.
    mouse.LoadDeviceNode(Path("game.json"));
    mouse.SetActiveDPIStage(2);
    ASSERT_EQ(mouse.SaveCurrentDevice(), 0);

    EXPECT_THAT(KeptAsideTexts("game.json"),
                ::testing::ElementsAre(R"({"Device": [ {"precious": 1}, )"));
    const Json::Value saved = ReadDocument("game.json");
    // The replacement document holds just the saved node. Index 0 is a null filler that keeps the
    // mouse at index 1, and the completion of device nodes treats such a null as missing.
    ASSERT_EQ(saved["Device"].size(), 2u);
    EXPECT_TRUE(saved["Device"][0].isNull());
    EXPECT_EQ(saved["Device"][1]["DPIStages"]["StageActive"].asInt(), 2);
}

TEST_F(ProfileDataTest, SavingOneGameModeChangesOnlyItsFile) {
    const std::string other = R"({"Device": [{}, {"DPIStages": {"StageActive": 0}}]})";
    WriteText("game.json", R"({"AppName": "x.exe", "Device": [{"a": 1}, {}, {"b": 2}]})");
    WriteText("other.json", other);
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);
    // Loading chooses the node that later changes apply to, and saving puts that node back into
    // the document on disk. The other nodes and "AppName" therefore have to come from the file.
    mouse.LoadDeviceNode(Path("game.json"));
    mouse.SetActiveDPIStage(3);
    ASSERT_EQ(mouse.SaveCurrentDevice(), 0);

    const Json::Value saved = ReadDocument("game.json");
    EXPECT_EQ(saved["Device"][1]["DPIStages"]["StageActive"].asInt(), 3);
    EXPECT_EQ(saved["Device"][0]["a"].asInt(), 1);
    EXPECT_EQ(saved["Device"][2]["b"].asInt(), 2);
    EXPECT_EQ(saved["AppName"].asString(), "x.exe");
    EXPECT_EQ(ReadText("other.json"), other);
}

TEST_F(ProfileDataTest, DpiStagesOfOneGameModeDoNotLeakIntoAnother) {
    WriteText("five.json", kDefaultProfile);
    WriteText("three.json", R"({"Device": [{}, {"DPIStages": {"StageActive": 1, "StageDPIs": [
        {"StageActive": 1, "StageDPIX": 100}, {"StageActive": 1, "StageDPIX": 200},
        {"StageActive": 0, "StageDPIX": 300}]}}]})");
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);
    mouse.LoadDeviceNode(Path("five.json"));
    // This load leaves five stages with stage 4 active in the object, values that the shorter
    // profile loaded next must not inherit.
    EXPECT_EQ(mouse.GetDPIStages().size(), 5u);
    EXPECT_EQ(mouse.GetActiveDPIStage(), 4);

    mouse.LoadDeviceNode(Path("three.json"));
    const std::vector<DPIStageRecord> stages = mouse.GetDPIStages();
    // The third stage has "StageActive" 0 but still counts: the list follows the array's length,
    // not the stages that are switched on.
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[2].wDPIX, 300);
    EXPECT_EQ(mouse.GetActiveDPIStage(), 1);

    // The record then sends stages 3 and 4 as zero bytes.
    const MouseSettingsRecord record =
        BuildMouseSettingsRecord(0, mouse.GetLightInfo(), mouse.GetSystemStages(), stages,
                                 mouse.GetActiveDPIStage(), mouse.GetCorrectInfo(), {});
    // The range ends before byte 59, so it covers bytes 41 to 58: 18 bytes, nine for each of the
    // two absent stages. Stage values left from five.json would show up here.
    EXPECT_TRUE(
        std::all_of(record.begin() + 41, record.begin() + 59, [](BYTE b) { return b == 0; }));
}

TEST_F(ProfileDataTest, SetDpiStagesLeavesLaterStagesOfTheNode) {
    WriteText("game.json", kDefaultProfile);
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);
    mouse.LoadDeviceNode(Path("game.json"));
    // Three stages are set on a node that has five. Elements 0 to 2 are overwritten and 3 and 4
    // keep 3200 and the blue value 255, so a shorter list does not remove stages.
    std::vector<DPIStageRecord> stages(3, DPIStageRecord{1, 1, 5000, 6000, 1, 2, 3});
    mouse.SetDPIStages(stages);
    ASSERT_EQ(mouse.SaveCurrentDevice(), 0);
    const Json::Value list = ReadDocument("game.json")["Device"][1]["DPIStages"]["StageDPIs"];
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2]["StageDPIY"].asInt(), 6000);
    EXPECT_EQ(list[2]["StageXY"].asInt(), 1);
    EXPECT_EQ(list[3]["StageDPIX"].asInt(), 3200);
    EXPECT_EQ(list[4]["StageColorB"].asInt(), 255);
}

TEST_F(ProfileDataTest, LightInfoRoundTripKeepsBytesZeroToSeven) {
    CBasicProfiledata pad;
    Prepare(pad, 2);
    // There is no game.json, so the pad starts from the empty default node. The round trip stays
    // in memory and nothing is saved.
    pad.LoadDeviceNode(Path("game.json"));
    LightInfoRecord light;
    light.byEffect = 9;
    light.byBrightness = 2;
    light.bySpeed = 1;
    light.byDirection = 1;
    light.byMultiColor = 1;
    light.byRed = 1;
    light.byGreen = 2;
    light.byBlue = 3;
    light.byReserved[0] = 7;
    light.byPresent = 1;
    pad.SetLightInfo(light);
    const LightInfoRecord read = pad.GetLightInfo();
    LightInfoRecord expected = light;
    // The reserved byte and byPresent are not kept in the node, so they read back as zero whatever
    // was set.
    expected.byReserved[0] = 0;
    expected.byPresent = 0;
    EXPECT_EQ(read, expected);
}

TEST_F(ProfileDataTest, EmptyPathsAreIgnoredAndIndexStaysInRange) {
    CBasicProfiledata profile;
    profile.SetProfilePath(u"a.json");
    profile.SetProfilePath(u"");
    EXPECT_EQ(profile.GetProfilePath(), u"a.json");
    profile.SetDeviceIndex(3);
    // 10 is one past the last of the ten nodes in the default profile. A rejected index leaves the
    // earlier 3 in force instead of being clamped to the nearest valid one.
    profile.SetDeviceIndex(10);
    profile.SetDeviceIndex(-1);
    EXPECT_EQ(profile.GetDeviceIndex(), 3);
}

// Adds a library with two custom effects for the page keyboard. The first has a file with two
// steps, while the identifier of the second is a path that leads out of the folder.
class CustomLightEffectTest : public ProfileDataTest {
  protected:
    void SetUp() override {
        ProfileDataTest::SetUp();
        WriteText("velmo_light.config", R"({"LightInfo": [[], [], [], [], [], [], [], [], [
            {"LightName": "Mine", "Guid": "2021_01_01_00_00_00_001"},
            {"LightName": "Escape", "Guid": "../DefaultData/DefaultGame"}]]})");
        WriteText("2021_01_01_00_00_00_001.light", R"({"LEDEffectList": [
            {"LEDREGMode": 3, "LEDBrightness": 2, "red": 255, "Time": 1500, "Cyle": 2},
            {"LEDREGMode": 1, "Time": 700}]})");
        // The paths and index have to be set before the two loads, which depend on them. With no
        // game.json the device node comes from the defaults.
        Prepare(m_keyboard, kKeyboardPageIndex);
        m_keyboard.LoadDeviceNode(Path("game.json"));
        m_keyboard.LoadLightConfig(m_keyboard.GetLightConfigPath());
    }

    // Selects an effect in memory and resolves it at once. The selection is replaced on each call,
    // so one test can try several numbers without reloading or saving.
    std::vector<LightEffectStep> EffectFor(BYTE selectItem) {
        LightInfoRecord light;
        light.byEffect = selectItem;
        m_keyboard.SetLightInfo(light);
        return m_keyboard.GetCustomLightEffect();
    }

    CKeyboardProfiledata m_keyboard;
};

TEST_F(CustomLightEffectTest, EffectsAreNumberedAfterTheBuiltInOnes) {
    EXPECT_EQ(m_keyboard.GetBuiltinEffectCount(), 16);
    // The library position is the selection less the 16 built-in effects: 16 gives entry 0, 17
    // entry 1, and 18 would be entry 2 of a library that has two.
    const std::vector<LightEffectStep> steps = EffectFor(16);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].byEffect, 3);
    EXPECT_EQ(steps[0].byRed, 255);
    EXPECT_EQ(steps[0].nTime, 1500);
    // The file spells this member "Cyle", and the reader has to use the same spelling to find the
    // value.
    EXPECT_EQ(steps[0].nCycle, 2);
    EXPECT_EQ(steps[1].nTime, 700);
    EXPECT_TRUE(EffectFor(15).empty());  // a built-in effect
    EXPECT_TRUE(EffectFor(18).empty());  // beyond the library
}

TEST_F(CustomLightEffectTest, IdentifierThatLeavesTheFolderIsMissing) {
    // Selection 17 does have a library entry, but its identifier is not followed, so the result is
    // the same as for an effect without steps.
    EXPECT_TRUE(EffectFor(17).empty());
}

TEST_F(CustomLightEffectTest, DeviceWithoutLibraryElementHasNoCustomEffect) {
    CMouseProfiledata mouse;
    // The library and the name lists both end at index 8, so device 9 has an element in neither.
    // The lookup must give no steps instead of reading past the end.
    Prepare(mouse, 9);
    mouse.LoadLightConfig(mouse.GetLightConfigPath());
    LightInfoRecord light;
    light.byEffect = 200;
    mouse.SetLightInfo(light);
    EXPECT_TRUE(mouse.GetCustomLightEffect().empty());
}

TEST_F(ProfileDataTest, KeyboardSystemStagesReadClampedAndSetMemberByMember) {
    WriteText("game.json", R"({"Device": [{}, {}, {}, {}, {}, {}, {}, {},
        {"SystemStages": {"Repeat": 31, "RepeatDelay": 9, "PollingRate": -1, "WFlag": 65537,
                          "Other": "kept"}}]})");
    CKeyboardProfiledata keyboard;
    Prepare(keyboard, kKeyboardPageIndex);
    keyboard.LoadDeviceNode(Path("game.json"));
    // Out-of-range values are limited one by one: a repeat delay of 9 becomes 3 and a polling rate
    // of -1 becomes 0, while 31 is accepted for the repeat.
    const KeyboardSystemStages stages = keyboard.GetSystemStages();
    EXPECT_EQ(stages.wRepeat, 31);
    EXPECT_EQ(stages.wRepeatDelay, 3);
    EXPECT_EQ(stages.wPollingRate, 0);
    // This member wraps instead of being limited: 65537 is 0x10001, and its low 16 bits are 1.
    EXPECT_EQ(stages.wWFlag, 1);  // cut to 16 bits

    // The setter writes its own members into the existing object, so "Other", which the record has
    // no field for, survives the save.
    keyboard.SetSystemStages(KeyboardSystemStages{1, 2, 3, 1, 0, 1});
    ASSERT_EQ(keyboard.SaveCurrentDevice(), 0);
    const Json::Value saved = ReadDocument("game.json")["Device"][8]["SystemStages"];
    EXPECT_EQ(saved["Other"].asString(), "kept");
    EXPECT_EQ(saved["Key6Flag"].asInt(), 3);
    EXPECT_EQ(saved["WinFlag"].asInt(), 1);
}

TEST_F(ProfileDataTest, MouseSystemStagesWithoutReportStagesGiveReportZero) {
    WriteText("game.json", R"({"Device": [{}, {"SystemStages": {"MouseSpeed": 12}}]})");
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);
    mouse.LoadDeviceNode(Path("game.json"));
    const MouseSystemStages stages = mouse.GetSystemStages();
    EXPECT_EQ(stages.wMouseSpeed, 12);
    // The report rate is stored apart from the other stages, in "ReportStages". When that object
    // is absent the rate is zero, not the 3 of the default profile.
    EXPECT_EQ(stages.wReportRate, 0);

    // The last value, 4, is the report rate. Setting it creates the missing "ReportStages" object,
    // while the rest goes to "SystemStages".
    mouse.SetSystemStages(MouseSystemStages{400, 5, 1, 0, 3, 4});
    ASSERT_EQ(mouse.SaveCurrentDevice(), 0);
    const Json::Value node = ReadDocument("game.json")["Device"][1];
    EXPECT_EQ(node["ReportStages"]["StageActive"].asInt(), 4);
    EXPECT_EQ(node["SystemStages"]["WheelScorlllinse"].asInt(), 3);
    EXPECT_EQ(node["SystemStages"]["ScorllPage"].asInt(), 0);
}

TEST_F(ProfileDataTest, NodeWithoutMembersGivesZerosAndEmptyLists) {
    // The node exists, so it is used as it is. Were it completed member by member from the
    // defaults, the effect would read 4 and there would be five DPI stages.
    WriteText("game.json", R"({"Device": [{}, {"x": 1}]})");
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);
    mouse.LoadDeviceNode(Path("game.json"));
    EXPECT_EQ(mouse.GetSystemStages(), MouseSystemStages{});
    EXPECT_EQ(mouse.GetLightInfo(), LightInfoRecord{});
    EXPECT_TRUE(mouse.GetLightList().empty());
    EXPECT_TRUE(mouse.GetKeyList().empty());
    EXPECT_TRUE(mouse.GetDPIStages().empty());
    EXPECT_TRUE(mouse.GetCorrectInfo().empty());
}

TEST_F(ProfileDataTest, WrongTypedMembersNeverThrow) {
    WriteText("game.json", R"({"Device": [{}, {
        "LightInfo": "bright", "LightList": {"0": 1}, "KeyList": [5, "x", {"Assignment": "7"}],
        "SystemStages": [1, 2], "ReportStages": 3, "DPIStages": {"StageDPIs": {"a": 1},
        "StageActive": "2"}, "CorrectInfo": [null, {"CorrectName": 5, "CorrectSelect": true}]}]})");
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);
    mouse.LoadDeviceNode(Path("game.json"));
    EXPECT_EQ(mouse.GetLightInfo(), LightInfoRecord{});
    EXPECT_TRUE(mouse.GetLightList().empty());
    const std::vector<KeyAssignmentEntry> keys = mouse.GetKeyList();
    // Elements of the wrong type still take a place, so wIndex keeps matching the position in the
    // file: the third entry has index 2.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[2].byType, 0);
    EXPECT_EQ(keys[2].wIndex, 2);
    EXPECT_EQ(mouse.GetSystemStages(), MouseSystemStages{});
    EXPECT_TRUE(mouse.GetDPIStages().empty());
    const std::vector<CorrectInfoRecord> correct = mouse.GetCorrectInfo();
    ASSERT_EQ(correct.size(), 2u);
    // Simple values are converted where JsonCpp can do so: true reads as 1, and the number 5
    // becomes the text "5".
    EXPECT_EQ(correct[1].bySelect, 1);
    EXPECT_EQ(correct[1].strName, u"5");
    // Setters replace what is of the wrong type.
    mouse.SetActiveDPIStage(1);
    // "SystemStages" is an array and "ReportStages" a number here. JsonCpp raises an error when a
    // member is looked up by name in either, so both must become objects before they are written.
    mouse.SetSystemStages(MouseSystemStages{});
    EXPECT_EQ(mouse.SaveCurrentDevice(), 0);
}

TEST_F(ProfileDataTest, KeyAndLightListsAndCalibrationRead) {
    WriteText("game.json", R"({"Device": [{}, {
        "KeyList": [{"Assignment": 1048832, "DefaultAssignment": 1048832},
                    {"Assignment": 7340290, "DefaultAssignment": 1049088}],
        "LightList": [{"LEDREGMode": 1, "red": 4}, null],
        "CorrectInfo": [{"CorrectName": "\u6821\u51c6", "CorrectMinSq": 5, "CorrectPixThresh": 7,
                         "CorrectSelect": 1}]}]})");
    CMouseProfiledata mouse;
    Prepare(mouse, kMouseIndex);
    mouse.LoadDeviceNode(Path("game.json"));
    const std::vector<KeyAssignmentEntry> keys = mouse.GetKeyList();
    ASSERT_EQ(keys.size(), 2u);
    // 7340290 is 0x700102: type 0x70 or 112, then 1, then 2. The default 1049088 is 0x100200,
    // which gives the default p1 of 2.
    EXPECT_EQ(keys[1].byType, 112);
    EXPECT_EQ(keys[1].byP1, 1);
    EXPECT_EQ(keys[1].byP2, 2);
    EXPECT_EQ(keys[1].byDefaultP1, 2);
    const std::vector<LightListEntry> lights = mouse.GetLightList();
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].byRed, 4);
    EXPECT_EQ(lights[0].byPresent, 1);
    // A null element keeps its place in the list and is marked as not present, so the lights after
    // it would not shift.
    EXPECT_EQ(lights[1].byPresent, 0);
    const std::vector<CorrectInfoRecord> correct = mouse.GetCorrectInfo();
    ASSERT_EQ(correct.size(), 1u);
    EXPECT_EQ(correct[0].strName, u"校准");
    EXPECT_EQ(correct[0].byMinSq, 5);
}

}  // namespace
}  // namespace profile
