// Formatting of the udev rules from the identification table.
#include "device/udev_rules.h"

#include <cstdio>
#include <set>
#include <utility>

#include "device/device_catalogue.h"

namespace device {

// Builds the rules text by walking the identification table once and appending one formatted line
// for each new vendor/product pair, in table order.
std::string FormatUdevRules() {
    std::string text =
        "# Generated from the device catalogue; regenerate with the catalogue test (see README).\n"
        "# Gives the user at the seat access to the supported devices' HID interfaces.\n";
    std::set<std::pair<win::WORD, win::WORD>> seen;
    for (const DeviceSlotRecord& row : g_HidInterfaceTable) {
        if (row.wVendorId == 0 && row.wProductId == 0)
            continue;
        // The insert doubles as the duplicate test: a pair already in the set gives false and adds
        // no second rule.
        if (!seen.insert({row.wVendorId, row.wProductId}).second)
            continue;
        // Each 16-bit id prints as four digits, so a rule takes 85 characters plus the terminator
        // and fits.
        char line[128];
        std::snprintf(line, sizeof line,
                      "KERNEL==\"hidraw*\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", "
                      "TAG+=\"uaccess\"\n",
                      row.wVendorId, row.wProductId);
        text += line;
    }
    return text;
}

}  // namespace device
