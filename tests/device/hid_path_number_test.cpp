// Interface and collection numbers read from device paths.
#include "device/hid_path_number.h"

#include <gtest/gtest.h>

namespace device {
namespace {

// Looks up a marker in a device path with HidPathHexNumber and compares the hexadecimal number
// after it, once for the interface and once for the collection. A missing marker, or one without
// digits, gives 0.
struct NumberCase {
    const char16_t* path;
    win::ULONG interfaceNumber;
    win::ULONG collection;
};

class HidPathNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(HidPathNumberTest, ReadsBothNumbers) {
    EXPECT_EQ(HidPathHexNumber(GetParam().path, "&mi_"), GetParam().interfaceNumber);
    EXPECT_EQ(HidPathHexNumber(GetParam().path, "&col"), GetParam().collection);
}

// Letter case does not matter: MI_0a gives 10 and COL0B gives 11. A 0x prefix is skipped, and of
// the digits 123456789 the first eight count, which fill 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Paths, HidPathNumberTest,
    ::testing::Values(NumberCase{u"\\\\?\\hid#vid_3938&pid_1168&mi_01&col04#x#{g}", 1, 4},
                      NumberCase{u"\\\\?\\HID#VID_3938&PID_1168&MI_0a&COL0B#x#{g}", 10, 11},
                      NumberCase{u"\\\\?\\hid#vid_3938&pid_1168#x#{g}", 0, 0},
                      NumberCase{u"\\\\?\\hid#vid_3938&pid_1168&mi_zz&col#x", 0, 0},
                      NumberCase{u"&mi_0x1F&col123456789", 0x1F, 0x12345678}));

}  // namespace
}  // namespace device
