// The functions a key can be given on the key page: the assignment code's three bytes, the five
// tables behind the options "check_function_" 0 to 44, and what the page shows for a code.
#pragma once

#include "platform/win/types.h"

namespace editor {

// One function: its option number and its code's bytes (type, first, second parameter).
struct KeyFunctionRecord {
    win::WORD wIndex = 0;
    win::BYTE byType = 0;
    win::BYTE byParam1 = 0;
    win::BYTE byParam2 = 0;

    [[nodiscard]] bool SameCode(const KeyFunctionRecord& other) const {
        return byType == other.byType && byParam1 == other.byParam1 && byParam2 == other.byParam2;
    }
    // The profile's "Assignment" integer.
    [[nodiscard]] int Code() const { return byType << 16 | byParam1 << 8 | byParam2; }
    static KeyFunctionRecord FromCode(int code, win::WORD index = 0) {
        return {index, static_cast<win::BYTE>(code >> 16), static_cast<win::BYTE>(code >> 8),
                static_cast<win::BYTE>(code)};
    }
};

constexpr int kKeyFunctionCount = 45;
// Options with a meaning of their own beyond their table row.
constexpr int kFunctionKeyboardKey = 6;
constexpr int kFunctionSmartKey = 8;
constexpr int kFunctionDpiShift = 13;
constexpr int kFirstMultimediaFunction = 15;
constexpr int kFirstOfficeFunction = 33;
constexpr int kExtraFunction = 42;
constexpr int kFirstType17Function = 43;
// Combination boxes 1 to 4 stand for these modifier bits (left Ctrl, Shift, Alt, Windows).
constexpr int kComKeyCount = 5;

// The assignment types.
constexpr win::BYTE kTypeKeyboard = 32;
constexpr win::BYTE kTypeDpiShift = 22;
constexpr win::BYTE kTypeMacro = 112;
constexpr win::BYTE kTypeMacroRepeat = 113;
constexpr win::BYTE kTypeSmart = 160;

// The fixed code of option N (0 to 44); the keyboard key, smart key and DPI shift options give
// their table row, whose parameters the page fills in. Null past the last option.
[[nodiscard]] const KeyFunctionRecord* FunctionRecord(int n);

// Ranges where the user types them.
constexpr int kSmartCountMin = 1;
constexpr int kSmartCountMax = 255;
constexpr int kDpiShiftMin = 50;  // the edit takes up to 6500; a shift below 50 becomes 50
constexpr int kDpiShiftMax = 6500;
constexpr int kRepeatMin = 1;
constexpr int kRepeatMax = 255;

// What the key page shows for a current code.
struct KeyPageView {
    int function = -1;          // option selected with its notification; -1 none
    bool functionOnly = false;  // option 6 without a modifier box or key name
    int comKey = -1;            // combination box selected after option 6
    int keyNameRow = -1;        // key name table row shown in "com_kbNormalkey_edit"
    int number = -1;            // text of the smart-key or DPI edit, -1 none
    int functionTab = -1;       // page of "device_keyfuntion_select" (1 multimedia, 2 office)
    bool macro = false;         // the macro page, with:
    int macroRow = 0;
    int stopWay = 0;
    int repeat = -1;  // repeat count, -1 none
};
[[nodiscard]] KeyPageView ViewForCode(const KeyFunctionRecord& code);

// The key name table row (from 8 on) of a plain key usage; -1 when none.
[[nodiscard]] int KeyRowOfUsage(win::BYTE usage);

}  // namespace editor
