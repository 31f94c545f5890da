// Windows-shaped device paths of HID interfaces: how the backends name what they enumerate and
// find it again on open. The catalogue matches devices by the "vid_", "pid_", "&mi_" and "&col"
// parts, so they follow the Windows rules: "&mi_NN" only for an interface of a composite device,
// "&colNN" only when the interface has more than one top-level collection.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/hid/hid_types.h"

namespace hid {

inline constexpr std::size_t kMaxInstanceLength = 200;

struct DevicePathParts {
    USHORT vendorId = 0;
    USHORT productId = 0;
    std::optional<int> interfaceNumber;  // 0..255
    std::optional<int> collection;       // 1-based, 1..255
    // The backend's name for the device node: letters, digits, '&', '_', '.' and '-' only, at
    // most kMaxInstanceLength of them.
    std::string instance;
    friend bool operator==(const DevicePathParts&, const DevicePathParts&) = default;
};

// `\\?\hid#vid_3938&pid_1168&mi_01&col04#<instance>#{4d1e55b2-f16f-11cf-88cb-001111000030}`;
// empty when the parts cannot form a path (out-of-range number, bad instance text).
[[nodiscard]] std::u16string MakeDevicePath(const DevicePathParts& parts);

// The parts of a path that MakeDevicePath made (letters in any case); nothing for any other text.
[[nodiscard]] std::optional<DevicePathParts> ParseDevicePath(std::u16string_view path);

}  // namespace hid
