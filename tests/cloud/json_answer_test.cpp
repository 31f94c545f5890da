// Answers of a hostile service read as "unparsed" or as members cut to size, never as a throw.
#include "cloud/json_answer.h"

#include <gtest/gtest.h>

#include "cloud/shared_profile.h"
#include "profile/json_value_access.h"

namespace cloud {
namespace {

// Puts depth brackets on each side of inner: Nested(2) is [[1]]. The second argument places
// another value, such as a quoted text, at the bottom.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonAnswer, TextsThatAreNotJsonOrNestTooDeepReadAsUnparsed) {
    struct Case {
        const char* what;
        std::string text;
        bool parsed;
    };
    // The two bracket cases of 900 and 1000 enclose the depth limit, so a parser setting moved
    // past either one fails here. A bare number is a complete JSON text and counts as parsed,
    // though it has no members.
    const Case cases[] = {
        {"empty", "", false},
        {"html", "<html>502</html>", false},
        {"cut", "{\"access_token\":\"ab", false},
        {"nested 1,000 deep", Nested(1000), false},
        {"nested 100,000 deep", Nested(100000), false},
        {"objects nested deep", std::string(3000, '{'), false},
        {"nested within the limit", Nested(900), true},
        {"a scalar", "17", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAnswer(c.text).has_value(), c.parsed) << c.what;
    // A sign-in answer of 2,002 bytes that nests 1,000 levels gives no token.
    EXPECT_EQ(TokenOf(ParseAnswer("{\"access_token\":" + Nested(1000, "\"t\"") + "}")), "");
}

TEST(JsonAnswer, MembersOfTheWrongTypeReadAsEmptyAndLongTextsAreCut) {
    // Only name holds a text; the other members are an array, an object and numbers.
    const std::optional<Json::Value> answer =
        ParseAnswer(R"({"message":["x"],"email":{"a":1},"path":5,"name":"Ünïcödé name","id":12})");
    ASSERT_TRUE(answer);
    EXPECT_EQ(TextMember(answer, "message"), "");
    EXPECT_EQ(TextMember(answer, "email"), "");
    EXPECT_EQ(TextMember(answer, "path"), "");
    EXPECT_EQ(TextMember(answer, "missing"), "");
    // An array at the root has no named members, and asking for one must give an empty text
    // instead of a throw.
    EXPECT_EQ(TextMember(ParseAnswer("[1,2]"), "message"), "");
    // Cut by characters, never inside one; broken UTF-8 is bounded in bytes all the same.
    EXPECT_EQ(TextMember(answer, "name", 3), "Ünï");
    // Stray continuation bytes form no characters to count, so the bound is four bytes, the
    // longest UTF-8 sequence, for each allowed character: 3 give 12 and, below, 2 give 8.
    EXPECT_EQ(CutText(std::string(1000, '\xAF'), 3).size(), 12U);
    EXPECT_EQ(CutText("A" + std::string(1000, '\xBF'), 2).size(), 8U);
    // A number is accepted here and turned into text, unlike in TextMember; an object still reads
    // as empty.
    EXPECT_EQ(TextOrNumber(profile::JsonMember(*answer, "id")), "12");
    EXPECT_EQ(TextOrNumber(profile::JsonMember(*answer, "email")), "");
}

TEST(JsonAnswer, AHugeAnswerKeepsOnlyWhatARowCanShowAndRefusesWhatCannotBeCut) {
    const std::string huge(3'000'000, 'n');
    // One valid row whose texts are each about 3 MB, so what is tested is the size of the members
    // and not the parsing.
    const std::string list = "{\"data\":[{\"id\":7,\"name\":\"" + huge +
                             "\",\"path\":\"https://h/" + huge + "\",\"original_name\":\"" + huge +
                             ".json\",\"updated_at\":\"" + huge + "\",\"user\":{\"name\":\"" +
                             huge + "\"}}]}";
    const std::optional<std::vector<SharedProfile>> rows = ParseProfileList(list);
    ASSERT_TRUE(rows);
    // Oversized members do not cost the row itself; it stays in the list with shortened or empty
    // fields.
    ASSERT_EQ(rows->size(), 1U);
    EXPECT_LE((*rows)[0].name.size(), 128U);
    EXPECT_LE((*rows)[0].sharer.size(), 64U);
    EXPECT_LE((*rows)[0].time.size(), 32U);
    EXPECT_EQ((*rows)[0].url, "");  // a cut address would lead elsewhere
    EXPECT_EQ((*rows)[0].fileName, "");
    // A token is refused whole when too long, since a shortened one would not match what the
    // service issued.
    EXPECT_EQ(TokenOf(ParseAnswer("{\"access_token\":\"" + std::string(9000, 't') + "\"}")), "");
    EXPECT_EQ(TokenOf(ParseAnswer("{\"access_token\":\"abc.def\"}")), "abc.def");
}

}  // namespace
}  // namespace cloud
