// Numbers that device paths carry after a key such as "&mi_" or "&col".
#pragma once

#include <string_view>

#include "platform/win/types.h"

namespace device {

// Case-insensitive search for `key` (ASCII) in `path`, then the hexadecimal number after it as
// "%x" reads it (leading blanks and an optional "0x" skipped); 0 when the key is absent or no
// digit follows. At most eight digits are taken.
win::ULONG HidPathHexNumber(const win::WCHAR* path, const char* key);
// The same over a view, which ends at its first NUL if it holds one.
win::ULONG HidPathHexNumber(std::u16string_view path, const char* key);

}  // namespace device
