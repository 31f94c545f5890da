// Matching a device's key table against the program's own key codes.
#include "pages/key_index_maps.h"

#include <algorithm>

#include "profile/key_code.h"

namespace pages {

// Links the two key numberings in two stages: the first function finds each own code's position in
// the device table, and the second uses those positions to pick LED bytes. Both fill their result
// with the "none" value first, so keys without a match need no further handling.
std::vector<int> BuildKeyPositionMap(std::span<const win::BYTE> deviceTable, int keyCount,
                                     std::span<const win::DWORD> ownCodes) {
    // A 512-byte table holds 512 / 3 = 170 whole entries, so a keyCount of 200 becomes 170 and a
    // negative one 0.
    const int positions = std::clamp(keyCount, 0, static_cast<int>(deviceTable.size() / 3));
    std::vector<int> map(ownCodes.size(), kUnmappedKeyPosition);
    for (std::size_t k = 0; k < ownCodes.size(); ++k) {
        const win::DWORD code = ownCodes[k];
        for (int i = 0; i < positions; ++i) {
            const auto at = static_cast<std::size_t>(i) * 3;
            if (deviceTable[at] == profile::KeyCodeType(code) &&
                deviceTable[at + 1] == profile::KeyCodeP1(code) &&
                deviceTable[at + 2] == profile::KeyCodeP2(code)) {
                map[k] = i;
                break;
            }
        }
    }
    return map;
}

std::vector<win::BYTE> BuildKeyLedMap(const std::vector<int>& positions,
                                      std::span<const win::BYTE> keyLeds, int keyCount) {
    std::vector<win::BYTE> leds(static_cast<std::size_t>(std::max(keyCount, 0)), kNoKeyLed);
    for (std::size_t n = 0; n < leds.size() && n < positions.size(); ++n) {
        const int position = positions[n];
        // Tested by name because 256 would be a valid index if keyLeds were longer than 256 bytes.
        if (position != kUnmappedKeyPosition && position >= 0 &&
            static_cast<std::size_t>(position) < keyLeds.size())
            leds[n] = keyLeds[static_cast<std::size_t>(position)];
    }
    return leds;
}

}  // namespace pages
