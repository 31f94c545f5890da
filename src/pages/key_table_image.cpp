// Assignments laid over the device's key table.
#include "pages/key_table_image.h"

#include <algorithm>

#include "pages/key_index_maps.h"

namespace pages {

// Starts from the front of the device's own table and overlays the assignments by key position, so
// a position that is skipped or unmapped still holds its old code. Two key indexes with the same
// position both write there, and the later one wins.
std::vector<win::BYTE> BuildKeyTableImage(std::span<const win::BYTE> deviceTable, int keyCount,
                                          const std::vector<int>& positions,
                                          const std::vector<profile::KeyAssignmentEntry>& keys) {
    // Whole entries only: a 10-byte table with keyCount 5 gives 3, and a negative keyCount gives
    // an empty image.
    const auto count =
        static_cast<std::size_t>(std::clamp(keyCount, 0, static_cast<int>(deviceTable.size() / 3)));
    std::vector<win::BYTE> image(deviceTable.begin(),
                                 deviceTable.begin() + static_cast<std::ptrdiff_t>(count * 3));
    const std::size_t keyIndexes = std::min(positions.size(), keys.size());
    for (std::size_t k = 0; k < keyIndexes; ++k) {
        const int position = positions[k];
        if (position < 0 || static_cast<std::size_t>(position) >= count)
            continue;  // unmapped, never written
        // Position 4 starts at byte 12.
        const auto at = static_cast<std::size_t>(position) * 3;
        image[at] = keys[k].byType;
        image[at + 1] = keys[k].byP1;
        image[at + 2] = keys[k].byP2;
    }
    return image;
}

}  // namespace pages
