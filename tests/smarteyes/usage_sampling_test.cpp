// The sampling pass over a user folder of game modes, profiles and custom light effects: what is
// counted from which file, which special game modes take part, and when the trigger fires.
#include "smarteyes/usage_sampling.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "profile/json_file.h"
#include "ui/skin_test_support.h"

namespace smarteyes {
namespace {

using Counts = std::vector<int32_t>;

class UsageSamplingTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(home.UserFolder()); }

    void Write(const std::string& name, const Json::Value& doc) const {
        const auto path = dui::CDuiString::FromUtf8((home.UserFolder() / name).string());
        ASSERT_EQ(file.WriteJson(path.view(), doc), 0);
    }
    [[nodiscard]] std::u16string Folder() const {
        return dui::CDuiString::FromUtf8(home.UserFolder().string() + "/").str();
    }
    static Json::Value GameModes(std::initializer_list<std::pair<const char*, bool>> modes) {
        Json::Value doc;
        doc["gamemodeinfo"] = Json::Value(Json::arrayValue);
        for (const auto& [uuid, hardware] : modes) {
            Json::Value entry;
            entry["game_uuid"] = uuid;
            entry["GamePosition"] = hardware ? 1 : 0;
            doc["gamemodeinfo"].append(entry);
        }
        return doc;
    }
    // A profile whose mouse (device node 1) uses stage `stage` with the given horizontal DPIs.
    static Json::Value MouseProfile(int stage, std::initializer_list<int> dpis) {
        Json::Value doc;
        Json::Value& mouse = doc["Device"][1];
        mouse["DPIStages"]["StageActive"] = stage;
        for (int dpi : dpis) {
            Json::Value s;
            s["StageDPIX"] = dpi;
            s["StageDPIY"] = dpi;
            mouse["DPIStages"]["StageDPIs"].append(s);
        }
        return doc;
    }

    ui::testing::ScopedDataHome home;
    profile::CJsonFile file;
    SettingUsageStats stats;
};

TEST_F(UsageSamplingTest, DpiCountsTheActiveStageAndEveryStageBucket) {
    SampleDpiUsage(1, MouseProfile(2, {199, 200, 16000}), stats);
    EXPECT_EQ(stats.GetDpiStageCount(2), 1);
    EXPECT_EQ(stats.GetDpiStageCountSize(), 3);
    EXPECT_EQ(stats.GetDpiValueCount(0), 1);
    EXPECT_EQ(stats.GetDpiValueCount(1), 1);
    EXPECT_EQ(stats.GetDpiValueCount(80), 1);

    SettingUsageStats none;
    Json::Value noStages;
    noStages["Device"][1]["LightInfo"]["Light"] = 2;
    SampleDpiUsage(1, noStages, none);
    EXPECT_EQ(none.GetDpiStageCountSize(), 0);
    EXPECT_EQ(none.GetDpiValueCountSize(), 0);

    // DPI counts are not kept per device: entry 7 (profile node 6) adds to the same counts.
    Json::Value other;
    other["Device"][6]["DPIStages"]["StageActive"] = 0;
    SampleDpiUsage(7, other, stats);
    EXPECT_EQ(stats.GetDpiStageCount(0), 1);
}

TEST_F(UsageSamplingTest, LightValuesAreCutToAByteAndCustomStepsAreCounted) {
    Json::Value light;
    light["LightInfo"][0] = Json::Value(Json::arrayValue);
    light["LightInfo"][1][0]["Guid"] = "effect_a";
    light["LightInfo"][1][1]["Guid"] = "../outside";  // names no file
    light["LightInfo"][1][2] = Json::Value();
    Write("velmo_light.config", light);
    Json::Value effect;
    effect["LEDEffectList"][0]["red"] = 10;
    effect["LEDEffectList"][1]["red"] = 20;
    effect["LEDEffectList"][1]["LEDREGMode"] = 258;
    Write("effect_a.light", effect);
    Write("../outside.light", effect);

    Json::Value profile;
    profile["Device"][1]["LightInfo"]["Red"] = 300;
    profile["Device"][1]["LightInfo"]["SelectItem"] = 3;
    const Json::Value lightList = file.ReadJson(Folder() + u"velmo_light.config");
    SampleLightUsage(1, profile, lightList, Folder(), stats);
    EXPECT_EQ(stats.GetPropertyCountsSize(1, LightProperty::kRed), 45);
    EXPECT_EQ(stats.GetPropertyCounts(1, LightProperty::kRed)[44], 0);
    EXPECT_EQ(stats.GetPropertyCounts(1, LightProperty::kSelectItem), (Counts{-1, -1, -1, 0}));
    // Keys the profile lacks count as 0.
    EXPECT_EQ(stats.GetPropertyCounts(1, LightProperty::kSpeed), (Counts{0}));
    const auto steps = stats.GetStepCounts(1);
    ASSERT_EQ(steps.size(), 2u);  // only the one safe effect file was read
    EXPECT_EQ(steps[1][static_cast<int>(LightProperty::kRed)][20], 0);
    EXPECT_EQ(steps[1][static_cast<int>(LightProperty::kSelectItem)], (Counts{-1, -1, 0}));

    // Entries beyond the built-in five count no light.
    Json::Value page;
    page["Device"][6]["LightInfo"]["Red"] = 1;
    SampleLightUsage(7, page, lightList, Folder(), stats);
    EXPECT_EQ(stats.GetPropertyCountsSize(7, LightProperty::kRed), 0);
}

