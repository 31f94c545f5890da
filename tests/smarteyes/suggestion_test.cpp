// Rozur Eviz suggestions: the rows each kind asks about, the display-change proposal, the mouse
// bytes a suggestion writes, and what accepted rows change in profiles and recommendation files.
#include <gtest/gtest.h>

#include <filesystem>

#include "profile/json_file.h"
#include "smarteyes/mouse_dpi_write.h"
#include "smarteyes/suggestion_apply.h"
#include "smarteyes/suggestion_prompts.h"
#include "ui/skin_test_support.h"

namespace smarteyes {
namespace {

// Checks suggestions from the question to the stored result: prompts and proposals are computed
// from plain values, mouse writes are inspected as address and bytes without a device, and
// accepted rows are applied to profiles in memory or to files in a temporary folder. The
// recommendation cases follow a fixed order: turn a sense on, add counts, rank them, then apply.
// Applying reads the ranking, updates smart_eyes.json and, for lights, the effect files, and
// clears usage counts, so a later round has to count again.
TEST(SuggestionPrompt, EachKindAsksAboutItsRows) {
    SettingUsageStats none;
    struct Case {
        int kind;
        win::WORD flags;
    };
    // Kind 99 stands for any unknown number: it must give a prompt without rows. The stats have no
    // sense on, so no kind can take rows from them here.
    for (const Case& c : {Case{0, 0x0A}, Case{1, 0x02}, Case{2, 0x03}, Case{3, 0x01}, Case{4, 0},
                          Case{5, 0}, Case{6, 0}, Case{99, 0}})
        EXPECT_EQ(SuggestionPrompt(c.kind, none).functionFlags, c.flags) << c.kind;

    SettingUsageStats senses;
    senses.SetSenseFlag(SettingUsageStats::kSenseDpi, true);
    senses.SetSenseFlag(SettingUsageStats::kSenseLight, true);
    // The recommended kind takes its rows from the senses that are on. Keys were left off, so only
    // the light and DPI bits appear.
    EXPECT_EQ(SuggestionPrompt(SUGGEST_RECOMMENDED, senses).functionFlags,
              SMARTEYES_FUNC_LIGHT | SMARTEYES_FUNC_DPI);
    EXPECT_EQ(SuggestionPrompt(SUGGEST_GAME_CLIENT, none).dpiTip,
              u"鼠标DPI值修改为1000,报告率修改为500Hz");
}

TEST(ResolutionProposal, TwoMillionPixelsAndAboveProposeSixteenHundred) {
    struct Case {
        int width;
        int height;
        int dpi;
    };
    // The limit is inclusive: 2000x1000 is exactly 2,000,000 pixels and gets 1600, while 1600x1200
    // is 1,920,000 and gets 800. 65536x65536 is 2^32, which would wrap to 0 in 32 bits and wrongly
    // give 800, so the product needs a wider type.
    for (const Case& c : {Case{1920, 1080, 1600}, Case{2000, 1000, 1600}, Case{1600, 1200, 800},
                          Case{1680, 1050, 800}, Case{65536, 65536, 1600}}) {
        const ResolutionProposal p = ResolutionDpiProposal(c.width, c.height);
        EXPECT_EQ(p.dpi, c.dpi) << c.width << "x" << c.height;
        EXPECT_EQ(p.prompt.functionFlags, SMARTEYES_FUNC_RESOLUTION_DPI);
    }
    const ResolutionProposal p = ResolutionDpiProposal(1920, 1080);
    EXPECT_EQ(p.prompt.title, u"侦测到最新的屏幕分辨率为2K以上,是否更新如下设置？");
    EXPECT_EQ(p.prompt.dpiTip, u"将正在使用的DPI档位值修改为1600");
}

TEST(MouseDpiWrite, BytesLandOnlyInTheStagesOfAValidSlot) {
    const auto write = StageDpiWrite(0, 2, 1600);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(write.has_value());
    // Slots are 128 bytes apart and stage 0 starts at offset 16 of its slot. Stage 2 at 34 is 18
    // bytes further on, which fits a step of 9 bytes per stage.
    EXPECT_EQ(write->address, 34);
    EXPECT_EQ(write->length, 4);
    // 1600 is 0x0640, stored low byte first as 40 06 and written twice to fill the four bytes.
    EXPECT_EQ(write->bytes, (std::array<win::BYTE, 4>{0x40, 0x06, 0x40, 0x06}));
    EXPECT_EQ(StageDpiWrite(1, 0, 1000)->address, 128 + 16);
    EXPECT_EQ(ReportRateWrite(2, 2)->address, 2 * 128 + 11);
    struct Bad {
        int slot;
        int stage;
        int dpi;
    };
    // Each row breaks one limit: slot below 0, slot past 8, stage past 4, stage below 0, and a DPI
    // of 0. An out-of-range slot or stage would otherwise produce an address outside the stage
    // area.
    for (const Bad& b :
         {Bad{-1, 0, 800}, Bad{9, 0, 800}, Bad{0, 5, 800}, Bad{0, -1, 800}, Bad{0, 0, 0}})
        EXPECT_FALSE(StageDpiWrite(b.slot, b.stage, b.dpi).has_value())
            << b.slot << " " << b.stage << " " << b.dpi;
    EXPECT_FALSE(ReportRateWrite(-1, 2).has_value());
}

// Builds five stages of 400, 800, 1200, 1600 and 2000. The active stage is passed as a Json::Value
// so that a test can also store null or an invalid number.
Json::Value ProfileWithStage(const Json::Value& stage) {
    Json::Value profile;
    profile["Device"][0]["KeyList"][0]["Assignment"] = 1;
    profile["Device"][1]["DPIStages"]["StageActive"] = stage;
    for (int s = 0; s < 5; ++s)
        profile["Device"][1]["DPIStages"]["StageDPIs"][s]["StageDPIX"] = 400 * (s + 1);
    return profile;
}

TEST(SuggestionApply, GameClientDpiChangesOnlyAValidActiveStage) {
    Json::Value profile = ProfileWithStage(2);
    EXPECT_TRUE(ApplyGameClientDpi(profile));
    const Json::Value& stages = profile["Device"][1]["DPIStages"]["StageDPIs"];
    EXPECT_EQ(stages[2]["StageDPIX"].asInt(), 1000);
    EXPECT_EQ(stages[2]["StageDPIY"].asInt(), 1000);
    // The neighbouring stage keeps its 800, which shows that only active stage 2 was rewritten.
    EXPECT_EQ(stages[1]["StageDPIX"].asInt(), 800);
    EXPECT_EQ(profile["Device"][1]["ReportStages"]["StageActive"].asInt(), 2);

    // With five stages, 7 is past the end, -1 is before the start and null is no number at all.
    for (const Json::Value& bad : {Json::Value(7), Json::Value(-1), Json::Value()}) {
        Json::Value unchanged = ProfileWithStage(bad);
        // The whole document is compared, since JsonCpp's non-const operator[] inserts a null
        // member for a missing key; even a lookup that changes no value could leave such a trace.
        const Json::Value before = unchanged;
        EXPECT_FALSE(ApplyGameClientDpi(unchanged));
        EXPECT_EQ(unchanged, before);
    }

    // Starts from a null document, so the function has to create the whole structure itself.
    Json::Value light;
    ApplyGameClientLight(light);
    EXPECT_EQ(light["SynchroLight"]["deviceinfo"].size(), 5u);
    EXPECT_TRUE(light["SynchroLight"]["deviceinfo"][4]["SynchroFlags"].asBool());
    EXPECT_EQ(light["SynchroLight"]["LightInfo"]["SelectItem"].asInt(), 3);
}

TEST(SuggestionApply, MediaAndOfficeKeys) {
    Json::Value profile = ProfileWithStage(0);
    ApplyMediaKeys(profile);
    const Json::Value& keys = profile["Device"][1]["KeyList"];
    EXPECT_EQ(keys[3]["Assignment"].asInt(), 0x30B600);
    EXPECT_EQ(keys[4]["Assignment"].asInt(), 0x30B500);
    EXPECT_EQ(keys[2]["Assignment"].asInt(), 0x30CD00);

    // The office step replaces whole key lists. The profile still holds the media keys at 2, 3 and
    // 4, and equality with the one-element default list shows that they are gone afterwards.
    Json::Value defaults;
    defaults["Device"][0]["KeyList"][0]["Assignment"] = 0x200004;
    defaults["Device"][1]["KeyList"][0]["Assignment"] = 0x100100;
    EXPECT_TRUE(ApplyOfficeKeys(profile, defaults));
    EXPECT_EQ(profile["Device"][1]["KeyList"], defaults["Device"][1]["KeyList"]);
    EXPECT_EQ(profile["Device"][0]["KeyList"], defaults["Device"][0]["KeyList"]);
    EXPECT_FALSE(ApplyOfficeKeys(profile, Json::Value()));
}

class RecommendationTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(home.UserFolder()); }
    // Keeps the trailing slash, so that a file name can be appended directly to form a path.
    [[nodiscard]] std::u16string Folder() const {
        return dui::CDuiString::FromUtf8(home.UserFolder().string() + "/").str();
    }
    [[nodiscard]] std::u16string PathOf(const std::string& name) const {
        return dui::CDuiString::FromUtf8((home.UserFolder() / name).string()).str();
    }
    // Reads from disk on each call, so a value taken before an apply does not follow later
    // changes.
    [[nodiscard]] Json::Value Read(const std::string& name) const {
        return file.ReadJson(PathOf(name));
    }
    void Write(const std::string& name, const Json::Value& doc) const {
        ASSERT_EQ(file.WriteJson(PathOf(name), doc), 0);
    }

