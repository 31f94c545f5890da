// The byte counters with which the effects step their phases, wrapping inside a limit.
#pragma once

#include "lighting/light_types.h"

namespace lighting {

// Up: value + step, 0 once it reaches the limit. Down: value − step as a byte (below 0 becomes a
// large value), limit − step once that is at or above the limit.
constexpr BYTE StepCounter(bool up, int limit, BYTE value, int step) {
    if (up) {
        const int next = value + step;
        return next >= limit ? 0 : static_cast<BYTE>(next);
    }
    const BYTE next = static_cast<BYTE>(value - step);
    return next >= limit ? static_cast<BYTE>(limit - step) : next;
}

}  // namespace lighting
