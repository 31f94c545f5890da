// The numbers a HID device path carries: vendor and product id, interface and collection number.
#pragma once

#include <string_view>

#include "platform/win/types.h"

namespace device {

// Each finds its key ("vid_", "pid_", "&mi_", "&col") in the path without regard to case, reads
// the hexadecimal digits right after the first occurrence and returns their low 16 bits; 0 when
// the key is absent or no digit follows it.
[[nodiscard]] win::WORD ParsePathVid(std::u16string_view path);
[[nodiscard]] win::WORD ParsePathPid(std::u16string_view path);
[[nodiscard]] win::WORD ParsePathInterface(std::u16string_view path);
[[nodiscard]] win::WORD ParsePathCollection(std::u16string_view path);

}  // namespace device