    ui::testing::ScopedDataHome home;
    profile::CJsonFile file;
    SettingUsageStats stats;
};

TEST_F(RecommendationTest, DpiPairsThatWereSeenBecomeStages) {
    stats.SetSenseFlag(SettingUsageStats::kSenseDpi, true);
    // Stage 1 most used, then stage 0; buckets 8 (1600) then 4 (800).
    stats.ResizeDpiStageCount(3);
    // Usage is now 2, 5, 0 for the stages. Ranking gives stages 1, 0 and buckets 8, 4, which are
    // paired by rank: stage 1 gets 8 * 200 = 1600 and stage 0 gets 4 * 200 = 800.
    stats.SetDpiStageCount(0, 2);
    stats.SetDpiStageCount(1, 5);
    stats.ResizeDpiValueCount(9);
    stats.SetDpiValueCount(4, 3);
    stats.SetDpiValueCount(8, 6);
    // Ranking has to follow the last count and precede the apply, which works from the ranked
    // order.
    stats.RankDpiUsage();
    ApplySmartEyesRecommendation(SMARTEYES_FUNC_DPI, stats, Folder());
    const Json::Value stages = Read("smart_eyes.json")["Device"][1]["DPIStages"];
    EXPECT_EQ(stages["StageActive"].asInt(), 1);
    EXPECT_EQ(stages["StageDPIs"][1]["StageDPIX"].asInt(), 1600);
    EXPECT_EQ(stages["StageDPIs"][0]["StageDPIY"].asInt(), 800);
    // Stage 2 and the unseen buckets paired with it are never written (no DPI 0).
    EXPECT_TRUE(stages["StageDPIs"][2].isNull());
    EXPECT_EQ(stats.GetDpiStageCountSize(), 0);  // cleared
}

