// The scan table against the X server's key codes: every named key, pressed on a PC keyboard,
// reports the scan code and extended flag of its own row, and no two rows share a report.
#include "editor/key_scan_table.h"

#include <gtest/gtest.h>

#include "platform/dui/x11/x11_keys.h"

namespace editor {
namespace {

// The evdev code of each row's key (the X key code is 8 more).
// clang-format off
constexpr unsigned kEvdevOfRow[kKeyScanRowCount] = {
    29, 42, 56, 125, 97, 54, 100, 126,                          // modifiers
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49,     // A - N
    24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,             // O - Z
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11,                             // 1 - 0
    28, 1, 14, 15, 57, 12, 13, 26, 27, 43, 39, 40, 41, 51, 52, 53, 58,
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88,             // F1 - F12
    99, 70, 119, 110, 102, 104, 111, 107, 109, 106, 105, 108, 103,
    69, 98, 55, 74, 78, 96,                                     // Num Lock, keypad operators
    79, 80, 81, 75, 76, 77, 71, 72, 73, 82, 83,                 // keypad digits and point
    127, 86, 89, 124, 121, 94, 92, 93, 123, 122,                // App, ISO, JIS, Korean keys
};
// clang-format on

TEST(KeyScanTable, EveryRowIsWhatItsKeyReports) {
    for (int row = 0; row < kKeyScanRowCount; ++row) {
        const auto& expected = g_KeyScanTable[static_cast<std::size_t>(row)];
        const dui::x11::KeyInfo key = dui::x11::TranslateKey(0, kEvdevOfRow[row] + 8);
        EXPECT_EQ(key.scan, expected.byScanCode) << "row " << row;
        EXPECT_EQ(key.extended, expected.byExtended != 0) << "row " << row;
        // The lookup finds the row itself: twins differ by the extended flag.
        EXPECT_EQ(FindKeyScanRow(key.scan, key.extended), row) << "row " << row;
    }
}

TEST(KeyScanTable, LookupFromTheFirstPlainKeySkipsTheModifiers) {
    // Left Ctrl and Enter's keypad twin.
    EXPECT_EQ(FindKeyScanRow(0x1D, false, kFirstPlainKeyRow), -1);
    EXPECT_EQ(FindKeyScanRow(0x1C, true, kFirstPlainKeyRow), 91);
    EXPECT_EQ(FindKeyScanRow(0x45, false), 75);  // Pause
    EXPECT_EQ(FindKeyScanRow(0x45, true), 86);   // Num Lock
    EXPECT_EQ(FindKeyScanRow(0x64, false), -1);  // F13: no row
}

}  // namespace
}  // namespace editor
