// What sysfs tells about one hidraw node: ids, USB interface, release number and the report
// descriptor. The sysfs root is a parameter so that tests can lay out a fake tree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/hid/hid_types.h"

namespace hid::hidraw {

struct HidrawNode {
    std::string name;  // "hidraw3"
    USHORT vendorId = 0;
    USHORT productId = 0;
    USHORT versionNumber = 0;  // bcdDevice of the USB device; 0 off USB
    // Set for an interface of a composite USB device (more than one interface).
    std::optional<int> interfaceNumber;
    std::vector<BYTE> descriptor;
};

// "hidraw" followed by up to six digits; anything else names no node.
[[nodiscard]] bool IsHidrawNodeName(const std::string& name);

// Node names under <sysRoot>/class/hidraw, in numeric order.
[[nodiscard]] std::vector<std::string> ListHidrawNodes(const std::string& sysRoot);

// The node's facts; nothing when the node is gone or its files cannot be read.
[[nodiscard]] std::optional<HidrawNode> ReadHidrawNode(const std::string& sysRoot,
                                                       const std::string& name);

}  // namespace hid::hidraw
