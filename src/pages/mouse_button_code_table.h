// g_MouseButtonCodeTable: the own key code of every mouse key index (buttons, DPI functions,
// the game-mode and special keys, DPI shift and the two tilt directions).
#pragma once

#include <array>

#include "platform/win/types.h"

namespace pages {

constexpr int kMouseKeyIndexCount = 13;

// clang-format off
inline constexpr std::array<win::DWORD, kMouseKeyIndexCount> g_MouseButtonCodeTable = {
    0x100100, 0x100200, 0x100400, 0x101000, 0x100800, 0x130100, 0x130200, 0x130300, 0xA01B00, 0x169001, 0xA00300, 0x11C8FF, 0x11C801,
};
// clang-format on

}  // namespace pages
