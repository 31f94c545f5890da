// The key lists beside a mouse picture: one row per key index naming the key and what it is
// assigned. Shared by the mouse pages and the main window's mouse tab.
#pragma once

#include <array>

#include "platform/dui/controls/list.h"
#include "platform/dui/dui_string.h"

namespace pages {

// Language keys of the mouse's keys, by key index.
inline constexpr std::array<const char16_t*, 13> kMouseKeyNames = {u"mouse_key_left",
                                                                   u"mouse_key_right",
                                                                   u"mouse_key_middle",
                                                                   u"mouse_key_forward",
                                                                   u"mouse_key_back",
                                                                   u"mouse_key_DPI_add",
                                                                   u"mouse_key_DPI_sub",
                                                                   u"mouse_key_DPI_loop",
                                                                   u"keyboard_key_GM",
                                                                   u"mouse_key_M8_key",
                                                                   u"mouse_key_specialfire_key",
                                                                   u"mouse_key_left_Swing",
                                                                   u"mouse_key_right_Swing"};

// Label widths of a row: the key's name, then its assignment (cut with an ellipsis).
struct KeyInfoRowWidths {
    int name = 200;
    int text = 180;
};

// Row `index` of `list` showing `name` and `text`. Missing rows up to it are appended hidden and
// disabled; the caller decides which rows show. Null when the list holds something else there.
dui::CContainerUI* SetKeyInfoRow(dui::CListUI& list, int index, const dui::CDuiString& name,
                                 const dui::CDuiString& text, KeyInfoRowWidths widths = {});

}  // namespace pages