TEST_F(RecommendationTest, ACustomEffectBecomesTheRecommendationsOwn) {
    stats.SetSenseFlag(SettingUsageStats::kSenseLight, true);
    Json::Value light;
    // Three custom effects go into the second list, so the one made by the recommendation becomes
    // element 3.
    for (const char* name : {"a", "b", "c"}) {
        Json::Value effect;
        effect["LightName"] = name;
        effect["Guid"] = name;
        light["LightInfo"][1].append(effect);
    }
    Write("velmo_light.config", light);
    // With nine built-in effects, item 10 lies in the custom range, which is what makes the
    // recommendation build an effect of its own.
    stats.CountProperty(1, LightProperty::kSelectItem, 10);
    stats.CountProperty(1, LightProperty::kRed, 7);
    // Step n counts red value n, so each saved step can be recognised by its colour. Seven steps
    // are counted to show that the saved effect is cut to five.
    for (int step = 0; step < 7; ++step)
        stats.CountStepProperty(1, step, LightProperty::kRed, step);
    // Overall values and step values are ranked separately, and both rankings are needed: the
    // first fills LightInfo, the second the effect's LEDEffectList.
    stats.RankLightUsage(1);
    stats.RankLightStepUsage(1);

    Json::Value before;
    before["Device"][1]["LightInfo"]["Blue"] = 9;
    Write("smart_eyes.json", before);
    ApplySmartEyesRecommendation(SMARTEYES_FUNC_LIGHT, stats, Folder());

    const Json::Value info = Read("smart_eyes.json")["Device"][1]["LightInfo"];
    EXPECT_EQ(info["SelectItem"].asInt(), 12);  // 9 built-in effects + element 3
    EXPECT_EQ(info["Red"].asInt(), 7);
    EXPECT_EQ(info["Blue"].asInt(), 9);  // no ranking: kept
    const Json::Value list = Read("velmo_light.config")["LightInfo"][1];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3]["LightName"].asString(), kRecommendLightName);
    // The Guid doubles as the file name, so the list entry and the .light file have to carry the
    // same value.
    const std::string guid = list[3]["Guid"].asString();
    const Json::Value effect = Read(guid + ".light");
    EXPECT_EQ(effect["Guid"].asString(), guid);
    ASSERT_EQ(effect["LEDEffectList"].size(), 5u);
    EXPECT_EQ(effect["LEDEffectList"][4]["red"].asInt(), 4);
    EXPECT_EQ(effect["LEDEffectList"][4]["Time"].asInt(), 5000);
    // Blue was never counted for a step, so its key is left out instead of being written as 0.
    EXPECT_FALSE(effect["LEDEffectList"][4].isMember("blue"));

    // A second recommendation reuses the element and its file.
    stats.CountStepProperty(1, 0, LightProperty::kRed, 1);
    stats.RankLightStepUsage(1);
    ApplySmartEyesRecommendation(SMARTEYES_FUNC_LIGHT, stats, Folder());
    EXPECT_EQ(Read("velmo_light.config")["LightInfo"][1].size(), 4u);
    // An unchanged Guid means that the same .light file is reused; a new one on every round would
    // pile up entries and files.
    EXPECT_EQ(Read("velmo_light.config")["LightInfo"][1][3]["Guid"].asString(), guid);
}

