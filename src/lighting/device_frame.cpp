// Building the device's light frame bytes.
#include "lighting/device_frame.h"

#include <algorithm>

namespace lighting {

void BuildDeviceFrame(const LightFrame& frame, std::span<const int> positions,
                      std::span<BYTE> out) {
    std::fill(out.begin(), out.end(), BYTE{0});
    for (int led = 0; led < frame.Count(); ++led) {
        int position = led;
        if (!positions.empty()) {
            if (static_cast<std::size_t>(led) >= positions.size())
                break;
            position = positions[static_cast<std::size_t>(led)];
        }
        const std::size_t at = static_cast<std::size_t>(position) * 3;
        // The sign test must stay beside the size test: position -1 makes `at` wrap, and at + 3
        // then comes out as 0. The size test also drops the unsent positions, since 256 × 3 = 768
        // lies past the 396 bytes of a keyboard frame.
        if (position < 0 || at + 3 > out.size())
            continue;
        const LedColor c = frame.Get(led);
        out[at] = ScaledByte(c.red, c.level);
        out[at + 1] = ScaledByte(c.green, c.level);
        out[at + 2] = ScaledByte(c.blue, c.level);
    }
}

}  // namespace lighting
