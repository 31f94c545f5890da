// The window messages the application registers by name, and the single-instance lock's name.
#pragma once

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

// Held by the first copy for its whole run.
inline constexpr const char16_t* kSingleInstanceMutexName = u"DrennockTessaloom_VELMO";

// Message numbers, 0 until registered. Written by the interface thread before any worker starts.
extern win::UINT g_uInstanceMsg;
extern win::UINT g_uUpdaterMsg;
extern win::UINT g_uLightControlNotifyMsg;
extern win::UINT g_uLightControlRequestMsg;

// Registers g_uInstanceMsg (before the single-instance test) and traces its number.
void RegisterInstanceMessage();
// Registers the updater and the two light-control messages, in that order.
void RegisterFurtherAppMessages();

}  // namespace app
