// The shipped default data: every file parses and gives what its readers need, and the built-in
// effect names agree with what the lighting engines play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/data_test_support.h"
#include "app/data/language_settings.h"
#include "platform/win/codepage.h"
#include "profile/data_files.h"
#include "profile/game_mode_lists.h"
#include "profile/headset_stages.h"
#include "profile/item_identifier.h"
#include "profile/keyboard_profile_data.h"
#include "profile/light_library.h"
#include "profile/mouse_profile_data.h"
#include "profile/profile_document.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Reads the default data straight from the source tree and holds it to the limits of the code that
// loads it. ReadShipped parses one file, and the tests pass the document to the profile parsers or
// look at its raw members. ShippedProfileTest repeats its tests for each name in kProfiles and
// loads device nodes by index, with kDevices giving the expected figures for the same indexes. The
// files are only read here, so the tests need no order among themselves. The source root comes
// from VELMO_TEST_SOURCE_DIR, or else is the working directory.
std::u16string ShippedFolder() {
    return win::Utf8ToUtf16(testing::ShippedDefaultData().string() + "/");
}

// Joins without a separator of its own, so it relies on the slash that ShippedFolder puts at the
// end.
std::u16string Shipped(const std::string& name) {
    return ShippedFolder() + win::Utf8ToUtf16(name);
}

// A file that does not parse is reported by name, but the test goes on with whatever the read left
// in the document, because EXPECT does not stop it.
Json::Value ReadShipped(const std::string& name) {
    Json::Value document;
    EXPECT_EQ(profile::CJsonFile().ReadJson(Shipped(name), document),
              profile::JsonReadResult::Parsed)
        << name;
    return document;
}

// Parameters of ShippedProfileTest. A profile added to the folder gets its device nodes checked
// only once it is named here.
const std::vector<std::string> kProfiles = {"DefaultGame.json",        "Default_Game1.json",
                                            "Default_Game2.json",      "Default_Game3.json",
                                            "Default_Game4.json",      "Default_Game5.json",
                                            "smart_eyes.json",         "special_game_mode1.json",
                                            "special_game_mode2.json", "special_game_mode3.json"};

TEST(ShippedDefaultData, EveryFileIsAJsonObject) {
    int files = 0;
    for (const auto& item : fs::directory_iterator(testing::ShippedDefaultData())) {
        // Each directory entry is parsed whatever its extension, so the .config files must hold
        // JSON as well.
        const Json::Value document = ReadShipped(item.path().filename().string());
        EXPECT_TRUE(document.isObject()) << item.path();
        ++files;
    }
    // The ten names in kProfiles plus velmo_gm.config, velmo_special_gm.config,
    // velmo_default_light.json and Language.config make 14. Adding or removing a file means
    // changing this number.
    EXPECT_EQ(files, 14);
}

TEST(ShippedDefaultData, GameModeListsNameShippedProfiles) {
    const profile::GameModeList list = profile::ParseGameModeList(ReadShipped("velmo_gm.config"));
    ASSERT_EQ(list.vecGameModes.size(), 5u);
    EXPECT_EQ(list.nHardwareCount, 5);
    EXPECT_EQ(list.nSelectIndex, 0);
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.vecGameModes.size(); ++i) {
        const profile::GameModeInfo& mode = list.vecGameModes[i];
        // The uuids count from 1 and the positions from 0: entry 0 must be Default_Game1 and entry
        // 4 Default_Game5.
        EXPECT_EQ(mode.strGameUuid, "Default_Game" + std::to_string(i + 1));
        EXPECT_FALSE(mode.strGameMode.empty());
        names.insert(mode.strGameMode);
        EXPECT_EQ(mode.strImagePath, profile::kNoGameImage);
    }
    // The set drops duplicates, so two modes sharing a name would leave four here.
    EXPECT_EQ(names.size(), 5u) << "each default game mode has a name of its own";

    const profile::SpecialGameModeList special =
        profile::ParseSpecialGameModeList(ReadShipped("velmo_special_gm.config"));
    // Has to stop the test on a mismatch, since positions 0 to 3 are indexed directly below.
    ASSERT_EQ(special.vecGameModes.size(), 4u);
    EXPECT_EQ(special.vecGameModes[0].strGameUuid, "smart_eyes");
    // smart_eyes takes position 0, so the number in each special uuid equals its position in the
    // list.
    for (int cover = 1; cover <= 3; ++cover) {
        EXPECT_EQ(special.vecGameModes[static_cast<std::size_t>(cover)].strGameUuid,
                  "special_game_mode" + std::to_string(cover));
    }
    for (const profile::GameModeInfo& mode : special.vecGameModes) {
        EXPECT_FALSE(mode.strGameMode.empty());
        // The uuid doubles as the stem of the profile's file name: smart_eyes stands for
        // smart_eyes.json.
        EXPECT_TRUE(fs::exists(testing::ShippedDefaultData() / (mode.strGameUuid + ".json")));
    }
    EXPECT_FALSE(special.smartEyes.bActivate);
    EXPECT_EQ(special.smartEyes.nHour, 9);
    EXPECT_EQ(special.smartEyes.nMinute, 0);
    // FakeSmartEyesSettings takes five sense flags, at indexes 0 to 4, and refuses a sixth.
    EXPECT_EQ(ReadShipped("velmo_special_gm.config")["SmartEyesInfo"]["SmartEyesSense"].size(), 5u);
}

