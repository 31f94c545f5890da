// Pace tables: for each effect row and Speed column, the number of light-thread ticks from one
// step of the effect to the next (0: every tick). Speed 0 is the slowest; columns 3-14 are 0.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "lighting/light_types.h"

namespace lighting {

using PaceRow = std::array<BYTE, 15>;
using PaceTable = std::span<const PaceRow>;

namespace detail {
constexpr PaceRow Pace(BYTE slow, BYTE middle, BYTE fast) {
    return PaceRow{slow, middle, fast};
}
inline constexpr PaceRow kPace21 = Pace(21, 14, 7);
}  // namespace detail

inline constexpr std::array<PaceRow, 15> g_LightPaceKeyboard = {
    detail::Pace(20, 12, 5), detail::Pace(12, 8, 4),  detail::Pace(21, 12, 5),
    detail::Pace(5, 3, 1),   detail::Pace(5, 3, 0),   detail::Pace(2, 1, 0),
    detail::Pace(2, 1, 0),   detail::Pace(12, 8, 5),  detail::Pace(5, 4, 3),
    detail::Pace(7, 5, 3),   detail::Pace(3, 2, 1),   detail::Pace(21, 14, 7),
    detail::Pace(21, 12, 5), detail::Pace(21, 14, 7), detail::Pace(21, 14, 7)};

inline constexpr std::array<PaceRow, 15> g_LightPaceKeyboard1182 = {
    detail::Pace(20, 12, 5), detail::Pace(12, 8, 4), detail::Pace(21, 12, 5), detail::kPace21,
    detail::kPace21,         detail::kPace21,        detail::kPace21,         detail::kPace21,
    detail::kPace21,         detail::kPace21,        detail::kPace21,         detail::kPace21,
    detail::Pace(21, 12, 5), detail::kPace21,        detail::kPace21};

inline constexpr std::array<PaceRow, 11> g_LightPaceMouse = {
    detail::kPace21,          detail::Pace(12, 8, 4),   detail::Pace(28, 21, 14), detail::kPace21,
    detail::Pace(28, 21, 14), detail::Pace(28, 21, 14), detail::kPace21,          detail::kPace21,
    detail::kPace21,          detail::kPace21,          detail::Pace(44, 37, 30)};

// The three page mice of these products share one table.
inline constexpr std::array<PaceRow, 11> g_LightPaceMouse1184 = {
    detail::Pace(5, 3, 2),  detail::Pace(12, 8, 4), detail::Pace(6, 4, 2),   detail::kPace21,
    detail::Pace(11, 8, 5), detail::Pace(7, 5, 3),  detail::kPace21,         detail::kPace21,
    detail::kPace21,        detail::kPace21,        detail::Pace(44, 37, 30)};
inline constexpr const std::array<PaceRow, 11>& g_LightPaceMouse1251 = g_LightPaceMouse1184;
inline constexpr const std::array<PaceRow, 11>& g_LightPaceMouse1172 = g_LightPaceMouse1184;

inline constexpr std::array<PaceRow, 10> g_LightPaceMousePad = {
    detail::kPace21, detail::kPace21, detail::kPace21, detail::Pace(84, 70, 56), detail::kPace21,
    detail::kPace21, detail::kPace21, detail::kPace21, detail::kPace21,          detail::kPace21};

inline constexpr std::array<PaceRow, 10> g_LightPaceHub = {
    detail::kPace21, detail::kPace21, detail::kPace21, detail::Pace(28, 21, 14), detail::kPace21,
    detail::kPace21, detail::kPace21, detail::kPace21, detail::kPace21,          detail::kPace21};

inline constexpr std::array<PaceRow, 10> g_LightPaceHeadset = {
    detail::kPace21, detail::kPace21, detail::kPace21, detail::kPace21, detail::kPace21,
    detail::kPace21, detail::kPace21, detail::kPace21, detail::kPace21, detail::kPace21};

inline constexpr std::array<PaceRow, 10> g_LightPaceSynchro = g_LightPaceHeadset;

// The value at (row, speed); a row or column past the table reads its last row or column, so a
// value from a file never reads outside it.
constexpr int PaceValue(PaceTable table, int row, int speed) {
    if (table.empty())
        return 0;
    const std::size_t r =
        row < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(row), table.size() - 1);
    const std::size_t c =
        speed < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(speed), 14);
    return table[r][c];
}

}  // namespace lighting
