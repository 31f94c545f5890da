// X key symbols and key codes to virtual keys, set-1 scan codes and message parameters.
#include <gtest/gtest.h>

#include "platform/dui/x11/x11_keys.h"

#include <X11/keysym.h>

namespace dui::x11 {
namespace {

// Checks the keyboard translation with fixed values, so no X server is needed. TranslateKey turns
// a key symbol and a key code into a KeyInfo, KeyMessageParam packs such a KeyInfo into the lParam
// of a key message, and KeysymToChar gives the character a symbol types, or 0.
TEST(X11Keys, SymbolsAndCodesTranslate) {
    struct Case {
        unsigned long sym;
        // For the main block the scan code is the key code less 8: XK_a has 38, which gives 30 or
        // 0x1E.
        unsigned keycode;  // evdev + 8
        win::UINT vk;
        win::UINT scan;
        // Tells apart keys that share a scan code, such as Return and keypad Enter, both 0x1C.
        bool extended;
    };
    const Case cases[] = {
        {XK_a, 38, 'A', 0x1E, false},
        {XK_1, 10, '1', 0x02, false},
        {XK_Escape, 9, 0x1B, 0x01, false},
        {XK_F12, 96, 0x7B, 0x58, false},
        {XK_Control_R, 105, 0x11, 0x1D, true},
        {XK_Control_L, 37, 0x11, 0x1D, false},
        {XK_KP_Enter, 104, 0x0D, 0x1C, true},
        {XK_Return, 36, 0x0D, 0x1C, false},
        {XK_Up, 111, 0x26, 0x48, true},
        {XK_KP_Up, 80, 0x26, 0x48, false},  // keypad 8 without num lock
        {XK_KP_8, 80, 0x68, 0x48, false},
        {XK_Delete, 119, 0x2E, 0x53, true},
        {XK_Num_Lock, 77, 0x90, 0x45, true},
        {XK_Pause, 127, 0x13, 0x45, false},
        {XK_Shift_R, 62, 0x10, 0x36, true},
        {XK_Shift_L, 50, 0x10, 0x2A, false},
        {XK_yen, 132, 0, 0x7D, false},
        {XK_Hangul, 130, 0, 0x72, false},
        {XK_Print, 107, 0x2C, 0x37, true},
        {XK_Super_L, 133, 0x5B, 0x5B, true},
        {XK_KP_Divide, 106, 0x6F, 0x35, true},
        {XK_semicolon, 47, 0xBA, 0x27, false},
        {XK_F13, 191, 0x7C, 0x64, false},
        {XK_F24, 202, 0x87, 0x76, false},
        {XK_VoidSymbol, 3, 0, 0, false},  // below the evdev range
    };
    for (const Case& c : cases) {
        const KeyInfo key = TranslateKey(c.sym, c.keycode);
        EXPECT_EQ(key.vk, c.vk) << std::hex << c.sym;
        EXPECT_EQ(key.scan, c.scan) << std::hex << c.sym;
        EXPECT_EQ(key.extended, c.extended) << std::hex << c.sym;
    }
}

TEST(X11Keys, MessageParametersCarryScanCodeAndTransitions) {
    const KeyInfo up{0x26, 0x48, true};
    // Repeat count 1 is in the low word, scan code 0x48 in bits 16 to 23, and the extended flag is
    // bit 24.
    EXPECT_EQ(static_cast<unsigned long>(KeyMessageParam(up, false, false)), 0x01480001ul);
    // The last argument sets bit 30, key was down before. A release, in the next check, sets bits
    // 30 and 31 by itself.
    EXPECT_EQ(static_cast<unsigned long>(KeyMessageParam(up, false, true)), 0x41480001ul);
    EXPECT_EQ(static_cast<unsigned long>(KeyMessageParam(up, true, false)), 0xC1480001ul);
}

TEST(X11Keys, TypedCharacters) {
    EXPECT_EQ(KeysymToChar(XK_a), U'a');
    EXPECT_EQ(KeysymToChar(XK_udiaeresis), U'\u00FC');
    // Symbols from 0x01000000 up carry the Unicode value directly: the rest is 0x4E2D.
    EXPECT_EQ(KeysymToChar(0x01004E2D), U'\u4E2D');
    EXPECT_EQ(KeysymToChar(XK_BackSpace), 0x08u);
    EXPECT_EQ(KeysymToChar(XK_KP_5), U'5');
    EXPECT_EQ(KeysymToChar(XK_Shift_L), 0u);
    EXPECT_EQ(KeysymToChar(XK_F1), 0u);
}

}  // namespace
}  // namespace dui::x11
