// What a mouse's event report says: the profile it switched to and, for some reports, the DPI
// stage it moved to. The two mouse families lay the report out differently.
#pragma once

#include <optional>

#include "platform/win/types.h"

namespace pages {

struct MouseEvent {
    int profile = 0;              // 0..15 as reported; the page keeps 0 on a single-profile mouse
    std::optional<int> dpiStage;  // only a stage 0..4 is given
};

// `productId` chooses the layout; nullopt for a report that is no profile or DPI event.
std::optional<MouseEvent> DecodeMouseEvent(win::WORD productId, int code);

}  // namespace pages
