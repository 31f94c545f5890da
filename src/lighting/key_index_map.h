// The built-in keyboard's key index map: for each key index (keyboard LED 0..125), the position
// of that key's code in the device's key table; kNoKeyPosition until the key map has been read.
// The key-map read fills it; the key reactions and the profile upload look keys up in it.
#pragma once

#include <array>

#include "lighting/keyboard_effects.h"

namespace lighting {

using KeyIndexMap = std::array<int, kKeyboardLeds>;

// Interface thread only.
extern KeyIndexMap g_kbKeyIndexMap;

}  // namespace lighting
