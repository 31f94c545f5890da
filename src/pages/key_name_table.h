// g_KeyNameTable: one row per named key: its virtual key (0 for none; 0x101 numeric-pad Enter and
// 0x103-0x105 power, sleep and wake-up lie outside the virtual-key range), its key code and the
// language key of its name.
#pragma once

#include <array>

#include "platform/win/types.h"

namespace pages {

// Ties three views of a key together in one constant table: the virtual key, the packed code used
// in assignments and the language key of the name. The rows run in blocks by code type: 0-112 have
// type 0x20, 113-130 type 0x30, 131-133 type 0x40, 134-138 type 0xD0 and 139-140 type 0xA0. Within
// these blocks the rows are sorted neither by virtual key nor by code, so a lookup has to scan
// rather than use a binary search. Each row is filled by position, so the order of the fields must
// match the order of the values in the braces.
struct KeyNameRow {
    // Not a unique key: rows 134-140 all hold 0 and rows 106, 109, 110 and 112 all hold 0xFF, so a
    // search by either value stops at the first such row whichever key was meant. Code that looks
    // up a pressed key should therefore treat 0 as no match. The field needs 16 bits because a
    // byte would cut 0x101 to 0x01. That value keeps the two Enter keys apart: row 44 has 0x0D
    // with code 0x200028, row 91 has 0x101 with code 0x200058.
    win::WORD wVirtualKey;
    // Unique within this table, so a search by code finds at most one row. For example, 0x200004
    // (row 8) splits into type 0x20, p1 0x00 and p2 0x04, while 0x201000 (row 4) has p1 0x10 and
    // p2 0x00: modifiers are told by a bit in p1, the other type 0x20 keys by p2 alone. The codes
    // of rows 113-133 also occur in g_MediaFunctionNames and g_SystemFunctionNames, mostly under
    // other names, so the name found for such a code depends on which list is searched first.
    win::DWORD dwCode;  // type, p1, p2 packed as in "Assignment"
    // A lookup key and not the text to show, so its spelling, spaces and punctuation are part of
    // the match; tidying a name here alone would cut it off from its translation. It points to a
    // string literal, which lives as long as the program and is never freed.
    const char16_t* pszName;
};

// Must grow with the table: a row too many does not compile, but a row too few compiles and leaves
// a zeroed row with a null name at the end. The last row is 140, so the count is 141. New rows
// belong after row 7, because rows 0-7 are tied to their bit by position: row r has p1 equal to 1
// << r, as in row 5, where 1 << 5 = 0x20 gives code 0x202000. A row put in the middle also shifts
// the numbers noted beside the later rows.
constexpr int kKeyNameRowCount = 141;
// Rows 0-7 are the modifiers, in the order of their bits in p1 (left Ctrl 0x01 .. right Win 0x80).
constexpr int kModifierRowCount = 8;

// clang-format off
inline constexpr std::array<KeyNameRow, kKeyNameRowCount> g_KeyNameTable = {{
    {0xA2, 0x200100, u"keyboard_key_LCtrl"},  // 0
    {0xA0, 0x200200, u"keyboard_key_LShift"},  // 1
    {0xA4, 0x200400, u"keyboard_key_LAlt"},  // 2
    {0x5B, 0x200800, u"keyboard_key_LWin"},  // 3
    {0xA3, 0x201000, u"keyboard_key_RCtrl"},  // 4
    {0xA1, 0x202000, u"keyboard_key_RShift"},  // 5
    {0xA5, 0x204000, u"keyboard_key_RAlt"},  // 6
    {0x5C, 0x208000, u"keyboard_key_RWin"},  // 7
    {0x41, 0x200004, u"keyboard_key_A"},  // 8
    {0x42, 0x200005, u"keyboard_key_B"},  // 9
    {0x43, 0x200006, u"keyboard_key_C"},  // 10
    {0x44, 0x200007, u"keyboard_key_D"},  // 11
    {0x45, 0x200008, u"keyboard_key_E"},  // 12
    {0x46, 0x200009, u"keyboard_key_F"},  // 13
    {0x47, 0x20000A, u"keyboard_key_G"},  // 14
    {0x48, 0x20000B, u"keyboard_key_H"},  // 15
    {0x49, 0x20000C, u"keyboard_key_I"},  // 16
    {0x4A, 0x20000D, u"keyboard_key_J"},  // 17
    {0x4B, 0x20000E, u"keyboard_key_K"},  // 18
    {0x4C, 0x20000F, u"keyboard_key_L"},  // 19
    {0x4D, 0x200010, u"keyboard_key_M"},  // 20
    {0x4E, 0x200011, u"keyboard_key_N"},  // 21
    {0x4F, 0x200012, u"keyboard_key_O"},  // 22
    {0x50, 0x200013, u"keyboard_key_P"},  // 23
    {0x51, 0x200014, u"keyboard_key_Q"},  // 24
    {0x52, 0x200015, u"keyboard_key_R"},  // 25
    {0x53, 0x200016, u"keyboard_key_S"},  // 26
    {0x54, 0x200017, u"keyboard_key_T"},  // 27
    {0x55, 0x200018, u"keyboard_key_U"},  // 28
    {0x56, 0x200019, u"keyboard_key_V"},  // 29
    {0x57, 0x20001A, u"keyboard_key_W"},  // 30
    {0x58, 0x20001B, u"keyboard_key_X"},  // 31
    {0x59, 0x20001C, u"keyboard_key_Y"},  // 32
    {0x5A, 0x20001D, u"keyboard_key_Z"},  // 33
    {0x31, 0x20001E, u"keyboard_key_1"},  // 34
    {0x32, 0x20001F, u"keyboard_key_2"},  // 35
    {0x33, 0x200020, u"keyboard_key_3"},  // 36
    {0x34, 0x200021, u"keyboard_key_4"},  // 37
    {0x35, 0x200022, u"keyboard_key_5"},  // 38
    {0x36, 0x200023, u"keyboard_key_6"},  // 39
    {0x37, 0x200024, u"keyboard_key_7"},  // 40
    {0x38, 0x200025, u"keyboard_key_8"},  // 41
    {0x39, 0x200026, u"keyboard_key_9"},  // 42
    {0x30, 0x200027, u"keyboard_key_0"},  // 43
    {0x0D, 0x200028, u"keyboard_key_Enter"},  // 44
    {0x1B, 0x200029, u"keyboard_key_Esc"},  // 45
    {0x08, 0x20002A, u"keyboard_key_BackSpace"},  // 46
    {0x09, 0x20002B, u"keyboard_key_Tab"},  // 47
    {0x20, 0x20002C, u"keyboard_key_Space"},  // 48
    {0xBD, 0x20002D, u"keyboard_key_-"},  // 49
    {0xBB, 0x20002E, u"keyboard_key_="},  // 50
    {0xDB, 0x20002F, u"keyboard_key_["},  // 51
    {0xDD, 0x200030, u"keyboard_key_]"},  // 52
    {0xDC, 0x200031, u"keyboard_key_xiegang"},  // 53
    {0xBA, 0x200033, u"keyboard_key_;"},  // 54
    {0xDE, 0x200034, u"keyboard_key_'"},  // 55
    {0xC0, 0x200035, u"keyboard_key_`"},  // 56
    {0xBC, 0x200036, u"keyboard_key_<"},  // 57
    {0xBE, 0x200037, u"keyboard_key_."},  // 58
    {0xBF, 0x200038, u"keyboard_key_/"},  // 59
    {0x14, 0x200039, u"keyboard_key_Caplk"},  // 60
    {0x70, 0x20003A, u"keyboard_key_F1"},  // 61
    {0x71, 0x20003B, u"keyboard_key_F2"},  // 62
    {0x72, 0x20003C, u"keyboard_key_F3"},  // 63
    {0x73, 0x20003D, u"keyboard_key_F4"},  // 64
    {0x74, 0x20003E, u"keyboard_key_F5"},  // 65
    {0x75, 0x20003F, u"keyboard_key_F6"},  // 66
    {0x76, 0x200040, u"keyboard_key_F7"},  // 67
    {0x77, 0x200041, u"keyboard_key_F8"},  // 68
    {0x78, 0x200042, u"keyboard_key_F9"},  // 69
    {0x79, 0x200043, u"keyboard_key_F10"},  // 70
    {0x7A, 0x200044, u"keyboard_key_F11"},  // 71
    {0x7B, 0x200045, u"keyboard_key_F12"},  // 72
    {0x2C, 0x200046, u"keyboard_key_Print Scr"},  // 73
    {0x91, 0x200047, u"keyboard_key_Scroll Lock"},  // 74
    {0x13, 0x200048, u"keyboard_key_Pause"},  // 75
    {0x2D, 0x200049, u"keyboard_key_Insert"},  // 76
    {0x24, 0x20004A, u"keyboard_key_Home"},  // 77
    {0x21, 0x20004B, u"keyboard_key_Page Up"},  // 78
    {0x2E, 0x20004C, u"keyboard_key_Delete"},  // 79
    {0x23, 0x20004D, u"keyboard_key_End"},  // 80
    {0x22, 0x20004E, u"keyboard_key_Page Down"},  // 81
    {0x27, 0x20004F, u"keyboard_key_Right"},  // 82
    {0x25, 0x200050, u"keyboard_key_Left"},  // 83
    {0x28, 0x200051, u"keyboard_key_Down"},  // 84
    {0x26, 0x200052, u"keyboard_key_Up"},  // 85
    {0x90, 0x200053, u"keyboard_key_Num Lock"},  // 86
    {0x6F, 0x200054, u"keyboard_key_Num /"},  // 87
    {0x6A, 0x200055, u"keyboard_key_Num *"},  // 88
    {0x6D, 0x200056, u"keyboard_key_Num -"},  // 89
    {0x6B, 0x200057, u"keyboard_key_Num +"},  // 90
    {0x101, 0x200058, u"keyboard_key_Num Enter"},  // 91
    {0x61, 0x200059, u"keyboard_key_Num 1"},  // 92
    {0x62, 0x20005A, u"keyboard_key_Num 2"},  // 93
    {0x63, 0x20005B, u"keyboard_key_Num 3"},  // 94
    {0x64, 0x20005C, u"keyboard_key_Num 4"},  // 95
    {0x65, 0x20005D, u"keyboard_key_Num 5"},  // 96
    {0x66, 0x20005E, u"keyboard_key_Num 6"},  // 97
    {0x67, 0x20005F, u"keyboard_key_Num 7"},  // 98
    {0x68, 0x200060, u"keyboard_key_Num 8"},  // 99
    {0x69, 0x200061, u"keyboard_key_Num 9"},  // 100
    {0x60, 0x200062, u"keyboard_key_Num 0"},  // 101
    {0x6E, 0x200063, u"keyboard_key_Decimal"},  // 102
    {0x5D, 0x200065, u"keyboard_key_App"},  // 103
    {0xE2, 0x200064, u"keyboard_key_K45"},  // 104
    {0xC1, 0x200087, u"keyboard_key_K56"},  // 105
    {0xFF, 0x200089, u"keyboard_key_K14"},  // 106
    {0xC2, 0x200085, u"keyboard_key_K107"},  // 107
    {0xEB, 0x20008B, u"keyboard_key_K131"},  // 108
    {0xFF, 0x20008A, u"keyboard_key_K132"},  // 109
    {0xFF, 0x200088, u"keyboard_key_K133"},  // 110
    {0xE9, 0x200091, u"keyboard_key_K150"},  // 111
    {0xFF, 0x200090, u"keyboard_key_K151"},  // 112
    {0xB7, 0x309201, u"keyboard_key_Launch App2"},  // 113
    {0xAC, 0x302302, u"keyboard_key_Browaer Home"},  // 114
    {0xB3, 0x30CD00, u"keyboard_key_Media Play Pause"},  // 115
    {0xAA, 0x302102, u"keyboard_key_Browser Search"},  // 116
    {0xB4, 0x308A01, u"keyboard_key_Launch Mail"},  // 117
    {0xAF, 0x30E900, u"keyboard_key_Volume Up"},  // 118
    {0xAD, 0x30E200, u"keyboard_key_Volume Mute"},  // 119
    {0xB2, 0x30B700, u"keyboard_key_Media Stop"},  // 120
    {0xAE, 0x30EA00, u"keyboard_key_Volume Down"},  // 121
    {0xAB, 0x302A02, u"keyboard_key_Browser Favorites"},  // 122
    {0xA7, 0x302502, u"keyboard_key_Browser ForWard"},  // 123
    {0xA6, 0x302402, u"keyboard_key_Browser Back"},  // 124
    {0xB1, 0x30B600, u"keyboard_key_Media Prev Track"},  // 125
    {0xB0, 0x30B500, u"keyboard_key_Media Next Track"},  // 126
    {0xB6, 0x309401, u"keyboard_key_Computer"},  // 127
    {0xA8, 0x302702, u"keyboard_key_Browser Refresh"},  // 128
    {0xA9, 0x302602, u"wed_stop"},  // 129
    {0xB5, 0x308301, u"keyboard_key_Launch Media Select"},  // 130
    {0x103, 0x400100, u"keyboard_key_Power"},  // 131
    {0x104, 0x400200, u"keyboard_key_Sleep"},  // 132
    {0x105, 0x400400, u"keyboard_key_Wakeup"},  // 133
    {0x00, 0xD0A201, u"keyboard_key_M1"},  // 134
    {0x00, 0xD0A202, u"keyboard_key_M2"},  // 135
    {0x00, 0xD0A203, u"keyboard_key_M3"},  // 136
    {0x00, 0xD0A204, u"keyboard_key_M4"},  // 137
    {0x00, 0xD0A205, u"keyboard_key_M5"},  // 138
    {0x00, 0xA00100, u"keyboard_key_FN"},  // 139
    {0x00, 0xA01B00, u"keyboard_key_GM"},  // 140
}};
// clang-format on

}  // namespace pages
