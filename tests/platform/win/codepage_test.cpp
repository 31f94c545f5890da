// UTF-8 / UTF-16 codecs and the Windows-shaped conversion calls.
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "support/param_name.h"

namespace win {
namespace {

// Checks text conversion at two levels: the UTF-8 and UTF-16 codecs themselves, then the calls
// shaped like Windows' MultiByteToWideChar and WideCharToMultiByte for UTF-8, the ANSI code page
// and GBK. Tables feed the decoding and bad-argument tests. Several tests first ask for the size
// with an empty destination and then convert into a buffer of that size. Some buffers start filled
// with # so that untouched units show, and the last error is cleared before a call expected to
// fail, so the code read back belongs to that call.
struct Utf8Case {
    const char* name;
    // A std::string with its own length, because one case has a NUL in the middle.
    std::string utf8;
    std::u16string utf16;
};

class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesExpectedUnits) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// A sequence cut short gives one U+FFFD for the part that was valid so far: E4 B8 before A becomes
// a single one. Bytes that can't start or continue a sequence each give their own, so C0 AF yields
// two and F4 90 80 80 four. The literal before A is split because \xB8A would be read as one
// escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    testing::Values(Utf8Case{"Ascii", "skin\\a.xml", u"skin\\a.xml"},
                    Utf8Case{"TwoAndThreeBytes", "\xC3\xA9\xE4\xB8\xAD", u"\u00E9\u4E2D"},
                    Utf8Case{"FourBytesMakeSurrogatePair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
                    Utf8Case{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                    Utf8Case{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
                    Utf8Case{"TruncatedBeforeAscii",
                             "\xE4\xB8"
                             "A",
                             u"\uFFFDA"},
                    Utf8Case{"TruncatedAtEnd", "A\xF0\x9F\x98", u"A\uFFFD"},
                    Utf8Case{"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"AboveUnicodeRange", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"InvalidLeadByte", "\xFF", u"\uFFFD"}),
    test_support::ParamName());

TEST(Utf16ToUtf8, PairsJoinAndLoneSurrogatesAreReplaced) {
    EXPECT_EQ(Utf16ToUtf8(u"\u4E2D\xD83D\xDE00"), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t{0xD83D}, u'x'}), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', char16_t{0xDE00}}), "x\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t{0xD83D}}), "\xEF\xBF\xBD");
}

TEST(Utf16ToUtf8, RoundTripsEveryPlane) {
    // One, two and three byte characters, then U+FFFF, U+10000 and U+10FFFF: the last value
    // without a surrogate pair and the first and last that need one.
    const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
}

TEST(MultiByteToWideChar, SizeQueryThenConvertIncludesTerminator) {
    const char* text = "\xE4\xB8\xAD\xE6\x96\x87";
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    // Six bytes make two characters, and the length -1 adds the terminator, giving 3.
    ASSERT_EQ(needed, 3);
    std::u16string buf(3, u'#');
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, buf.data(), needed), 3);
    EXPECT_EQ(buf, std::u16string(u"\u4E2D\u6587\0", 3));
}

TEST(MultiByteToWideChar, ExplicitLengthHasNoTerminator) {
    WCHAR buf[4] = {u'#', u'#', u'#', u'#'};
    // Length 2 stops before the c and adds no terminator, so the third unit is still #.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, buf, 4), 2);
    EXPECT_EQ(std::u16string(buf, 4), u"ab##");
}

TEST(MultiByteToWideChar, TooSmallBufferFailsAndWritesNothing) {
    WCHAR buf[2] = {u'#', u'#'};
    SetLastError(0);
    // Three letters and the terminator need 4 units and only 2 are offered. The call fails as a
    // whole rather than leaving a partial result.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, buf, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf, 2), u"##");
}

// One row is one call with a single bad argument. The source and destination are flags, not
// pointers, because the two directions take different character types.
struct BadCall {
    const char* name;
    UINT codePage;
    bool nullSource;
    int srcLen;
    bool nullDest;
    int dstLen;
};

class InvalidParameters : public testing::TestWithParam<BadCall> {};

TEST_P(InvalidParameters, BothDirectionsRefuse) {
    const BadCall& c = GetParam();
    WCHAR wide[8] = {};
    char narrow[8] = {};
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.nullSource ? nullptr : "ab", c.srcLen,
                                  c.nullDest ? nullptr : wide, c.dstLen),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Cleared again so that the second direction can't pass on the error left by the first.
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(c.codePage, 0, c.nullSource ? nullptr : u"ab", c.srcLen,
                                  c.nullDest ? nullptr : narrow, c.dstLen, nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidParameters,
                         testing::Values(BadCall{"UnknownCodePage", 12345, false, -1, false, 8},
                                         BadCall{"NullSource", CP_UTF8, true, -1, false, 8},
                                         BadCall{"ZeroLength", CP_UTF8, false, 0, false, 8},
                                         BadCall{"LengthBelowMinusOne", CP_UTF8, false, -2, false,
                                                 8},
                                         BadCall{"NegativeDestSize", CP_GBK, false, 2, false, -1},
                                         BadCall{"NullDestWithSize", CP_GBK, false, 2, true, 8}),
                         test_support::ParamName());

// CJK characters and the punctuation marks that the JSON writer turns into GBK bytes.
TEST(CodePage936, RoundTripsCjkAndMarks) {
    const std::u16string wide = u"\u4E2D\u6587\u00B7\u2014\u3010\u3011\u3001\u2026\u20AC A";
    const std::string gbk =
        "\xD6\xD0\xCE\xC4\xA1\xA4\xA1\xAA\xA1\xBE\xA1\xBF\xA1\xA2\xA1\xAD\x80 A";

    // With an explicit length the count has no terminator: eight two-byte characters, then the
    // euro sign as the single byte 80, a space and A make 19.
    const int bytes = WideCharToMultiByte(CP_GBK, 0, wide.data(), static_cast<int>(wide.size()),
                                          nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(bytes, static_cast<int>(gbk.size()));
    std::string narrow(static_cast<size_t>(bytes), '\0');
    // Starts as TRUE so that the FALSE expected below proves the call wrote it.
    BOOL usedDef = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_GBK, 0, wide.data(), static_cast<int>(wide.size()),
                                  narrow.data(), bytes, nullptr, &usedDef),
              bytes);
    EXPECT_EQ(narrow, gbk);
    EXPECT_EQ(usedDef, FALSE);

