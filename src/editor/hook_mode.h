// HookMode: what a key capture is for, and the registered messages that carry its events to the
// target window.
#pragma once

#include "platform/win/types.h"

namespace editor {

enum HookMode : int {
    HOOK_KEY_SINGLEKEY = 1,
    HOOK_KEY_HITKEY = 2,
    HOOK_KEY_KBMACRO = 4,
    HOOK_KEY_KBMACROPREVIOUS = 8,
    HOOK_KEY_KBMACROLATER = 16,
    HOOK_KEY_KBMACROSINGLE = 32,
    HOOK_MOU_SINGLEKEY = 256,
    HOOK_MOU_HITKEY = 512,
    HOOK_MOU_KBMACRO = 1024,
};

// The registered message that carries a key event in this mode; 0 for a value that is no mode.
[[nodiscard]] win::UINT HookKeyMessage(int mode);
// The registered message that carries a mouse button event in this mode; 0 when the mode
// reports no mouse buttons.
[[nodiscard]] win::UINT HookMouseMessage(int mode);
// Posted to the target when its capture ended because the window lost the focus.
[[nodiscard]] win::UINT HookCaptureLostMessage();

}  // namespace editor