TEST_F(RecommendationTest, NoRowAcceptedClearsTheCountsAndKeepsTheFile) {
    stats.SetSenseFlag(SettingUsageStats::kSenseKeys, true);
    stats.AddKeyUsage(1, 0, {32, 0, 4});
    stats.RankKeyUsage(1);
    Json::Value before;
    before["Device"][1]["KeyList"][0]["Assignment"] = 5;
    Write("smart_eyes.json", before);
    // Flags of 0 mean that every row was refused. The file must stay as it was, but the counts are
    // dropped so that sampling starts over.
    ApplySmartEyesRecommendation(0, stats, Folder());
    EXPECT_EQ(Read("smart_eyes.json").toStyledString(), before.toStyledString());
    EXPECT_TRUE(stats.GetKeyUsage(1, 0).empty());

    // Counted and ranked again because the refused round above cleared the usage.
    stats.AddKeyUsage(1, 0, {32, 0, 4});
    stats.RankKeyUsage(1);
    ApplySmartEyesRecommendation(SMARTEYES_FUNC_KEYS, stats, Folder());
    // The three record bytes are packed high to low: {32, 0, 4} becomes 0x200004, replacing the 5
    // stored before.
    EXPECT_EQ(Read("smart_eyes.json")["Device"][1]["KeyList"][0]["Assignment"].asInt(),
              32 << 16 | 4);
}

}  // namespace
}  // namespace smarteyes
