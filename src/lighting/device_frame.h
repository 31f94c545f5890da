// The bytes a device's light frame carries (3 per device position: red, green, blue, each scaled
// by the LED's level) and the colour word of the main window's LED previews.
#pragma once

#include <array>
#include <span>

#include "lighting/light_types.h"

namespace lighting {

// Keyboard LED -> device position; kNoKeyboardPosition: not sent.
constexpr int kNoKeyboardPosition = 256;
inline constexpr std::array<int, 126> g_KbLedPositions = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  16,  17,  256, 256,
    256, 256, 256, 23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,
    38,  39,  40,  41,  42,  43,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,
    57,  58,  59,  60,  61,  62,  63,  64,  256, 67,  68,  69,  70,  71,  72,  73,  74,  75,
    76,  77,  78,  80,  84,  85,  86,  256, 256, 256, 256, 256, 89,  91,  92,  93,  94,  95,
    96,  97,  98,  99,  100, 102, 104, 106, 107, 108, 256, 256, 256, 256, 256, 111, 256, 113,
    114, 115, 112, 117, 119, 125, 126, 127, 129, 130, 109, 65,  22,  44,  66,  88,  110, 116};

// Mouse LED -> device position; kNoMousePosition: not sent. LEDs 12 and 13 share position 13.
constexpr int kNoMousePosition = 126;
inline constexpr std::array<int, 26> g_MsLedPositions = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 126, 126};

constexpr int kKeyboardFrameBytes = 396;
constexpr int kMouseFrameBytes = 78;
constexpr int kMousePadFrameBytes = 24;
constexpr int kHubFrameBytes = 36;

// A colour byte at a level: byte × level >> 8.
constexpr BYTE ScaledByte(BYTE colour, BYTE level) {
    return static_cast<BYTE>((colour * level) >> 8);
}

// Writes LED i's scaled colour at 3 × positions[i] (LEDs without a position, or past `out`, are
// skipped); every other byte of `out` is 0. With no position table, LED i goes to position i.
void BuildDeviceFrame(const LightFrame& frame, std::span<const int> positions, std::span<BYTE> out);

// The preview colour word: red in bits 0-7, blue in 8-15, green in 16-23 (the level goes apart,
// as the alpha).
constexpr DWORD PreviewColorWord(const LedColor& led) {
    return static_cast<DWORD>(led.red) | static_cast<DWORD>(led.blue) << 8 |
           static_cast<DWORD>(led.green) << 16;
}

}  // namespace lighting
