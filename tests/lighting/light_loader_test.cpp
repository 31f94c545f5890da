// The loaders' light list and custom effect: which library entry a setting selects, and what a
// missing library, entry or file leaves.
#include <gtest/gtest.h>

#include "../profile/data_folder_fixture.h"
#include "lighting/light_loader.h"
#include "profile/json_file.h"

namespace lighting {
namespace {

class LightLoaderFiles : public profile::testing::DataFolderTest {
  protected:
    void WriteLibrary() {
        WriteText(
            "velmo_light.config",
            R"({"LightInfo": [[{"LightName": "a", "Guid": "1"}, {"LightName": "b", "Guid": "2"},
                                     {"LightName": "c", "Guid": "3"}, {"LightName": "d", "Guid": "../x"}],
                                    [{"LightName": "m", "Guid": "4"}]]})");
        WriteText("3.light", R"({"LEDEffectList": [{"LEDREGMode": 6, "Time": 500}]})");
        WriteText("4.light", R"({"LEDEffectList": [{"LEDREGMode": 1}, {"LEDREGMode": 2}]})");
    }
    std::optional<CustomEffect> Selected(int slot, int firstCustom, int selectItem) {
        LightLoadTarget target;
        target.profileIndex = slot;
        target.firstCustom = firstCustom;
        return ReadSelectedCustomEffect(profile::CJsonFile(), Folder(), target, selectItem);
    }
};

TEST_F(LightLoaderFiles, ASettingSelectsItsLibraryEntrysEffect) {
    WriteLibrary();
    // Keyboard 18: the third keyboard effect.
    const auto third = Selected(0, 16, 18);
    ASSERT_TRUE(third.has_value());
    ASSERT_EQ(third->size(), 1u);
    EXPECT_EQ((*third)[0].mode, 6);
    EXPECT_EQ((*third)[0].time, 500u);
    EXPECT_EQ(Selected(1, 9, 9)->size(), 2u);
    // A built-in effect, a missing file, a missing entry and a name that leaves the folder: dark.
    struct Case {
        int slot, first, select;
    };
    for (const Case c : {Case{1, 9, 8}, Case{0, 16, 16}, Case{0, 16, 30}, Case{0, 16, 19}}) {
        const auto effect = Selected(c.slot, c.first, c.select);
        ASSERT_TRUE(effect.has_value()) << c.select;
        EXPECT_TRUE(effect->empty()) << c.select;
    }
}

TEST_F(LightLoaderFiles, WithoutALibraryTheLoadedEffectStays) {
    EXPECT_FALSE(Selected(0, 16, 18).has_value());
}

TEST(LightLoader, LightListHasOneEntryPerLedAndMissingOnesAreNotPresent) {
    Json::Value document;
    Json::Value& list = document["Device"][0]["LightList"];
    list[0]["LEDREGMode"] = 1;
    list[0]["red"] = 9;
    list[2]["LEDREGMode"] = 3;
    const auto entries = ReadDeviceLightList(document, 0, 126);
    ASSERT_EQ(entries.size(), 126u);
    EXPECT_EQ(entries[0].byPresent, 1);
    EXPECT_EQ(entries[0].byRed, 9);
    EXPECT_EQ(entries[1].byPresent, 0);  // a null element
    EXPECT_EQ(entries[2].byEffect, 3);
    EXPECT_EQ(entries[125].byPresent, 0);
    EXPECT_EQ(ReadDeviceLightList(Json::Value(), 4, 12).size(), 12u);
}

}  // namespace
}  // namespace lighting
