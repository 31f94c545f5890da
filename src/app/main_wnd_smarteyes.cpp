// The main window's Rozur Eviz entries; the bodies live in src/smarteyes.
#include "app/main_wnd.h"
#include "device/window_messages.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"
#include "smarteyes/smart_eyes_opener.h"
#include "smarteyes/usage_sampling.h"
#include "ui/user_data_folder.h"

namespace app {

void CMainWnd::OpenSmartEyesWnd() {
    if (!smarteyes::RunSmartEyesSettings(m_hWnd, m_nDpi, m_UsageStats))
        return;
    if (m_UsageStats.IsActivated())
        m_bSpecialGm = 1;
}

void CMainWnd::SmartEyeSenseEvent() {
    win::Trace("SmartEyeSenseEvent");
    if (smarteyes::RunSamplingPass(ui::GetUserDataFolder().view(), m_UsageStats))
        win::PostMessage(m_hWnd, device::UWM_SMARTEYES_MSG, smarteyes::SUGGEST_RECOMMENDED, 0);
}

}  // namespace app