// What the engines play, by profile index: built-in effects 0 .. count - 1.
struct DeviceFacts {
    int nKeys;           // "KeyList" length; 0 for devices without keys
    int nEngineEffects;  // effects the engine of this device plays
    int nFirstCustom;    // the SelectItem at which the custom effects start for its light loader
};
// Indexed by the profile device index, so the rows must stay in the order of the "Device" array in
// the profiles.
const DeviceFacts kDevices[profile::kProfileDeviceCount] = {
    {126, 14, 16},  // keyboard (main window engine; custom effects from 16)
    {10, 9, 9},     // mouse
    {0, 6, 10},     // mouse pad (main window engine; custom effects from 10)
    {0, 5, 5},      // headset
    {0, 6, 6},      // hub
    {0, 10, 10},    // mouse pad page
    {13, 9, 9},     // mouse page (13 keys)
    {13, 9, 9},     // mouse page (13 keys)
    {126, 16, 16},  // keyboard page
    {11, 9, 9},     // mouse page (11 keys)
};

TEST(ShippedDefaultData, BuiltinEffectNamesNeverOfferARowThatPlaysDark) {
    const Json::Value names = ReadShipped("velmo_default_light.json");
    for (int device = 0; device < profile::kProfileDeviceCount; ++device) {
        const DeviceFacts& facts = kDevices[device];
        // Custom effects are numbered after every row, as the loaders number them.
        EXPECT_EQ(profile::BuiltinEffectCount(names, device), facts.nFirstCustom)
            << "device " << device;
        const auto effects = profile::ParseBuiltinEffectNames(names, device);
        for (std::size_t row = 0; row < effects.size(); ++row) {
            if (effects[row].bVisible) {
                // Rows between the two counts may exist but must be hidden. The keyboard has 16
                // rows and an engine that plays 14, so rows 14 and 15 may not be visible; for the
                // mouse pad at index 2 the same holds for rows 6 to 9.
                EXPECT_LT(static_cast<int>(row), facts.nEngineEffects)
                    << "device " << device << " offers row " << row << " that plays dark";
            }
            EXPECT_FALSE(effects[row].strName.empty());
        }
        EXPECT_TRUE(effects.empty() || effects[0].bVisible);
        // An empty array passes: a device without custom or area effects still needs its own
        // array, so that the device index keeps pointing at the right entry.
        EXPECT_TRUE(names["CustomLightName"][device].isArray()) << device;
        EXPECT_TRUE(names["AreaLightName"][device].isArray()) << device;
    }
}

// Each default profile's device nodes, loaded as the device pages and the main window load them.
class ShippedProfileTest : public ::testing::TestWithParam<std::string> {
  protected:
    std::u16string ProfilePath() const { return Shipped(GetParam()); }
    Json::Value Document() const { return ReadShipped(GetParam()); }
};

