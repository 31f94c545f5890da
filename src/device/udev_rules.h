// The udev rules that let the logged-in user open the catalogued devices, made from the catalogue.
#pragma once

#include <string>

namespace device {

// The text of resources/udev/60-velmo.rules: one hidraw rule per distinct vendor/product pair of
// the identification table (rows without ids left out), ids in lower-case hexadecimal, each
// tagged "uaccess" so that logind grants the seat's user access.
[[nodiscard]] std::string FormatUdevRules();

}  // namespace device
