// Parsing of the numbers in a HID device path.
#include <gtest/gtest.h>

#include "device/device_path_parse.h"
#include "support/param_name.h"

namespace device {
namespace {

struct PathCase {
    const char* name;
    std::u16string_view path;
    win::WORD vid, pid, interface, collection;
};

const PathCase kPathCases[] = {
    {"Command", u"\\\\?\\hid#vid_3938&pid_1168&mi_01&col04#7&1f2e&0&0003#{4d1e55b2-f16f-11cf}",
     0x3938, 0x1168, 1, 4},
    {"UpperCase", u"\\\\?\\HID#VID_450C&PID_6666&MI_01&COL03#7&1F2E&0&0002#{4D1E55B2}", 0x450C,
     0x6666, 1, 3},
    {"NoCollection", u"\\\\?\\hid#vid_0c76&pid_1630&mi_03#8&2a&0&0000#{4d1e}", 0x0C76, 0x1630, 3,
     0},
    {"NothingAtAll", u"/dev/hidraw0", 0, 0, 0, 0},
    {"NoDigitAfterKey", u"vid_x&pid_&mi_g1&col", 0, 0, 0, 0},
    // At most eight digits are read, then the low 16 bits kept.
    {"OverlongNumberKeepsLow16Bits", u"vid_123456&pid_fffff1168", 0x3456, 0xF116, 0, 0},
    {"FirstOccurrenceWins", u"vid_0001&vid_0002&col1&col2", 0x0001, 0, 0, 1},
    // A view that ends inside the path: nothing past its end is read.
    {"ViewEndsInsideNumber", std::u16string_view(u"vid_1234&pid_5678", 6), 0x12, 0, 0, 0},
    {"ViewEndsInsideKey", std::u16string_view(u"mi_01&col04", 9), 0, 0, 0, 0},
};

class ParsePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ParsePath, GivesTheFourNumbers) {
    const PathCase& c = GetParam();
    EXPECT_EQ(ParsePathVid(c.path), c.vid);
    EXPECT_EQ(ParsePathPid(c.path), c.pid);
    EXPECT_EQ(ParsePathInterface(c.path), c.interface);
    EXPECT_EQ(ParsePathCollection(c.path), c.collection);
}

INSTANTIATE_TEST_SUITE_P(Paths, ParsePath, ::testing::ValuesIn(kPathCases),
                         test_support::ParamName());

}  // namespace
}  // namespace device
