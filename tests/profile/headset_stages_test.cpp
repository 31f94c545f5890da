// Headset system settings: indexes kept in their tables, other members kept on store.
#include "profile/headset_stages.h"

#include <gtest/gtest.h>

#include "profile/json_file.h"

namespace profile {
namespace {

// Reads headset settings from JSON into a fixed-size structure and stores them back. Values that
// would index past a table are limited on reading, and absent or unusable members fall back to
// defaults, so a null document equals a fresh structure. Storing fills in the known members of an
// existing node and leaves the others alone.
TEST(HeadsetStagesTest, IndexesFromOutsideStayInTheirTables) {
    Json::Value stages;
    ASSERT_TRUE(ParseJsonText(R"({"master": 80, "eqselect": 6, "distance": -2, "enc": true,
        "disvalue": [{"value": 3}, 7], "eqinfo": [{}, {"1khz": -4, "soundmode": 2}]})",
                              stages));
    const HeadsetSystemStages read = ReadHeadsetSystemStages(stages);
    EXPECT_EQ(read.nMaster, 80);
    // Six equaliser entries allow indexes 0 to 5, so 6 becomes 5; the distance -2 becomes 0.
    EXPECT_EQ(read.nEqSelect, 5);
    EXPECT_EQ(read.nDistance, 0);
    EXPECT_EQ(read.nEnc, 1);
    EXPECT_EQ(read.nDisValue[0], 3);
    // The second element is a bare 7, not an object with a value member, so it reads as 0.
    EXPECT_EQ(read.nDisValue[1], 0);
    EXPECT_EQ(read.eqInfo[1].nBands[3], -4);
    EXPECT_EQ(read.eqInfo[1].nSoundMode, 2);
    EXPECT_EQ(ReadHeadsetSystemStages(Json::Value()), HeadsetSystemStages{});
}

TEST(HeadsetStagesTest, StoreRoundTripsAndKeepsOtherMembers) {
    HeadsetSystemStages stages;
    stages.nEqSelect = 4;
    stages.nDistance = 7;
    // The last slot of each array is set, so a loop that stops one short fails the comparison.
    stages.nAnValue[7] = 12;
    stages.eqInfo[5].nBands[7] = 9;
    stages.eqInfo[5].n3d = 1;
    Json::Value node;
    node["extra"] = "kept";
    StoreHeadsetSystemStages(stages, node);
    EXPECT_EQ(node["extra"].asString(), "kept");
    EXPECT_EQ(node["eqinfo"].size(), 6u);
    EXPECT_EQ(node["Anvalue"].size(), 8u);
    EXPECT_EQ(ReadHeadsetSystemStages(node), stages);
}

}  // namespace
}  // namespace profile
