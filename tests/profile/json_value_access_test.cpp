// Tolerant accessors: any member type reads as a value and never throws.
#include "profile/json_value_access.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "json_text_support.h"
#include "support/param_name.h"

namespace profile {
namespace {

using testing::Parse;

// Pins down what the tolerant JSON accessors return for members of the wrong type, out of range or
// absent. Each MemberCase gives one JSON value and the result expected from five reads of it, and
// the parameterised test wraps it in an object as member "v". The plain tests cover arrays,
// clamped indexes, access that changes the document, and member names.
struct MemberCase {
    const char* name;
    const char* json;  // the member "v"
    int asInt;
    bool asBool;
    const char* asString;
    std::int64_t asInt64;
    std::uint64_t asUInt64;
    friend void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }
};

class JsonMemberTypeTest : public ::testing::TestWithParam<MemberCase> {};

// Reads the same member five ways. An exception from any of them would fail the case, so nothing
// has to test for throwing separately.
TEST_P(JsonMemberTypeTest, ReadsWithoutThrowing) {
    const MemberCase& c = GetParam();
    const Json::Value object = Parse((std::string("{\"v\": ") + c.json + "}").c_str());
    EXPECT_EQ(JsonGetInt(object, "v"), c.asInt);
    EXPECT_EQ(JsonGetBool(object, "v"), c.asBool);
    EXPECT_EQ(JsonGetString(object, "v"), c.asString);
    EXPECT_EQ(JsonInt64(JsonMember(object, "v")), c.asInt64);
    EXPECT_EQ(JsonUInt64(JsonMember(object, "v")), c.asUInt64);
}

// The rows show the rules: reals lose their fraction toward zero (-2.75 gives -2), numbers out of
// range stop at the nearest limit (5000000000 gives INT_MAX as int, -7 gives 0 as unsigned), and
// any number but zero is true. Strings are not parsed, so "12" reads as 0 and false.
INSTANTIATE_TEST_SUITE_P(
    Types, JsonMemberTypeTest,
    ::testing::Values(
        MemberCase{"True", "true", 1, true, "true", 1, 1},
        MemberCase{"False", "false", 0, false, "false", 0, 0},
        MemberCase{"One", "1", 1, true, "1", 1, 1}, MemberCase{"Five", "5", 5, true, "5", 5, 5},
        MemberCase{"Zero", "0", 0, false, "0", 0, 0},
        MemberCase{"Negative", "-7", -7, true, "-7", -7, 0},
        MemberCase{"Real", "2.75", 2, true, "2.75", 2, 2},
        MemberCase{"NegativeReal", "-2.75", -2, true, "-2.75", -2, 0},
        MemberCase{"Huge", "5000000000", INT_MAX, true, "5000000000", 5000000000, 5000000000},
        MemberCase{"HugeNegative", "-5000000000", INT_MIN, true, "-5000000000", -5000000000, 0},
        MemberCase{"Largest64", "18446744073709551615", INT_MAX, true, "18446744073709551615",
                   INT64_MAX, UINT64_MAX},
        MemberCase{"HugeReal", "1e300", INT_MAX, true, "1.0000000000000001e+300", INT64_MAX,
                   UINT64_MAX},
        MemberCase{"HugeNegativeReal", "-1e300", INT_MIN, true, "-1.0000000000000001e+300",
                   INT64_MIN, 0},
        MemberCase{"Null", "null", 0, false, "", 0, 0},
        MemberCase{"String", "\"12\"", 0, false, "12", 0, 0},
        MemberCase{"Array", "[1]", 0, false, "", 0, 0},
        MemberCase{"Object", "{\"a\": 1}", 0, false, "", 0, 0}),
    test_support::ParamName());

// Asking an array for a key, a string for an index, or an array for the position just past its end
// all give null, and null reads on as 0 or "". That is what lets calls be nested without checks:
// element 0 is the number 1, so its member "a" reads as 0.
TEST(JsonAccessTest, MissingMembersAndWrongContainersReadAsNothing) {
    const Json::Value array = Parse("[1, {\"a\": 2}]");
    const Json::Value text = Parse("\"x\"");
    EXPECT_TRUE(JsonMember(array, "a").isNull());
    EXPECT_TRUE(JsonMember(text, "a").isNull());
    EXPECT_TRUE(JsonAt(text, 0).isNull());
    EXPECT_TRUE(JsonAt(array, 2).isNull());
    EXPECT_EQ(JsonGetInt(JsonAt(array, 1), "a"), 2);
    EXPECT_EQ(JsonGetInt(JsonAt(array, 0), "a"), 0);
    EXPECT_EQ(JsonSize(text), 0u);
    EXPECT_EQ(JsonSize(array), 2u);
    EXPECT_EQ(JsonGetString(array, "a"), "");
}

// The last argument is the table's size, so 4 allows 0 to 3: -3 becomes 0 and 9 becomes 3. A
// string or a missing member gives 0. Bytes are held to 0 to 255 in the same way.
TEST(JsonAccessTest, IndexesAreClampedIntoTheirTable) {
    const Json::Value object = Parse("{\"low\": -3, \"high\": 9, \"ok\": 2, \"text\": \"7\"}");
    EXPECT_EQ(JsonGetIndex(object, "low", 4), 0);
    EXPECT_EQ(JsonGetIndex(object, "high", 4), 3);
    EXPECT_EQ(JsonGetIndex(object, "ok", 4), 2);
    EXPECT_EQ(JsonGetIndex(object, "text", 4), 0);
    EXPECT_EQ(JsonGetIndex(object, "missing", 4), 0);
    EXPECT_EQ(JsonGetByte(Parse("{\"c\": 300}"), "c"), 255);
    EXPECT_EQ(JsonGetByte(Parse("{\"c\": -1}"), "c"), 0);
}

TEST(JsonAccessTest, MutableAccessReplacesWrongTypes) {
    Json::Value value = Parse("{\"Device\": \"oops\", \"List\": {\"a\": 1}}");
    // The string under "Device" gives way to an array, and writing index 2 makes it 3 long with
    // null in the gaps.
    JsonMutableAt(JsonMutableMember(value, "Device"), 2) = 7;
    JsonMutableAt(JsonMutableMember(value, "List"), 0) = 1;
    EXPECT_EQ(value["Device"].size(), 3u);
    EXPECT_TRUE(value["Device"][0].isNull());
    EXPECT_EQ(value["Device"][2].asInt(), 7);
    EXPECT_TRUE(value["List"].isArray());

    // The number 5 is discarded and the value becomes an object, so a caller must not use these
    // functions where the old value still matters.
    Json::Value scalar(5);
    JsonMutableMember(scalar, "a") = 1;
    EXPECT_EQ(scalar["a"].asInt(), 1);

    Json::Value list = Parse("{\"a\": 1}");
    // The first append replaces the object with an array, dropping "a"; the second finds an array
    // and adds to it, which gives [2, 3].
    JsonAppend(list, 2);
    JsonAppend(list, 3);
    EXPECT_EQ(list, Parse("[2, 3]"));
}

// Names are expected in sorted order, not in the order of the text. The array holding "a" checks
// that elements are not mistaken for names.
TEST(JsonAccessTest, MemberNamesOnlyOfObjects) {
    EXPECT_EQ(JsonMemberNames(Parse("{\"b\": 1, \"a\": [2]}")),
              (std::vector<std::string>{"a", "b"}));
    for (const char* other : {"[\"a\"]", "\"a\"", "3", "null"}) {
        EXPECT_TRUE(JsonMemberNames(Parse(other)).empty()) << other;
    }
}

}  // namespace
}  // namespace profile