TEST_P(ShippedProfileTest, HoldsEveryDeviceNodeWithItsMembers) {
    const Json::Value document = Document();
    // One node for each row of kDevices; the loop below takes them by position.
    ASSERT_EQ(document["Device"].size(), 10u);
    const Json::Value light = ReadShipped("velmo_default_light.json");
    for (int device = 0; device < profile::kProfileDeviceCount; ++device) {
        SCOPED_TRACE("device " + std::to_string(device));
        const Json::Value& node = profile::ProfileDeviceNode(document, device);
        ASSERT_TRUE(node.isObject());
        EXPECT_TRUE(node["LightList"].isArray());
        profile::CBasicProfiledata basic;
        // DefaultGame.json serves as the default profile even when it is itself the profile under
        // test.
        basic.SetDefaultProfilePath(Shipped("DefaultGame.json"));
        basic.SetDeviceIndex(device);
        (void)basic.LoadDeviceNode(ProfilePath());
        const profile::LightInfoRecord lightInfo = basic.GetLightInfo();
        const auto names = profile::ParseBuiltinEffectNames(light, device);
        // The stored effect is a row number in the built-in names. It must be in range before the
        // next line uses it as an index, hence ASSERT.
        ASSERT_LT(lightInfo.byEffect, names.size());
        EXPECT_TRUE(names[lightInfo.byEffect].bVisible) << "a built-in effect the user can see";
        EXPECT_GT(lightInfo.byBrightness, 0) << "the default light is not dimmed to nothing";
        // Brightness and speed are stored as level numbers, so the highest one allowed is the
        // level count minus one.
        EXPECT_LT(lightInfo.byBrightness, profile::kBrightnessLevelCount);
        EXPECT_LT(lightInfo.bySpeed, profile::kSpeedLevelCount);
        const auto keys = basic.GetKeyList();
        // Devices without keys have 0 in kDevices and must give an empty list, which also leaves
        // the loop below with nothing to check.
        EXPECT_EQ(keys.size(), static_cast<std::size_t>(kDevices[device].nKeys));
        for (const profile::KeyAssignmentEntry& key : keys) {
            EXPECT_NE(key.byType, 0) << "key " << key.wIndex;
            EXPECT_NE(key.byDefaultType, 0) << "key " << key.wIndex;
        }
    }
}

TEST_P(ShippedProfileTest, KeyboardsAndMiceHaveSensibleSettings) {
    // The two keyboard rows of kDevices, the main window's and the page's.
    for (const int device : {0, 8}) {
        profile::CKeyboardProfiledata keyboard;
        keyboard.SetDeviceIndex(device);
        (void)keyboard.LoadDeviceNode(ProfilePath());
        const profile::KeyboardSystemStages stages = keyboard.GetSystemStages();
        EXPECT_EQ(stages.wRepeat, 31);
        // The delay and the polling rate are positions in a list of choices, not milliseconds or
        // hertz, so they are compared with the number of choices.
        EXPECT_LT(stages.wRepeatDelay, profile::kRepeatDelayCount);
        EXPECT_LT(stages.wPollingRate, profile::kKeyboardPollingRateCount);
        EXPECT_EQ(stages.wWinFlag, 0);
    }
    // The four mouse rows of kDevices; they share one set of rules except for the highest DPI.
    for (const int device : {1, 6, 7, 9}) {
        SCOPED_TRACE("mouse " + std::to_string(device));
        profile::CMouseProfiledata mouse;
        mouse.SetDeviceIndex(device);
        (void)mouse.LoadDeviceNode(ProfilePath());
        const auto stages = mouse.GetDPIStages();
        ASSERT_EQ(stages.size(), static_cast<std::size_t>(profile::kMouseDpiStageCount));
        EXPECT_LT(mouse.GetActiveDPIStage(), profile::kMouseDpiStageCount);
        std::set<int> dpis;
        for (const profile::DPIStageRecord& stage : stages) {
            EXPECT_EQ(stage.byActive, 1);
            // Both axes must agree, which is why collecting the X value alone is enough for the
            // comparison of stages below.
            EXPECT_EQ(stage.wDPIX, stage.wDPIY);
            EXPECT_GE(stage.wDPIX, 400);
            // The page mice reach 12000 DPI; the built-in mouse 16000.
            EXPECT_LE(stage.wDPIX, device == 1 ? 16000 : 12000);
            dpis.insert(stage.wDPIX);
        }
        // Equal DPI values collapse in the set, so a repeated stage makes it smaller than the
        // stage list.
        EXPECT_EQ(dpis.size(), stages.size()) << "five different stages";
        const profile::MouseSystemStages system = mouse.GetSystemStages();
        EXPECT_GE(system.wMouseSpeed, 1);
        EXPECT_LE(system.wMouseSpeed, 20);
        EXPECT_EQ(system.wWheelLines, 3);
        EXPECT_GE(system.wDoubleClickTime, 200);
        EXPECT_LT(system.wReportRate, profile::kMouseReportRateCount);
    }
    // Index 3 is the headset; its settings are read from the raw node rather than through a
    // profile data class.
    const profile::HeadsetSystemStages headset =
        profile::ReadHeadsetSystemStages(profile::ProfileDeviceNode(Document(), 3)["SystemStages"]);
    EXPECT_GT(headset.nMaster, 0);
    EXPECT_GT(headset.nMicVolume, 0);
    EXPECT_EQ(Document()["Device"][3]["SystemStages"]["eqinfo"].size(),
              static_cast<Json::ArrayIndex>(profile::kEqPresetCount));
    // The synchro light belongs to the whole profile, so it is read from the document and not from
    // a device node.
    const profile::LightInfoRecord synchro = profile::ReadSynchroLightInfo(Document());
    EXPECT_LT(synchro.byEffect, profile::kSynchroLightEffectCount);
    for (int row = 0; row < profile::kProfileDeviceCount; ++row) {
        // No device takes part in the synchro light by default.
        EXPECT_FALSE(profile::IsSynchroLightDevice(Document(), row));
    }
}

