// Shared-profile lists from answers, the row cache and the sort orders.
#include "cloud/shared_profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cloud/session_store.h"
#include "platform/win/temp_dir.h"

namespace cloud {
namespace {

// Checks how shared-profile lists are parsed, cached and sorted, without a service: the answers
// are literal JSON and the cache is an INI file in a temporary folder. That INI file is the one
// the session store keeps its user and token in, so the cache tests also check that the sign-in
// survives. Entry pastes `id` into the JSON as it stands, so the caller picks its type: 17 is a
// number, "\"18\"" a string and "{}" an object.
std::string Entry(const std::string& id, const std::string& extra = {}) {
    return "{\"id\":" + id + ",\"name\":\"N\",\"path\":\"https://h/f\"," +
           "\"original_name\":\"a.json\",\"updated_at\":\"2026-12-17 10:00:00\"," +
           "\"category_id\":4,\"score\":3" + extra + "}";
}

TEST(SharedProfileList, AnswersBecomeRowsWithTheSharersOwnNameAndOddEntriesAreLeftOut) {
    // Five entries go in and three come out. The ids 17 and "18" are taken as digits, while "../x"
    // and an object are no ids and drop their entries. The last entry has a good id, so it stays
    // although its other members have the wrong types.
    const std::optional<std::vector<SharedProfile>> list =
        ParseProfileList("{\"data\":[" + Entry("17", ",\"user\":{\"data\":{\"name\":\"alice\"}}") +
                         "," + Entry("\"18\"") + "," + Entry("\"../x\"") + "," + Entry("{}") + "," +
                         "{\"id\":19,\"name\":5,\"path\":[],\"score\":\"high\"}" + "]}");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3U);
    EXPECT_EQ((*list)[0].id, "17");
    EXPECT_EQ((*list)[0].sharer, "alice");
    EXPECT_EQ((*list)[0].category, 4);
    EXPECT_EQ((*list)[1].id, "18");
    EXPECT_EQ((*list)[2].id, "19");  // wrong types read as empty
    EXPECT_EQ((*list)[2].name, "");
    EXPECT_EQ((*list)[2].score, 0);
    // Text that is not JSON gives no list at all, while JSON without "data" gives an empty one, so
    // a caller can tell a broken answer from one with no profiles.
    EXPECT_FALSE(ParseProfileList("<html>error</html>"));
    EXPECT_TRUE(ParseProfileList("{\"message\":\"x\"}")->empty());

