// Text conversions and control-name helpers.
#include "profile/text_conversion.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <cstring>

namespace profile {
namespace {

// Checks the text helpers against fixed inputs: splitting a control name into prefix and number,
// printing a DWORD as hex, converting between UTF-8, UTF-16 and byte buffers, and deleting a
// character in place. The two case tables feed parameterized tests, where a row carries both its
// input and the expected result, and PrintTo shows the row's label in failure messages. The
// remaining tests call the helpers directly, null input included.
struct SplitCase {
    const char* name;
    std::u16string control;
    bool ok;
    std::u16string prefix;
    int index;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitNameIndexTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitNameIndexTest, SplitsAtTheLastUnderscore) {
    const SplitCase& c = GetParam();
    // These start values show that a failed split leaves both outputs alone: "abc" has no
    // underscore, so its row expects "untouched" and -42 back.
    std::u16string prefix = u"untouched";
    int index = -42;
    EXPECT_EQ(SplitNameIndex(c.control, prefix, index), c.ok);
    EXPECT_EQ(prefix, c.prefix);
    EXPECT_EQ(index, c.index);
}

// The prefix keeps its underscore, and the number is read up to the first non-digit: "key_7a"
// gives 7, "a_b_x" gives 0. A number too large for int is held at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Names, SplitNameIndexTest,
    ::testing::Values(SplitCase{"Family", u"light_name_check_12", true, u"light_name_check_", 12},
                      SplitCase{"NoDigits", u"abc_", true, u"abc_", 0},
                      SplitCase{"LetterAfter", u"a_b_x", true, u"a_b_", 0},
                      SplitCase{"DigitsThenText", u"key_7a", true, u"key_", 7},
                      SplitCase{"Overflow", u"key_99999999999", true, u"key_", INT_MAX},
                      SplitCase{"NoUnderscore", u"abc", false, u"untouched", -42}),
    test_support::ParamName());

struct HexCase {
    win::DWORD value;
    const char* text;
    friend void PrintTo(const HexCase& c, std::ostream* os) { *os << c.text; }
};

class UIntToHexTextTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(UIntToHexTextTest, EightUpperCaseDigits) {
    EXPECT_EQ(UIntToHexText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, UIntToHexTextTest,
                         ::testing::Values(HexCase{0, "00000000"}, HexCase{255, "000000FF"},
                                           HexCase{0xFF0099FF, "FF0099FF"},
                                           HexCase{0xFFFFFFFF, "FFFFFFFF"},
                                           HexCase{0x0A0B0C0D, "0A0B0C0D"}),
                         [](const auto& tested) { return std::string(tested.param.text); });

TEST(TextConversionTest, Utf8AndUtf16RoundTrip) {
    // The emoji takes four bytes in UTF-8 and a surrogate pair in UTF-16, so the round trip also
    // covers characters outside the basic plane.
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 abc";
    const std::u16string wide = Utf8ToDuiString(utf8);
    EXPECT_EQ(wide, u"中文 😀 abc");
    EXPECT_EQ(WideToUtf8(wide.c_str()), utf8);
    EXPECT_EQ(Utf8ToCString(utf8.c_str()), wide);
    EXPECT_EQ(Utf8ToCString(nullptr), u"");
    EXPECT_EQ(WideToUtf8(static_cast<const win::WCHAR*>(nullptr)), "");
}

TEST(TextConversionTest, CodePageBuffersAreSizedAndTerminated) {
    EXPECT_EQ(WideToAnsi(nullptr), nullptr);
    const auto ansi = WideToAnsi(u"é1");
    ASSERT_NE(ansi, nullptr);
    // The expected text is two literals because a hex escape takes every hex digit that follows
    // it; written as one, the "1" would become part of \xA9.
    EXPECT_STREQ(ansi.get(),
                 "\xC3\xA9"
                 "1");
    // The text converts to three bytes, so indexes 3 and 4 are the two extra zeros and index 4 is
    // the last one that may be read.
    EXPECT_EQ(ansi[4], 0);  // converted length + 2 bytes, zero-filled
    const auto oem = CStringToOem(u"");
    ASSERT_NE(oem, nullptr);
    EXPECT_EQ(oem[0], 0);
    EXPECT_STREQ(CStringToOem(u"ab").get(), "ab");
}

TEST(TextConversionTest, RemoveCharClosesGaps) {
    char text[] = "a,b,,c,";
    RemoveChar(text, ',');
    EXPECT_STREQ(text, "abc");
    RemoveChar(nullptr, ',');
}

}  // namespace
}  // namespace profile
