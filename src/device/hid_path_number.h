// Numbers that device paths carry after a key such as "&mi_" or "&col".
#pragma once

#include "platform/win/types.h"

namespace device {

// Case-insensitive search for `key` (ASCII) in `path`, then the hexadecimal number after it as
// "%x" reads it (leading blanks and an optional "0x" skipped); 0 when the key is absent or no
// digit follows. At most eight digits are taken.
win::ULONG HidPathHexNumber(const win::WCHAR* path, const char* key);

}  // namespace device
