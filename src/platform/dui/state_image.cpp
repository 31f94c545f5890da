// Hot-state tracking and picking a control's image by its UISTATE flags.
#include "platform/dui/state_image.h"

namespace dui {

namespace {

// Tracks whether the mouse is over a control and chooses the image for its state flags. A state
// matches only when all of its flags are set.
bool Holds(UINT uState, UINT flags) {
    return (uState & flags) == flags;
}

}  // namespace

void TrackHotState(CControlUI& control, UINT& uState, const TEventUI& event) {
    if (event.Type == UIEVENT_MOUSEENTER) {
        if (!control.IsEnabled())
            return;
        uState |= UISTATE_HOT;
    } else if (event.Type == UIEVENT_MOUSELEAVE) {
        // Cleared even when disabled, so a control disabled under the mouse does not stay hot.
        uState &= ~UISTATE_HOT;
    } else {
        return;
    }
    control.Invalidate();
}

UINT CurrentUiState(const CControlUI& control, UINT uState) {
    // Dropped first so that stale copies in the caller's flags cannot survive.
    uState &= ~(UISTATE_DISABLED | UISTATE_FOCUSED);
    if (!control.IsEnabledInTree())
        uState |= UISTATE_DISABLED;
    if (control.IsFocused())
        uState |= UISTATE_FOCUSED;
    return uState;
}

const CDuiString& PickStateImage(UINT uState, std::initializer_list<StateImage> byPriority,
                                 const CDuiString& normal) {
    for (const StateImage& entry : byPriority) {
        // An entry needing two flags must precede entries needing just one of them, or it is never
        // reached.
        if (Holds(uState, entry.uState) && !entry.image.IsEmpty())
            return entry.image;
    }
    return normal;
}

const CDuiString* HeldStateImage(UINT uState, std::initializer_list<StateImage> byPriority) {
    for (const StateImage& entry : byPriority) {
        if (Holds(uState, entry.uState))
            return &entry.image;
    }
    return nullptr;
}

}  // namespace dui
