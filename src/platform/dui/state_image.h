// Hot state and state images shared by the controls that change their look with the mouse.
#pragma once

#include <initializer_list>

#include "platform/dui/control.h"

namespace dui {

// Sets UISTATE_HOT in `uState` when the mouse enters an enabled control and clears it when the
// mouse leaves, repainting the control. Other events leave everything as it is.
void TrackHotState(CControlUI& control, UINT& uState, const TEventUI& event);

// The UISTATE_* flags a control shows now: its own state flags, with UISTATE_FOCUSED taken from
// the control and UISTATE_DISABLED while it or a container above it is disabled.
[[nodiscard]] UINT CurrentUiState(const CControlUI& control, UINT uState);

// An image a control shows while it holds every flag of `uState`.
struct StateImage {
    UINT uState;
    const CDuiString& image;
};

// The image of the first entry, in priority order, whose state `uState` holds and whose image is
// set; `normal` when there is none.
[[nodiscard]] const CDuiString& PickStateImage(UINT uState,
                                               std::initializer_list<StateImage> byPriority,
                                               const CDuiString& normal);

// The image of the first entry, in priority order, whose state `uState` holds, set or not; null
// when it holds none of them. For controls that show their normal image for a state without one.
[[nodiscard]] const CDuiString* HeldStateImage(UINT uState,
                                               std::initializer_list<StateImage> byPriority);

}  // namespace dui
