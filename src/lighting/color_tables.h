// The colour tables and curves both light engines share: brightness levels, the 256-position
// colour wheel, the breathing and wave curves and the fixed colour lists.
#pragma once

#include <array>
#include <cstddef>

#include "lighting/light_types.h"

namespace lighting {

// Brightness levels, indexed by a setting's Light (0..3).
inline constexpr std::array<BYTE, 4> g_LightLevels = {30, 100, 175, 255};

// The level of a Light value; values past the table read as the brightest, so no file or device
// value reads outside it.
constexpr int LightLevel(int light) {
    return g_LightLevels[light < 0 ? 0 : (light > 3 ? 3 : static_cast<std::size_t>(light))];
}

namespace detail {
// Rising and falling ramps of one 32-position sector of the wheel.
inline constexpr std::array<BYTE, 32> kWheelRise = {
    1,  3,  5,  7,   10,  14,  18,  22,  26,  32,  38,  44,  50,  57,  65,  73,
    81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
inline constexpr std::array<BYTE, 32> kWheelFall = {
    248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
    69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

constexpr std::array<Rgb, 256> MakeColorWheel() {
    std::array<Rgb, 256> wheel{};
    for (std::size_t p = 0; p < 192; ++p) {
        const BYTE rise = kWheelRise[p % 32];
        const BYTE fall = kWheelFall[p % 32];
        switch (p / 32) {
            case 0:
                wheel[p] = {255, rise, 0};
                break;
            case 1:
                wheel[p] = {fall, 255, 0};
                break;
            case 2:
                wheel[p] = {0, 255, rise};
                break;
            case 3:
                wheel[p] = {0, fall, 255};
                break;
            case 4:
                wheel[p] = {rise, 0, 255};
                break;
            default:
                wheel[p] = {255, 0, fall};
                break;
        }
    }
    // Positions 192-255 repeat 0-63, so any byte position stays inside the table.
    for (std::size_t p = 192; p < 256; ++p)
        wheel[p] = wheel[p - 192];
    return wheel;
}

inline constexpr std::array<BYTE, 64> kBreathRise = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

constexpr std::array<BYTE, 128> MakeBreathCurve() {
    std::array<BYTE, 128> curve{};
    for (std::size_t k = 0; k < 64; ++k) {
        curve[k] = kBreathRise[k];
        curve[64 + k] = kBreathRise[63 - k];
    }
    return curve;
}

constexpr std::array<BYTE, 96> MakeWaveCurve() {
    std::array<BYTE, 96> curve{};
    for (std::size_t k = 0; k < 48; ++k) {
        curve[k] = kBreathRise[16 + k];
        curve[48 + k] = kBreathRise[63 - k];
    }
    return curve;
}
}  // namespace detail

// 256 positions; six sectors of 32 over 0-191, then 0-63 again.
inline constexpr std::array<Rgb, 256> g_ColorWheel = detail::MakeColorWheel();
// 128 levels of one breath, 0 up to 255 and back, indexed by the breathing phase.
inline constexpr std::array<BYTE, 128> g_BreathCurve = detail::MakeBreathCurve();
// 96 levels of one wave, 22 up to 255 and back.
inline constexpr std::array<BYTE, 96> g_WaveCurve = detail::MakeWaveCurve();

inline constexpr std::array<Rgb, 4> g_PresetColors = {Rgb{0, 255, 180}, Rgb{0, 255, 0},
                                                      Rgb{255, 255, 255}, Rgb{255, 0, 0}};
inline constexpr std::array<Rgb, 7> g_SevenColors = {
    Rgb{255, 0, 0},   Rgb{255, 60, 0}, Rgb{255, 255, 0}, Rgb{0, 255, 0},
    Rgb{0, 255, 255}, Rgb{0, 0, 255},  Rgb{128, 0, 255}};
inline constexpr std::array<Rgb, 12> g_TwelveColors = {
    Rgb{255, 0, 0}, Rgb{255, 128, 0}, Rgb{255, 255, 0}, Rgb{128, 255, 0},
    Rgb{0, 255, 0}, Rgb{0, 255, 128}, Rgb{0, 255, 255}, Rgb{0, 128, 255},
    Rgb{0, 0, 255}, Rgb{128, 0, 255}, Rgb{255, 0, 255}, Rgb{255, 0, 128}};

// A preset colour by an index byte that other effects share (a wheel position left by a breathing
// can stand in it): an index past the four presets reads as preset 0.
constexpr Rgb PresetColor(int index) {
    return g_PresetColors[index >= 0 && index < 4 ? static_cast<std::size_t>(index) : 0];
}

// `level` scaled by a curve value, as every effect dims: level × value / 256.
constexpr int Scaled(int level, int value) {
    return (level * value) >> 8;
}

}  // namespace lighting
