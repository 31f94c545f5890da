// The window messages the application registers by name, and the single-instance lock's name.
#pragma once

#include <array>

#include "platform/win/types.h"

namespace app {

// Wakes the running copy; also posted by the device capture thread after its first pass.
inline constexpr const char16_t* kInstanceMessageName = u"VELMO_DrennockTessaloom_001";
// Reports of the update installer, passed on to the settings window.
inline constexpr const char16_t* kUpdaterMessageName = u"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";
// Broadcast when the user switches the light control.
inline constexpr const char16_t* kLightControlNotifyMessageName =
    u"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
// Another application asks to switch the light control.
inline constexpr const char16_t* kLightControlRequestMessageName =
    u"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";

// The keyboard and mouse hook's messages, which the device settings window captures, in their
// order of registration. The fifteenth name stands again as the nineteenth, hence the same id.
inline constexpr std::array<const char16_t*, 20> kHookMessageNames = {
    u"WM_HOOK_KEY_SINGLEKEY_MSG",       u"WM_HOOK_KEY_HITKEY_MSG",
    u"WM_HOOK_KEY_KBMACRO_MSG",         u"WM_HOOK_KEY_MSMACRO_MSG",
    u"WM_HOOK_KEY_KBMACROSINGLE_MSG",   u"WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
    u"WM_HOOK_KEY_KBMACROLATER_MSG",    u"WM_HOOK_MOU_SINGLEKEY_MSG",
    u"WM_HOOK_MOU_HITKEY_MSG",          u"WM_HOOK_MOU_KBMACRO_MSG",
    u"WM_HOOK_MOU_MSMACRO_MSG",         u"WM_HOOK_KEY_MSMACROSINGLE_MSG",
    u"WM_HOOK_KEY_MSMACROPREVIOUS_MSG", u"WM_HOOK_KEY_MSMACROLATER_MSG",
    u"UWM_MOUSERBUTTONDOWN_USER_MSG",   u"UWM_MOUSELBUTTONUP_USER_MSG",
    u"UWM_MOUSELBUTTONDOWN_USER_MSG",   u"UWM_MOUSERBUTTONUP_USER_MSG",
    u"UWM_MOUSERBUTTONDOWN_USER_MSG",   u"UWM_MOUSEMOVE_USER_MSG",
};

// Held by the first copy for its whole run.
inline constexpr const char16_t* kSingleInstanceMutexName = u"DrennockTessaloom_VELMO";

// Message numbers, 0 until registered. Written by the interface thread before any worker starts.
extern win::UINT g_uInstanceMsg;
extern win::UINT g_uUpdaterMsg;
extern win::UINT g_uLightControlNotifyMsg;
extern win::UINT g_uLightControlRequestMsg;
// The hook messages, in the order of kHookMessageNames.
extern std::array<win::UINT, kHookMessageNames.size()> g_uHookMessages;

// Registers g_uInstanceMsg (before the single-instance test) and traces its number.
void RegisterInstanceMessage();
// Registers the updater and the two light-control messages, in that order, then the hook
// messages.
void RegisterFurtherAppMessages();

}  // namespace app
