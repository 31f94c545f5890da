// What the main window knows of a built-in keyboard or mouse that it drives without a page: the
// device information and key table read from it, each key index's device position, and the key
// table and settings record it last prepared for each profile slot. Interface thread only.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "device/hid_report_protocol.h"
#include "pages/key_index_maps.h"
#include "pages/key_table_image.h"
#include "pages/profile_upload.h"

namespace pages {

// The built-in keyboard's and mouse's numbers of key indexes.
constexpr int kBuiltinKeyboardKeys = 126;
constexpr int kBuiltinMouseButtons = 10;

struct BuiltinDeviceImages {
    explicit BuiltinDeviceImages(int keyIndexes)
        : keyIndexMap(static_cast<std::size_t>(keyIndexes), kUnmappedKeyPosition) {}

    // A key-map read: keeps the table and matches `ownCodes` (each key index's own code)
    // against its first `keyCount` positions; every entry starts unmapped. The slots' key
    // tables start over from the device's table, so positions no key index maps to keep the
    // device's own codes rather than zeros.
    void TakeKeyTable(const device::DeviceInfoRecord& read, const KeyTableBuffer& table,
                      std::span<const win::DWORD> ownCodes);
    [[nodiscard]] bool IsKeyMapKnown() const { return keyTableRead; }

    device::DeviceInfoRecord info;
    KeyTableBuffer deviceKeyTable{};
    bool keyTableRead = false;
    std::vector<int> keyIndexMap;
    std::array<KeyTableBuffer, kProfileSlotCount> keyTables{};
    // Device form (speed as 2 - speed); empty until prepared or read.
    std::array<std::vector<win::BYTE>, kProfileSlotCount> records;
};

}  // namespace pages