    // A long answer is read whole, not cut into an empty list.
    std::string data;
    for (int i = 0; i < 400; ++i)
        data += (i != 0 ? "," : "") + Entry(std::to_string(1000 + i));
    const auto many = ParseProfileList("{\"data\":[" + data + "]}");
    ASSERT_TRUE(many);
    EXPECT_EQ(many->size(), 400U);
}

TEST(SharedProfileList, OnlyBareNamesWithTheirExtensionsTellAKind) {
    struct Case {
        const char* name;
        SharedKind kind;
    };
    // The extension is matched without regard to case, as m.MAC shows. Either kind of slash, a
    // missing base name or a trailing line break makes the name kOther.
    for (const Case& c :
         {Case{"2026_12_17.json", SharedKind::kGameMode}, Case{"m.MAC", SharedKind::kMacro},
          Case{"l.light", SharedKind::kLight}, Case{"x.exe", SharedKind::kOther},
          Case{"../velmo_gm.json", SharedKind::kOther}, Case{"/etc/x.json", SharedKind::kOther},
          Case{"a\\b.json", SharedKind::kOther}, Case{".json", SharedKind::kOther},
          Case{"", SharedKind::kOther}, Case{"a.json\n", SharedKind::kOther}}) {
        EXPECT_EQ(KindOfFileName(c.name), c.kind) << c.name;
    }
}

TEST(SharedProfileCache, SectionsAreDigitIdsAndArePrunedToTheLastFetch) {
    win::testing_support::TempDir dir;
    const CSessionStore store(dir.path() + "/");
    ASSERT_TRUE(store.Keep("player1", "token"));
    SharedProfile profile;
    profile.id = "17";
    profile.score = 4;
    profile.category = 3;
    profile.name = "line\nbreak";
    profile.sharer = "alice";
    WriteCachedProfile(store.IniPath(), profile);
    // Written as it stands, this id would close its section header and open a [TOKEN] section in
    // the file that holds the real token. The token check at the end of the test covers this.
    profile.id = "18]\n[TOKEN";  // never a section name
    WriteCachedProfile(store.IniPath(), profile);
    profile.id = "20";
    WriteCachedProfile(store.IniPath(), profile);

    const SharedProfile cached = ReadCachedProfile(store.IniPath(), "17");
    EXPECT_EQ(cached.score, 4);
    EXPECT_EQ(cached.category, 3);
    // The line break became a space, so a value cannot start a new line in the INI file.
    EXPECT_EQ(cached.name, "line break");
    EXPECT_EQ(cached.sharer, "alice");
    // An id that was never cached reads as a score of 0. The checks after the prune use this to
    // tell that section 17 is gone.
    EXPECT_EQ(ReadCachedProfile(store.IniPath(), "99").score, 0);

    PruneProfileCache(store.IniPath(), {"20"});
    EXPECT_EQ(ReadCachedProfile(store.IniPath(), "17").score, 0);
    EXPECT_EQ(ReadCachedProfile(store.IniPath(), "20").score, 4);
    EXPECT_EQ(store.ReadToken(), "token");  // the sign-in sections stay
    EXPECT_EQ(store.ReadUserName(), "player1");
}

TEST(SharedProfileSort, EachMenuItemGivesItsOrder) {
    auto ids = [](const std::vector<SortRow>& rows) {
        std::string out;
        for (const SortRow& row : rows)
            out += row.id;
        return out;
    };
    const std::vector<SortRow> grades = {{3, "A"}, {5, "B"}, {3, "C"}};
    // A and C share grade 3. Low first keeps them in their given order (ACB), and high first is
    // that order read backwards, so C comes before A.
    EXPECT_EQ(ids(SortRows(grades, SortOrder::kGradeHighFirst)), "BCA");
    EXPECT_EQ(ids(SortRows(grades, SortOrder::kGradeLowFirst)), "ACB");
    const std::vector<SortRow> times = {{ShareTimeValue("2026-01-02 10:00:00"), "A"},
                                        {ShareTimeValue("2026-03-01 09:00:00"), "B"}};
    EXPECT_EQ(ids(SortRows(times, SortOrder::kNewestFirst)), "BA");
    EXPECT_EQ(ids(SortRows(times, SortOrder::kOldestFirst)), "AB");
    // The digits of the stamp are read as one number, year first, so later times compare greater.
    // All fourteen digits fit a double exactly. Text that is no time gives 0.
    EXPECT_DOUBLE_EQ(ShareTimeValue("2026-12-17 10:01:02"), 20261217100102.0);
    EXPECT_DOUBLE_EQ(ShareTimeValue("soon"), 0);
    EXPECT_TRUE(SortRows({}, SortOrder::kNewestFirst).empty());
    // More rows than any fixed table holds.
    std::vector<SortRow> many;
    // The keys run from 0 to 4, sixty rows each, so the sorted list must start with 4 and end with
    // 0.
    for (int i = 0; i < 300; ++i)
        many.push_back({static_cast<double>(i % 5), std::to_string(i)});
    const std::vector<SortRow> sorted = SortRows(many, SortOrder::kGradeHighFirst);
    ASSERT_EQ(sorted.size(), 300U);
    EXPECT_EQ(sorted.front().key, 4);
    EXPECT_EQ(sorted.back().key, 0);
    EXPECT_EQ(SortOrderOfMenuItem(u"ranking_3"), SortOrder::kNewestFirst);
    EXPECT_FALSE(SortOrderOfMenuItem(u"ranking_5"));
}

}  // namespace
}  // namespace cloud
