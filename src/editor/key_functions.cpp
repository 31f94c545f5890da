// The function tables and the reading of a current code.
#include "editor/key_functions.h"

#include <array>

#include "pages/key_name_table.h"

namespace editor {
namespace {

// clang-format off
constexpr std::array<KeyFunctionRecord, 15> g_KeyFunctionTable = {{
    {0, 16, 1, 0}, {1, 16, 2, 0}, {2, 16, 4, 0}, {3, 16, 16, 0}, {4, 16, 8, 0},  // buttons
    {5, 20, 80, 2}, {6, 32, 0, 0}, {7, 32, 128, 0}, {8, 160, 2, 0}, {9, 160, 0, 0},
    {10, 19, 3, 0}, {11, 19, 1, 0}, {12, 19, 2, 0}, {13, 22, 0, 0}, {14, 35, 0, 0},
}};
// Consumer usages, low byte first.
constexpr std::array<KeyFunctionRecord, 18> g_MultimediaKeyTable = {{
    {15, 48, 0x83, 0x01}, {16, 48, 0xCD, 0x00}, {17, 48, 0xB7, 0x00}, {18, 48, 0xB6, 0x00},
    {19, 48, 0xB5, 0x00}, {20, 48, 0xEA, 0x00}, {21, 48, 0xE9, 0x00}, {22, 48, 0xE2, 0x00},
    {23, 48, 0x23, 0x02}, {24, 48, 0x27, 0x02}, {25, 48, 0x26, 0x02}, {26, 48, 0x24, 0x02},
    {27, 48, 0x25, 0x02}, {28, 48, 0x2A, 0x02}, {29, 48, 0x21, 0x02}, {30, 48, 0x94, 0x01},
    {31, 48, 0x92, 0x01}, {32, 48, 0x8A, 0x01},
}};
// The first column must run on without gaps, because FunctionRecord finds a row by subtracting the
// table's first function number. Here the last column alone tells the rows apart.
constexpr std::array<KeyFunctionRecord, 9> g_OfficeKeyTable = {{
    {33, 34, 0, 0}, {34, 34, 0, 1}, {35, 34, 0, 2}, {36, 34, 0, 3}, {37, 34, 0, 4},
    {38, 34, 0, 5}, {39, 34, 0, 6}, {40, 34, 0, 7}, {41, 34, 0, 8},
}};
// Number 42 lies between the office functions and the type 17 ones, though its type is that of
// functions 8 and 9.
constexpr std::array<KeyFunctionRecord, 1> g_ExtraKeyTable = {{{42, 160, 3, 0}}};
// Both rows share the first parameter; the second, 255 or 1, decides between them.
constexpr std::array<KeyFunctionRecord, 2> g_Type17KeyTable = {{{43, 17, 200, 255}, {44, 17, 200, 1}}};
// clang-format on

template <std::size_t N>
int FindRow(const std::array<KeyFunctionRecord, N>& table, const KeyFunctionRecord& code,
            bool withType) {
    // Gives the row's position in the table, not its function number, so callers add the table's
    // first number. Only g_KeyFunctionTable starts at 0 and needs no addition.
    for (std::size_t i = 0; i < N; ++i) {
        const KeyFunctionRecord& row = table[i];
        if ((!withType || row.byType == code.byType) && row.byParam1 == code.byParam1 &&
            row.byParam2 == code.byParam2)
            return static_cast<int>(i);
    }
    return -1;
}

// The combination box that shows a modifier byte: left and right Ctrl, Shift, Alt share theirs.
int ComKeyOfModifier(int modifier) {
    switch (modifier) {
        case 0:
            return 0;
        case 1:
        case 16:
            return 1;
        case 2:
        case 32:
            return 2;
        case 4:
        case 64:
            return 3;
        case 8:
            return 4;
        default:
            // Several modifiers at once have no box of their own: 3, Ctrl with Shift, ends here.
            return -1;
    }
}

}  // namespace

// Picks the table by testing lower bounds from the highest down. The order matters: function 42
// also meets the office bound and would index past the end of that table if it were not caught
// before.
const KeyFunctionRecord* FunctionRecord(int n) {
    if (n < 0 || n >= kKeyFunctionCount)
        return nullptr;
    if (n >= kFirstType17Function)
        return &g_Type17KeyTable[static_cast<std::size_t>(n - kFirstType17Function)];
    if (n == kExtraFunction)
        return &g_ExtraKeyTable[0];
    if (n >= kFirstOfficeFunction)
        return &g_OfficeKeyTable[static_cast<std::size_t>(n - kFirstOfficeFunction)];
    if (n >= kFirstMultimediaFunction)
        return &g_MultimediaKeyTable[static_cast<std::size_t>(n - kFirstMultimediaFunction)];
    return &g_KeyFunctionTable[static_cast<std::size_t>(n)];
}

// Modifier rows are skipped. A row matches when its code holds the keyboard type above bit 16, a
// zero modifier in bits 8 to 15 and the usage in the low byte; -1 when none does.
int KeyRowOfUsage(win::BYTE usage) {
    for (int i = pages::kModifierRowCount; i < pages::kKeyNameRowCount; ++i) {
        const win::DWORD code = pages::g_KeyNameTable[static_cast<std::size_t>(i)].dwCode;
        if ((code >> 16) == kTypeKeyboard && ((code >> 8) & 0xFF) == 0 && (code & 0xFF) == usage)
            return i;
    }
    return -1;
}

// Starts from a default view and fills in what the code's type tells; an unknown type returns the
// defaults.
KeyPageView ViewForCode(const KeyFunctionRecord& code) {
    KeyPageView view;
    switch (code.byType) {
        case 16:
        case 20:
        case 35:
            // The row position is the function number itself here; a code that matches no row sets
            // -1.
            view.function = FindRow(g_KeyFunctionTable, code, true);
            break;
        case 17:
            if (const int row = FindRow(g_Type17KeyTable, code, true); row >= 0)
                view.function = kFirstType17Function + row;
            break;
        case 19:
            // The DPI functions keep their value in the second parameter.
            for (const KeyFunctionRecord& row : g_KeyFunctionTable) {
                if (row.byType == 19 && row.byParam1 == code.byParam1 &&
                    row.byParam2 == code.byParam2) {
                    view.function = row.wIndex;
                    view.number = code.byParam2;
                }
            }
            break;
        case kTypeDpiShift:
            view.function = kFunctionDpiShift;
            // The value is stored low byte first: parameters 32 and 3 give 3 * 256 + 32 = 800.
            view.number = code.byParam2 * 256 + code.byParam1;
            break;
        case kTypeKeyboard: {
            // Function 7 has to be caught first, since 128 is no modifier of the combination box
            // and falls outside the ranges tested below.
            if (code.byParam1 == 128) {
                view.function = 7;
                break;
            }
            const int comKey = ComKeyOfModifier(code.byParam1);
            if (comKey >= 0) {
                view.function = kFunctionKeyboardKey;
                view.comKey = comKey;
                // May be -1 when the usage has no row in the key name table; the modifier is shown
                // all the same.
                view.keyNameRow = KeyRowOfUsage(code.byParam2);
            } else if ((code.byParam1 >= 1 && code.byParam1 <= 8) ||
                       (code.byParam1 >= 16 && code.byParam1 <= 64)) {
                // Reached by combined modifiers such as 3 or 17, which no single box can show, so
                // the view names the function without a key. Values 9 to 15 and those above 64
                // keep the defaults.
                view.function = kFunctionKeyboardKey;
                view.functionOnly = true;
            }
            break;
        }
        case 34:
            // The case has already fixed the type, so the parameters are enough for the search.
            if (const int row = FindRow(g_OfficeKeyTable, code, false); row >= 0) {
                view.function = kFirstOfficeFunction + row;
                view.functionTab = 2;
            }
            break;
        case 48:
            if (const int row = FindRow(g_MultimediaKeyTable, code, false); row >= 0) {
                view.function = kFirstMultimediaFunction + row;
                view.functionTab = 1;
            }
            break;
        case kTypeSmart:
            if (code.byParam1 == 2) {
                view.function = kFunctionSmartKey;
                view.number = code.byParam2;
            } else if (code.byParam1 == 0) {
                view.function = 9;
            } else if (code.byParam1 == 3) {
                view.function = kExtraFunction;
            }
            break;
        case kTypeMacro:
        case kTypeMacroRepeat:
            view.macro = true;
            view.macroRow = code.byParam1;
            // The second parameter has two meanings: the stop way for kTypeMacro, the repeat count
            // for kTypeMacroRepeat, whose stop way is 4. A repeat code with parameters 2 and 5
            // gives macro row 2, stop way 4, repeat 5.
            view.stopWay = code.byType == kTypeMacro ? code.byParam2 : 4;
            if (code.byType == kTypeMacroRepeat)
                view.repeat = code.byParam2;
            break;
        default:
            break;
    }
    return view;
}

}  // namespace editor
