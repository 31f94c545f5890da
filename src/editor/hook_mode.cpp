// Modes to message names. Equal names give equal ids, so registering again only looks them up.
#include "editor/hook_mode.h"

#include "platform/win/registered_message.h"

namespace editor {
namespace {

// Maps a capture mode to the window messages that carry its key and mouse button events. Each mode
// has a row of message names, and the public functions look up the row and register its name with
// Windows on demand, so no ids are stored. A mode without a row, or without a mouse name, gives 0.
struct ModeNames {
    int mode;
    const char16_t* key;
    const char16_t* mouse;  // null: no mouse buttons in this mode
};

constexpr ModeNames kModeNames[] = {
    {HOOK_KEY_SINGLEKEY, u"WM_HOOK_KEY_SINGLEKEY_MSG", nullptr},
    {HOOK_KEY_HITKEY, u"WM_HOOK_KEY_HITKEY_MSG", nullptr},
    {HOOK_KEY_KBMACRO, u"WM_HOOK_KEY_KBMACRO_MSG", u"WM_HOOK_KEY_MSMACRO_MSG"},
    {HOOK_KEY_KBMACROPREVIOUS, u"WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
     u"WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
    {HOOK_KEY_KBMACROLATER, u"WM_HOOK_KEY_KBMACROLATER_MSG", u"WM_HOOK_KEY_MSMACROLATER_MSG"},
    {HOOK_KEY_KBMACROSINGLE, u"WM_HOOK_KEY_KBMACROSINGLE_MSG", u"WM_HOOK_KEY_MSMACROSINGLE_MSG"},
    {HOOK_MOU_SINGLEKEY, u"WM_HOOK_MOU_SINGLEKEY_MSG", nullptr},
    {HOOK_MOU_HITKEY, u"WM_HOOK_MOU_HITKEY_MSG", nullptr},
    {HOOK_MOU_KBMACRO, u"WM_HOOK_MOU_KBMACRO_MSG", nullptr},
};

// Compares the whole value and does not test bits: 12, which is 4 and 8 together, finds no row and
// gives null.
const ModeNames* Find(int mode) {
    for (const ModeNames& names : kModeNames) {
        if (names.mode == mode)
            return &names;
    }
    return nullptr;
}

}  // namespace

win::UINT HookKeyMessage(int mode) {
    const ModeNames* names = Find(mode);
    // Windows also returns 0 when the registration fails, so callers should test for 0 before
    // posting.
    return names == nullptr ? 0 : win::RegisterWindowMessageW(names->key);
}

win::UINT HookMouseMessage(int mode) {
    const ModeNames* names = Find(mode);
    return names == nullptr || names->mouse == nullptr ? 0
                                                       : win::RegisterWindowMessageW(names->mouse);
}

win::UINT HookCaptureLostMessage() {
    return win::RegisterWindowMessageW(u"WM_HOOK_CAPTURE_LOST_MSG");
}

}  // namespace editor
