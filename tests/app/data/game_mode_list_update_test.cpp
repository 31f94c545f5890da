// The game-mode list update: defaults fill the software positions, software modes move behind.
#include "app/data/game_mode_list_update.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// Entries are written as names: "H..." a hardware mode, anything else a software one; a result
// name carries a trailing "*" when the entry is marked software.
Json::Value List(const std::vector<std::string>& names) {
    Json::Value list(Json::objectValue);
    list["gamemodeinfo"] = Json::Value(Json::arrayValue);
    for (const std::string& name : names) {
        Json::Value entry(Json::objectValue);
        entry["game_uuid"] = name;
        entry["GamePosition"] = name[0] == 'H' || name[0] == 'D' ? 1 : 0;
        list["gamemodeinfo"].append(entry);
    }
    return list;
}

std::vector<std::string> Names(const Json::Value& list) {
    std::vector<std::string> names;
    for (const Json::Value& entry : list["gamemodeinfo"]) {
        names.push_back(entry["game_uuid"].asString() +
                        (entry["GamePosition"].asInt() == 0 ? "*" : ""));
    }
    return names;
}

const std::vector<std::string> kDefaults = {"D0", "D1", "D2", "D3", "D4"};

struct UpdateCase {
    const char* name;
    std::vector<std::string> defaults;
    std::vector<std::string> user;
    std::vector<std::string> expected;
};

class GameModeListUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(GameModeListUpdateTest, GivesTheExpectedList) {
    const UpdateCase& c = GetParam();
    EXPECT_EQ(Names(UpdatedGameModeList(List(c.defaults), List(c.user))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, GameModeListUpdateTest,
    ::testing::Values(
        // The software modes come out in the order of the passes that move them.
        UpdateCase{"TwoHardwareTwoSoftware",
                   kDefaults,
                   {"H0", "H1", "S0", "S1"},
                   {"H0", "H1", "D2", "D3", "D4", "S1*", "S0*"}},
        UpdateCase{
            "OnlySoftware", kDefaults, {"S0", "S1"}, {"D0", "D1", "D2", "D3", "D4", "S1*", "S0*"}},
        UpdateCase{"FiveHardwareUnchanged",
                   kDefaults,
                   {"H0", "H1", "H2", "H3", "H4", "S0"},
                   {"H0", "H1", "H2", "H3", "H4", "S0*"}},
        UpdateCase{"ThreeHardwareNoSoftware",
                   kDefaults,
                   {"H0", "H1", "H2"},
                   {"H0", "H1", "H2", "D3", "D4"}},
        UpdateCase{"EmptyList", kDefaults, {}, {"D0", "D1", "D2", "D3", "D4"}},
        // A short default list leaves the positions it lacks as they are, never empty entries.
        UpdateCase{"ShortDefaults", {"D0", "D1"}, {"H0"}, {"H0", "D1"}},
        UpdateCase{"NoDefaults", {}, {"S0", "S1"}, {"S0*", "S1*"}}),
    test_support::ParamName());

TEST(GameModeListUpdate, KeepsTheOtherMembersAndCopesWithAWrongEntryArray) {
    Json::Value user(Json::objectValue);
    user["gamemodeinfo"] = 5;
    user["GmHardwareSelectIndex"] = 3;
    const Json::Value updated = UpdatedGameModeList(List(kDefaults), user);
    EXPECT_EQ(Names(updated), kDefaults);
    EXPECT_EQ(updated["GmHardwareSelectIndex"].asInt(), 3);

    Json::Value odd = List({"H0"});
    odd["gamemodeinfo"].append("not an entry");
    EXPECT_EQ(UpdatedGameModeList(List(kDefaults), odd)["gamemodeinfo"][5],
              Json::Value("not an entry"));
}

}  // namespace
}  // namespace app
