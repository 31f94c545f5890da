// Backslash paths become Linux paths at the file boundary.
#include "platform/win/path.h"

#include <gtest/gtest.h>

namespace win {
namespace {

// Table-driven checks that ToNativePath turns each backslash into a slash and leaves other
// characters alone, including a trailing separator, mixed separators and empty input, plus one
// check of its UTF-16 overload.
struct PathCase {
    std::string_view in;
    std::string_view out;
};

class ToNativePathTable : public testing::TestWithParam<PathCase> {};

TEST_P(ToNativePathTable, ConvertsSeparatorsOnly) {
    EXPECT_EQ(ToNativePath(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToNativePathTable,
    testing::Values(PathCase{"skin\\XML\\a.xml", "skin/XML/a.xml"},
                    PathCase{"DoRirudu_R57\\", "DoRirudu_R57/"},
                    PathCase{"/home/u/.local/share\\DoRirudu_R57\\Mouse.json",
                             "/home/u/.local/share/DoRirudu_R57/Mouse.json"},
                    PathCase{"XML\\CustomControlXML\\QU7.xml", "XML/CustomControlXML/QU7.xml"},
                    PathCase{"already/native", "already/native"}, PathCase{"", ""}));

TEST(ToNativePath, Utf16FormGivesUtf8) {
    // The two characters take three bytes each in UTF-8: U+5B57 becomes E5 AD 97 and U+4F53
    // becomes E4 BD 93.
    EXPECT_EQ(ToNativePath(u"Font\\\u5B57\u4F53.ttf"), "Font/\xE5\xAD\x97\xE4\xBD\x93.ttf");
}

}  // namespace
}  // namespace win
