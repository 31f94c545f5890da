// The frame of a device page: one packed word per LED, and the packing of its words.
#pragma once

#include <atomic>
#include <vector>

#include "lighting/light_types.h"

namespace lighting {

// One packed word per LED (red in the low byte, then green, blue, level). The light thread writes
// the words while the interface thread pushes them; each is one atomic word. The vector is only
// made anew before the light thread runs.
using PageLedWords = std::vector<std::atomic<DWORD>>;

// The most LEDs a page has: one reactive byte per LED, and 3 bytes per LED within a 512-byte
// transfer.
constexpr int kPageMaxLeds = 126;
constexpr int kPageRingCells = 23;
constexpr int kPageFrameBytes = 512;

constexpr DWORD PackLed(Rgb colour, int level) {
    return static_cast<DWORD>(colour.r) | static_cast<DWORD>(colour.g) << 8 |
           static_cast<DWORD>(colour.b) << 16 | static_cast<DWORD>(level & 0xFF) << 24;
}
constexpr LedColor UnpackLed(DWORD word) {
    return LedColor{static_cast<BYTE>(word), static_cast<BYTE>(word >> 8),
                    static_cast<BYTE>(word >> 16), static_cast<BYTE>(word >> 24)};
}
constexpr Rgb RgbOf(DWORD word) {
    return Rgb{static_cast<BYTE>(word), static_cast<BYTE>(word >> 8),
               static_cast<BYTE>(word >> 16)};
}

// Bounds-checked access for the effects (an index outside the frame is skipped or reads dark).
inline void StoreLed(PageLedWords& frame, int led, DWORD word) {
    if (led >= 0 && static_cast<std::size_t>(led) < frame.size())
        frame[static_cast<std::size_t>(led)].store(word, std::memory_order_relaxed);
}
inline DWORD LoadLed(const PageLedWords& frame, int led) {
    if (led < 0 || static_cast<std::size_t>(led) >= frame.size())
        return 0;
    return frame[static_cast<std::size_t>(led)].load(std::memory_order_relaxed);
}
inline void FillLeds(PageLedWords& frame, DWORD word) {
    for (auto& led : frame)
        led.store(word, std::memory_order_relaxed);
}

}  // namespace lighting
