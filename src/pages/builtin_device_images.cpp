// Key-map reads taken over by the main window's images of its built-in devices.
#include "pages/builtin_device_images.h"

#include <algorithm>

namespace pages {

void BuiltinDeviceImages::TakeKeyTable(const device::DeviceInfoRecord& read,
                                       const KeyTableBuffer& table,
                                       std::span<const win::DWORD> ownCodes) {
    info = read;
    deviceKeyTable = table;
    keyTableRead = true;
    const std::vector<int> matched = BuildKeyPositionMap(table, read.KeyCount(), ownCodes);
    std::fill(keyIndexMap.begin(), keyIndexMap.end(), kUnmappedKeyPosition);
    std::copy_n(matched.begin(), std::min(matched.size(), keyIndexMap.size()), keyIndexMap.begin());
    keyTables.fill(table);
}

}  // namespace pages
