// Registration of the application's named window messages.
#include "app/app_messages.h"

#include "platform/win/registered_message.h"
#include "platform/win/trace.h"

namespace app {

// Obtains the numbers of messages known by name and keeps them in globals. The instance message is
// registered on its own because the single-instance test broadcasts it; the others follow once
// this copy stays.
win::UINT g_uInstanceMsg = 0;
win::UINT g_uUpdaterMsg = 0;
win::UINT g_uLightControlNotifyMsg = 0;
win::UINT g_uLightControlRequestMsg = 0;
std::array<win::UINT, kHookMessageNames.size()> g_uHookMessages{};

void RegisterInstanceMessage() {
    g_uInstanceMsg = win::RegisterWindowMessageW(kInstanceMessageName);
    win::Trace("软件标示：%d", static_cast<int>(g_uInstanceMsg));
}

void RegisterFurtherAppMessages() {
    g_uUpdaterMsg = win::RegisterWindowMessageW(kUpdaterMessageName);
    g_uLightControlNotifyMsg = win::RegisterWindowMessageW(kLightControlNotifyMessageName);
    g_uLightControlRequestMsg = win::RegisterWindowMessageW(kLightControlRequestMessageName);
    // Slot i holds the number of name i; the array takes its length from kHookMessageNames.
    for (std::size_t i = 0; i < kHookMessageNames.size(); ++i)
        g_uHookMessages[i] = win::RegisterWindowMessageW(kHookMessageNames[i]);
}

}  // namespace app