TEST_F(UsageSamplingTest, KeysAreCountedForMouseAndKeyboardOnly) {
    Json::Value profile;
    profile["Device"][0]["KeyList"][0]["Assignment"] = 0x200004;
    profile["Device"][1]["KeyList"][0]["Assignment"] = 0x100100;
    profile["Device"][1]["KeyList"][2]["Assignment"] = 0x12345678;
    profile["Device"][2]["KeyList"][0]["Assignment"] = 0x200004;
    for (int e = 1; e <= 3; ++e)
        SampleKeyUsage(e, profile, stats);
    EXPECT_EQ(stats.GetKeyUsageTotal(2, 0), 1);
    EXPECT_EQ(stats.GetKeyUsageTotal(1, 0), 1);
    EXPECT_EQ(stats.GetKeyUsage(1, 2).begin()->first, (KeyUsageRecord{0x34, 0x56, 0x78}));
    EXPECT_TRUE(stats.GetKeyUsage(1, 1).empty());  // a null element is not counted
    EXPECT_TRUE(stats.GetKeyUsage(3, 0).empty());
}

TEST_F(UsageSamplingTest, APassReadsHardwareModesAndTheSpecialOnesBetweenFirstAndLast) {
    Write("velmo_gm.config", GameModes({{"hw0", true}, {"hw1", true}, {"sw", false}}));
    Json::Value special =
        GameModes({{"sp0", false}, {"sp1", false}, {"sp2", false}, {"sp3", false}});
    Write("velmo_special_gm.config", special);
    const char* stagesOf[][2] = {{"hw0", "0"}, {"hw1", "1"}, {"sw", "2"}, {"sp0", "3"},
                                 {"sp1", "4"}, {"sp2", "5"}, {"sp3", "6"}};
    for (const auto& [uuid, stage] : stagesOf)
        Write(std::string(uuid) + ".json", MouseProfile(std::atoi(stage), {800}));
    stats.SetSenseFlag(SettingUsageStats::kSenseDpi, true);

    EXPECT_FALSE(RunSamplingPass(Folder(), stats));
    // hw0, hw1 and the special entries 1 and 2; never the software mode nor the first or last
    // special entry.
    EXPECT_EQ(stats.GetDpiStageCount(0), 1);
    EXPECT_EQ(stats.GetDpiStageCount(1), 1);
    EXPECT_EQ(stats.GetDpiStageCount(2), 0);
    EXPECT_EQ(stats.GetDpiStageCount(3), 0);
    for (int stage : {4, 5})
        EXPECT_EQ(stats.GetDpiStageCount(stage), 1) << stage;
    EXPECT_EQ(stats.GetDpiStageCount(6), 0);
    EXPECT_EQ(stats.GetDpiValueCount(4), 4);

    // A special list of one entry samples nothing of it.
    Write("velmo_special_gm.config", GameModes({{"sp0", false}}));
    SettingUsageStats fresh;
    fresh.SetSenseFlag(SettingUsageStats::kSenseDpi, true);
    RunSamplingPass(Folder(), fresh);
    EXPECT_EQ(fresh.GetDpiStageSampleTotal(), 2);
}

TEST_F(UsageSamplingTest, TheTriggerComparesSampleTotalsOfTheFirstSenseOn) {
    SettingUsageStats s;
    s.SetSenseFlag(SettingUsageStats::kSenseDpi, true);
    s.SetSenseFlag(SettingUsageStats::kSenseKeys, true);
    for (int i = 0; i <= kRecommendationSamples; ++i)
        s.AddKeyUsage(1, 0, {32, 0, 4});
    // Keys are above the limit, but with DPI on only the DPI samples count.
    EXPECT_FALSE(IsRecommendationDue(s));
    s.ResizeDpiStageCount(2);
    s.SetDpiStageCount(0, 1000);
    s.SetDpiStageCount(1, 1000);
    EXPECT_FALSE(IsRecommendationDue(s));  // 2000 is not above the limit
    s.CountDpiStage(1);
    EXPECT_TRUE(IsRecommendationDue(s));

    s.SetSenseFlag(SettingUsageStats::kSenseDpi, false);
    EXPECT_TRUE(IsRecommendationDue(s));  // now the key samples decide

    SettingUsageStats light;
    light.SetSenseFlag(SettingUsageStats::kSenseLight, true);
    for (int i = 0; i < kRecommendationSamples; ++i)
        light.CountProperty(1, LightProperty::kSelectItem, i % 3);
    EXPECT_FALSE(IsRecommendationDue(light));
    light.CountProperty(1, LightProperty::kSelectItem, 0);
    EXPECT_TRUE(IsRecommendationDue(light));
}

}  // namespace
}  // namespace smarteyes
