// The present HID interfaces as the device capture sees them, for the program's start-up report.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace device {

// Device paths of the present HID interfaces, in enumeration order (empty when the enumeration
// fails).
[[nodiscard]] std::vector<std::u16string> ListHidInterfacePaths();

// Writes "hid: N interfaces" and then each path on its own line to `out`; returns N.
int PrintHidInterfacePaths(std::FILE* out);

}  // namespace device
