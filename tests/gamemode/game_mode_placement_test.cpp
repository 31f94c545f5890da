// Placing added and edited game modes: the list's order and count over generated lists, and the
// moves the editor's users rely on.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "gamemode/game_mode_placement.h"
#include "profile/json_value_access.h"

namespace gamemode {
namespace {

// Checks PlaceGameMode, which puts an added or edited entry into a list that keeps hardware
// entries first and at most five of them. List builds the start list e0, e1 and so on, Named the
// entry to place, and Uuids flattens a result into strings to compare. One test draws random
// requests and checks the rules each result must keep; the others compare whole lists for known
// moves and for requests that are refused.
Json::Value List(int hardware, int software) {
    Json::Value entries(Json::arrayValue);
    for (int i = 0; i < hardware + software; ++i) {
        Json::Value entry(Json::objectValue);
        entry["game_uuid"] = "e" + std::to_string(i);
        entry["GamePosition"] = i < hardware;
        entries.append(entry);
    }
    return entries;
}

// The entry carries no GamePosition, so an H seen for it afterwards was set by PlaceGameMode.
Json::Value Named(const std::string& uuid) {
    Json::Value entry(Json::objectValue);
    entry["game_uuid"] = uuid;
    return entry;
}

// The H or S at the end lets one comparison check order and kind together: a hardware e0 becomes
// "e0H".
std::vector<std::string> Uuids(const Json::Value& entries) {
    std::vector<std::string> uuids;
    for (const Json::Value& entry : entries)
        uuids.push_back(entry["game_uuid"].asString() +
                        (profile::JsonGetBool(entry, "GamePosition") ? "H" : "S"));
    return uuids;
}

TEST(GameModePlacementTest, GeneratedListsKeepTheirOrderAndLoseNothing) {
    std::mt19937 random(8105);
    for (int round = 0; round < 2000; ++round) {
        const int hardware = static_cast<int>(random() % 6);
        const int software = static_cast<int>(random() % 5);
        Json::Value entries = List(hardware, software);
        const Json::Value before = entries;
        PlaceRequest request;
        request.use = random() % 2 == 0 ? PlaceUse::kAdd : PlaceUse::kEdit;
        // Indexes 0 to 7 can point past the end of a short list, which an edit must refuse.
        request.index = static_cast<int>(random() % 8);
        request.hardware = random() % 2 == 0;
        // Rows run from -1, none checked, to 5, one past the last possible hardware place.
        request.checkedRow = static_cast<int>(random() % 7) - 1;
        // An edit must carry the uuid of the entry it edits, as the names are compared later. For
        // an index past the end "none" is used, which would show up as a foreign name if the edit
        // were placed.
        const std::string uuid =
            request.use == PlaceUse::kAdd
                ? std::string("new")
                : (request.index < static_cast<int>(before.size())
                       ? before[static_cast<Json::ArrayIndex>(request.index)]["game_uuid"]
                             .asString()
                       : std::string("none"));
        const PlaceResult result = PlaceGameMode(entries, Named(uuid), request);
        if (!result.placed) {
            // A refusal must leave the whole document equal to the copy, kinds included, not just
            // the names.
            EXPECT_EQ(entries, before);
            continue;
        }
        std::multiset<std::string> expected;
        for (const Json::Value& entry : before)
            expected.insert(entry["game_uuid"].asString());
        // Only an add brings a new name. An entry that has to give up its place is moved, not
        // dropped, so an edit leaves the names the same.
        if (request.use == PlaceUse::kAdd)
            expected.insert("new");
        std::multiset<std::string> now;
        int hardwareNow = 0;
        bool softwareSeen = false;
        for (const Json::Value& entry : entries) {
            now.insert(entry["game_uuid"].asString());
            const bool isHardware = profile::JsonGetBool(entry, "GamePosition");
            EXPECT_FALSE(isHardware && softwareSeen) << round;
            softwareSeen = softwareSeen || !isHardware;
            hardwareNow += isHardware ? 1 : 0;
        }
        EXPECT_EQ(now, expected) << round;
        EXPECT_LE(hardwareNow, 5) << round;
        EXPECT_EQ(entries[static_cast<Json::ArrayIndex>(result.position)]["game_uuid"], uuid);
        // Hardware entries fill the front, so with five of them position 4 is hardware and
        // position 5 is software.
        EXPECT_EQ(result.hardware, result.position < hardwareNow) << round;
    }
}

// The two counts size the start list, `uuid` names the entry placed, and `after` is the whole
// expected list in the form Uuids gives.
struct MoveCase {
    const char* what;
    int hardware, software;
    PlaceRequest request;
    const char* uuid;
    std::vector<std::string> after;
};

TEST(GameModePlacementTest, TheMovesOfTheEditor) {
    // A request reads use, index, hardware, checkedRow. In the first case four hardware entries
    // leave place 4 for the new one, and e4, which stood there, goes behind e5. In the second e7
    // and e2 trade places: e7 becomes hardware at 2 and e2 software at 7.
    const MoveCase cases[] = {
        {"a new hardware game mode takes slot 4; the software one there goes last",
         4,
         2,
         {PlaceUse::kAdd, 0, true, -1},
         "new",
         {"e0H", "e1H", "e2H", "e3H", "newH", "e5S", "e4S"}},
        {"software entry 7 into replaced slot 2",
         5,
         3,
         {PlaceUse::kEdit, 7, true, 2},
         "e7",
         {"e0H", "e1H", "e7H", "e3H", "e4H", "e5S", "e6S", "e2S"}},
        {"five hardware, none checked: the edited entry keeps its kind and place",
         5,
         3,
         {PlaceUse::kEdit, 6, true, -1},
         "e6",
         {"e0H", "e1H", "e2H", "e3H", "e4H", "e5S", "e6S", "e7S"}},
        {"a hardware entry made software leaves its slot",
         3,
         2,
         {PlaceUse::kEdit, 1, false, -1},
         "e1",
         {"e0H", "e2H", "e3S", "e4S", "e1S"}},
        {"software into hardware below five swaps with the first software entry",
         2,
         3,
         {PlaceUse::kEdit, 4, true, -1},
         "e4",
         {"e0H", "e1H", "e4H", "e3S", "e2S"}},
        {"the first software entry made hardware stays where it is",
         2,
         3,
         {PlaceUse::kEdit, 2, true, -1},
         "e2",
         {"e0H", "e1H", "e2H", "e3S", "e4S"}},
        {"a new software game mode goes last",
         5,
         1,
         {PlaceUse::kAdd, 0, false, -1},
         "new",
         {"e0H", "e1H", "e2H", "e3H", "e4H", "e5S", "newS"}},
        {"a first hardware game mode in an empty list",
         0,
         0,
         {PlaceUse::kAdd, 0, true, -1},
         "new",
         {"newH"}},
    };
    for (const MoveCase& c : cases) {
        Json::Value entries = List(c.hardware, c.software);
        const PlaceResult result = PlaceGameMode(entries, Named(c.uuid), c.request);
        // Placed does not mean that the wished kind was granted: in the third case hardware is
        // asked for, yet e6 stays software at place 6.
        EXPECT_TRUE(result.placed) << c.what;
        EXPECT_EQ(Uuids(entries), c.after) << c.what;
    }
}

TEST(GameModePlacementTest, AnAddThatFindsNoPlaceChangesNothing) {
    Json::Value entries = List(5, 1);
    const Json::Value before = entries;
    // All five hardware places are taken and no row is checked for replacement, so the add has
    // nowhere to go.
    EXPECT_FALSE(PlaceGameMode(entries, Named("new"), {PlaceUse::kAdd, 0, true, -1}).placed);
    EXPECT_EQ(entries, before);
    // Six entries end at index 5, so 9 is past the end; the next line tries the other side with
    // -1.
    EXPECT_FALSE(PlaceGameMode(entries, Named("x"), {PlaceUse::kEdit, 9, true, -1}).placed);
    EXPECT_FALSE(PlaceGameMode(entries, Named("x"), {PlaceUse::kEdit, -1, false, -1}).placed);
    EXPECT_EQ(entries, before);
}

}  // namespace
}  // namespace gamemode
