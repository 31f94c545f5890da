// CDuiString: the printf conventions of the original platform and the string operations.
#include <gtest/gtest.h>

#include "platform/dui/dui_string.h"

namespace dui {
namespace {

// Pins down the exact results of CDuiString formatting, searching, slicing, replacing and case
// folding. Formatting follows the Windows wide-character rules, where %s is a UTF-16 argument and
// %S a narrow one. The remaining tests concentrate on indexes past the end, empty input and
// letters outside ASCII.
TEST(DuiStringFormat, PercentSTakesUtf16AndPercentCapitalSTakesUtf8) {
    CDuiString s;
    // The two UTF-8 bytes c3 a9 become one UTF-16 unit. A width pads on the left, or on the right
    // with a minus, and a precision of 2 cuts "long" to "lo".
    s.Format(u"%s_%d|%S|%-4s|%3s|%.2s", u"light", 7, "caf\xc3\xa9", u"ab", u"x", u"long");
    EXPECT_EQ(s, CDuiString(u"light_7|caf\u00e9|ab  |  x|lo"));
}

TEST(DuiStringFormat, NumbersCharactersAndLiteralPercent) {
    // 4000000000 does not fit a signed 32-bit integer, so %u must read it unsigned. 2.25 lies
    // exactly between 2.2 and 2.3 and is expected as 2.2.
    const CDuiString s = FormatString(u"%05d %x %X %u %lld %I64d %.1f %c 100%%", 42, 255, 255,
                                      4000000000u, -5LL, 123456789012LL, 2.25, u'\u4e2d');
    EXPECT_EQ(s, CDuiString(u"00042 ff FF 4000000000 -5 123456789012 2.2 \u4e2d 100%"));
}

TEST(DuiStringFormat, ImageStringsAsTheApplicationBuildsThem) {
    CDuiString s;
    s.Format(u"file='%s' source='%d,%d,%d,%d'", u"a/b.png", 0, 10, 20, 30);
    EXPECT_EQ(s, CDuiString(u"file='a/b.png' source='0,10,20,30'"));
    EXPECT_EQ(FormatString(u"%s", static_cast<const WCHAR*>(nullptr)), CDuiString(u"(null)"));
    // A dangling '%' at the end is kept as written.
    EXPECT_EQ(FormatString(u"50%"), CDuiString(u"50%"));
}

TEST(DuiString, SearchSliceAndReplace) {
    CDuiString s(u"skin\\XML\\main.xml");
    EXPECT_EQ(s.Find(u'\\'), 4);
    EXPECT_EQ(s.ReverseFind(u'\\'), 8);
    EXPECT_EQ(s.Find(u"XML"), 5);
    EXPECT_EQ(s.Find(u"nothing"), -1);
    // A start index past the end finds nothing.
    EXPECT_EQ(s.Find(u'x', 99), -1);
    EXPECT_EQ(s.Left(4), CDuiString(u"skin"));
    EXPECT_EQ(s.Mid(9), CDuiString(u"main.xml"));
    EXPECT_EQ(s.Mid(9, 4), CDuiString(u"main"));
    EXPECT_EQ(s.Mid(100), CDuiString());
    EXPECT_EQ(s.Right(3), CDuiString(u"xml"));
    EXPECT_EQ(s.Right(100), s);
    EXPECT_EQ(s.Replace(u"\\", u"/"), 2);
    EXPECT_EQ(s, CDuiString(u"skin/XML/main.xml"));
    // An empty search text replaces nothing.
    EXPECT_EQ(s.Replace(u"", u"x"), 0);
    EXPECT_EQ(s.GetAt(-1), 0);
}

TEST(DuiString, CaseFoldsAsciiOnly) {
    EXPECT_EQ(CDuiString(u"OkBtn").CompareNoCase(u"okbtn"), 0);
    // This holds only with folding, since an unfolded 'a' sorts after 'B'.
    EXPECT_LT(CDuiString(u"a").CompareNoCase(u"B"), 0);
    EXPECT_NE(CDuiString(u"\u00c4").CompareNoCase(u"\u00e4"), 0);
    CDuiString s(u"MiXeD");
    s.MakeLower();
    EXPECT_EQ(s, CDuiString(u"mixed"));
    s.MakeUpper();
    EXPECT_EQ(s, CDuiString(u"MIXED"));
    EXPECT_EQ(CDuiString(u"a") + u"b" + CDuiString(u"c"), CDuiString(u"abc"));
}

}  // namespace
}  // namespace dui
