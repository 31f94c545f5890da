// Mouse event reports: high byte H and low byte L of the code.
#include "pages/mouse_event_decoder.h"

#include "profile/profile_records.h"

namespace pages {
namespace {

constexpr win::WORD kSplitLayoutEventProduct = 0x1172;

// A stage outside the five the mouse has would index past the record's stages.
std::optional<int> Stage(int stage) {
    if (stage < 0 || stage >= profile::kMouseDpiStageCount)
        return std::nullopt;
    return stage;
}

}  // namespace

std::optional<MouseEvent> DecodeMouseEvent(win::WORD productId, int code) {
    const int high = (code >> 8) & 0xFF;
    const int low = code & 0xFF;
    MouseEvent event;
    if (productId == kSplitLayoutEventProduct) {
        if (high != 0x10 && high != 0x11)
            return std::nullopt;
        event.profile = low & 0x0F;
        if (high == 0x11)
            event.dpiStage = Stage(low >> 4);
        return event;
    }
    if ((code & 0x8000) == 0)
        return std::nullopt;
    event.profile = high & 0x0F;
    if (((code >> 12) & 0x07) == 2 && (low & 0x80) == 0)
        event.dpiStage = Stage(low & 0x7F);
    return event;
}

}  // namespace pages