TEST_P(ShippedProfileTest, GameModeProfilesCarryTheirListEntry) {
    const Json::Value document = Document();
    // Neither game mode list names DefaultGame.json, so it must not carry a uuid of its own.
    if (GetParam() == "DefaultGame.json") {
        EXPECT_FALSE(document.isMember("game_uuid"));
        return;
    }
    // Cuts the five characters of ".json": Default_Game1.json must hold the uuid Default_Game1.
    const std::string uuid = GetParam().substr(0, GetParam().size() - 5);
    EXPECT_EQ(document["game_uuid"].asString(), uuid);
    EXPECT_TRUE(profile::IsValidItemId(uuid));
    EXPECT_FALSE(document["game_mode"].asString().empty());
}

INSTANTIATE_TEST_SUITE_P(Profiles, ShippedProfileTest, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<std::string>& tested) {
                             // GoogleTest refuses a dot in a parameter name and advises against
                             // underscores, so smart_eyes.json becomes smartXeyes. The results
                             // must stay different from each other, as duplicate test names are
                             // refused too.
                             std::string name = tested.param.substr(0, tested.param.find('.'));
                             for (char& c : name) {
                                 if (c == '_')
                                     c = 'X';
                             }
                             return name;
                         });

TEST(ShippedDefaultData, LanguageListNamesTheSkinsLanguageFiles) {
    const auto list = ReadLanguageList(profile::CJsonFile(), ShippedFolder());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].strName, "cn");
    EXPECT_EQ(list[1].strName, "en");
    // The remembered choice is an id that is looked up in this list, so two entries with the same
    // id could not be told apart.
    EXPECT_NE(list[0].nId, list[1].nId);
    // Index 0 is the language with the Chinese face; without a remembered choice index 1 shows.
    EXPECT_EQ(LanguageFontFace(0), u"微软雅黑");
    // The skin folder lies beside DefaultData, under the same parent.
    const fs::path skin = testing::ShippedDefaultData().parent_path() / "skin";
    for (const profile::LanguageEntry& language : list) {
        EXPECT_TRUE(fs::exists(skin / language.strFile)) << language.strFile;
        EXPECT_FALSE(language.strText.empty());
    }
}

// Every language key the shipped files show must be in both language files of the skin.
TEST(ShippedDefaultData, EveryShownKeyIsInBothLanguageFiles) {
    // A set, because devices share effect names and each key needs to be looked up just once per
    // file.
    std::set<std::string> keys;
    const Json::Value light = ReadShipped("velmo_default_light.json");
    // Each of these members is an array by device, holding an array of effects for each one.
    for (const char* member : {"DefaultLightName", "AreaLightName", "CustomLightName"}) {
        for (const Json::Value& device : light[member]) {
            for (const Json::Value& effect : device) {
                keys.insert(effect["LightName"].asString());
            }
        }
    }
    for (const Json::Value& language : ReadShipped("Language.config")["Language"]) {
        keys.insert(language["Language_text"].asString());
    }
    const fs::path skin = testing::ShippedDefaultData().parent_path() / "skin";
    for (const char* file : {"lan_cn.xml", "lan_en.xml"}) {
        // A language file that cannot be opened leaves the text empty, so it shows up as a failure
        // for every key.
        std::ifstream in(skin / file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string xml = text.str();
        for (const std::string& key : keys) {
            // The closing quote is part of the search, so that a longer id which merely begins
            // with the key does not count as a match.
            EXPECT_NE(xml.find("id=\"" + key + "\""), std::string::npos) << key << " in " << file;
        }
    }
}

}  // namespace
}  // namespace app