    const int units = MultiByteToWideChar(CP_GBK, 0, gbk.c_str(), -1, nullptr, 0);
    // This time the length is -1, so the terminator counts: 11 units plus 1.
    ASSERT_EQ(units, static_cast<int>(wide.size()) + 1);
    std::u16string back(static_cast<size_t>(units), u'#');
    ASSERT_EQ(MultiByteToWideChar(CP_GBK, 0, gbk.c_str(), -1, back.data(), units), units);
    EXPECT_EQ(back, wide + u'\0');
}

TEST(CodePage936, UnmappableCharactersUseTheDefault) {
    // An emoji (one surrogate pair), a lone surrogate, then plain text.
    const std::u16string wide{char16_t{0xD83D}, char16_t{0xDE00}, u'x', char16_t{0xDC00}, u'y'};
    char buf[16] = {};
    BOOL usedDef = FALSE;
    // The surrogate pair counts as one character and gives one ?, the lone surrogate another, so
    // five units become four bytes.
    ASSERT_EQ(WideCharToMultiByte(CP_GBK, 0, wide.data(), static_cast<int>(wide.size()), buf,
                                  sizeof buf, nullptr, &usedDef),
              4);
    EXPECT_EQ(std::string(buf, 4), "?x?y");
    EXPECT_EQ(usedDef, TRUE);

    // Passes just the pair, with a default of its own and no flag to report to; the single byte is
    // that default.
    ASSERT_EQ(WideCharToMultiByte(CP_GBK, 0, wide.data(), 2, buf, sizeof buf, "*", nullptr), 1);
    EXPECT_EQ(buf[0], '*');
}

TEST(CodePage936, UndecodableBytesBecomeReplacement) {
    // 0xFF is never a lead byte; 0xD6 at the end lacks its trail byte.
    const char bytes[] =
        "a\xFF"
        "b\xD6";
    WCHAR buf[8] = {};
    // The length 4 leaves out the literal's NUL, so D6 really is the last byte and has nothing to
    // pair with. Each of the four bytes gives one unit.
    ASSERT_EQ(MultiByteToWideChar(CP_GBK, 0, bytes, 4, buf, 8), 4);
    EXPECT_EQ(std::u16string(buf, 4), u"a\uFFFDb\uFFFD");
}

TEST(WideCharToMultiByte, Utf8RejectsDefaultCharArgumentsButAcpAcceptsThem) {
    char buf[8] = {};
    BOOL usedDef = TRUE;
    SetLastError(0);
    // The non-null usedDef is what makes the call fail for CP_UTF8.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, buf, 8, nullptr, &usedDef), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // CP_ACP produces UTF-8 bytes here too, yet takes both arguments. Three bytes and the
    // terminator make 4, and the flag goes from TRUE to FALSE.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D", -1, buf, 8, "?", &usedDef), 4);
    EXPECT_STREQ(buf, "\xE4\xB8\xAD");
    EXPECT_EQ(usedDef, FALSE);
}

TEST(WideCharToMultiByte, SizeQueryCountsBytesNotCharacters) {
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xD83D\xDE00", -1, nullptr, 0, nullptr, nullptr),
              5);
    char small[4];
    SetLastError(0);
    // The character itself would fit in 4 bytes, but the terminator makes it 5, so the call fails.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xD83D\xDE00", -1, small, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
}  // namespace win
