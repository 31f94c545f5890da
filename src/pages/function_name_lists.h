// The assignment name lists: the functions other than keyboard keys that a key or button can be
// given, each row a running number, the function's key code and the language key of its name.
#pragma once

#include <array>

#include "platform/win/types.h"

namespace pages {

struct FunctionNameRow {
    win::WORD wNumber;
    win::DWORD dwCode;  // type, p1, p2 packed as in "Assignment"
    const char16_t* pszName;
};

// The mouse-button list and the mouse-function list name the button bits 0x02 and 0x04 the other
// way round from each other; key tips look mouse buttons up in the mouse-button list only.
// clang-format off
inline constexpr std::array<FunctionNameRow, 5> g_MouseButtonNames = {{
    {0, 0x100100, u"mouse_key_left"},
    {1, 0x100400, u"mouse_key_middle"},
    {2, 0x100200, u"mouse_key_right"},
    {3, 0x101000, u"mouse_key_forward"},
    {4, 0x100800, u"mouse_key_back"},
}};

inline constexpr std::array<FunctionNameRow, 3> g_DpiFunctionNames = {{
    {0, 0x130100, u"mouse_key_DPI_add"},
    {1, 0x130200, u"mouse_key_DPI_sub"},
    {2, 0x130300, u"mouse_key_DPI_loop"},
}};

inline constexpr std::array<FunctionNameRow, 15> g_MouseFunctionNames = {{
    {0, 0x100100, u"mouse_key_left"},
    {1, 0x100200, u"mouse_key_middle"},
    {2, 0x100400, u"mouse_key_right"},
    {3, 0x101000, u"mouse_key_forward"},
    {4, 0x100800, u"mouse_key_back"},
    {5, 0x145002, u"mouse_key_fire_key"},
    {6, 0x200000, u"mouse_key_shortcut_key"},
    {7, 0x208000, u"win_key_text"},
    {8, 0xA00200, u"mouse_key_smart_key"},
    {9, 0xA00000, u"close_text"},
    {10, 0x130300, u"mouse_key_DPI_loop"},
    {11, 0x130100, u"mouse_key_DPI_add"},
    {12, 0x130200, u"mouse_key_DPI_sub"},
    {13, 0x160000, u"mouse_key_DPI_shift"},
    {14, 0x230000, u"show_window"},
}};

inline constexpr std::array<FunctionNameRow, 9> g_OfficeFunctionNames = {{
    {0x21, 0x220000, u"custem_cut"},
    {0x22, 0x220001, u"custem_copy"},
    {0x23, 0x220002, u"custem_paste"},
    {0x24, 0x220003, u"custem_undo"},
    {0x25, 0x220004, u"custem_select_all"},
    {0x26, 0x220005, u"custem_find"},
    {0x27, 0x220006, u"custem_new"},
    {0x28, 0x220007, u"custem_save"},
    {0x29, 0x220008, u"custem_open"},
}};

inline constexpr std::array<FunctionNameRow, 18> g_MediaFunctionNames = {{
    {0, 0x308301, u"media_text"},
    {1, 0x30CD00, u"media_play"},
    {2, 0x30B700, u"media_stop"},
    {3, 0x30B600, u"media_prev"},
    {4, 0x30B500, u"media_next"},
    {5, 0x30EA00, u"media_vol_sub"},
    {6, 0x30E900, u"media_vol_add"},
    {7, 0x30E200, u"media_mute"},
    {8, 0x302302, u"web_text"},
    {9, 0x302702, u"web_refresh"},
    {10, 0x302602, u"wed_stop"},
    {11, 0x302402, u"wed_back"},
    {12, 0x302502, u"wed_forward"},
    {13, 0x302A02, u"wed_favorite"},
    {14, 0x302102, u"web_search"},
    {15, 0x309401, u"media_mypc"},
    {16, 0x309201, u"media_calc"},
    {17, 0x308A01, u"media_mail"},
}};

inline constexpr std::array<FunctionNameRow, 3> g_SystemFunctionNames = {{
    {0, 0x400100, u"system_power"},
    {1, 0x400200, u"system_sleep"},
    {2, 0x400400, u"system_wake_up"},
}};

inline constexpr std::array<FunctionNameRow, 1> g_SpecialFunctionNames = {{
    {0x2A, 0xA00300, u"mouse_key_specialfire_key"},
}};
// clang-format on

}  // namespace pages
