// PageLightState: a device page's light setting, and the packed LED colour words of its frames.
#pragma once

#include <atomic>
#include <vector>

#include "lighting/page_frame.h"
#include "platform/win/types.h"

namespace pages {

using win::BYTE;
using win::DWORD;

// 11 bytes in this order; the last two stay 0.
struct PageLightState {
    BYTE mode = 0;        // the page class's light effect number
    BYTE brightness = 0;  // 0..3, index into the light levels
    BYTE speed = 0;       // 0..2, column of the pace table
    BYTE direction = 0;   // 0 backward, other forward
    BYTE multiColor = 0;
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    BYTE colorStep = 0;  // wheel position or preset index of the breathing effects
    BYTE reserved[2] = {0, 0};
};
static_assert(sizeof(PageLightState) == 11);

// One LED's colour: red, green, blue and level from the low byte up.
using LedWords = lighting::PageLedWords;

}  // namespace pages
