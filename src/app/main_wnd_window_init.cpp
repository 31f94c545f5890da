// The "windowinit" step: what the main window does once its layout stands, ending with the start
// of the worker threads. Nothing before the workers start can be reached by a device event.
#include "app/app_messages.h"
#include "app/data/data_folders.h"
#include "app/data/language_settings.h"
#include "app/data/user_data_bootstrap.h"
#include "app/main_wnd.h"
#include "app/main_wnd_timers.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/registered_message.h"
#include "platform/win/window.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

// The bootstrap's view of the main window's Rozur Eviz settings.
class UsageStatsSettings final : public ISmartEyesSettings {
  public:
    explicit UsageStatsSettings(SettingUsageStats& stats) : m_stats(stats) {}
    void SetActivated(bool activated) override { m_stats.SetActivated(activated); }
    bool IsActivated() const override { return m_stats.IsActivated(); }
    void SetStarted(bool started) override { m_stats.SetStarted(started); }
    bool SetSenseFlag(int index, bool flag) override { return m_stats.SetSenseFlag(index, flag); }
    bool SetSenseTime(int hour, int minute) override { return m_stats.SetSenseTime(hour, minute); }

  private:
    SettingUsageStats& m_stats;
};

}  // namespace

void CMainWnd::OnWindowInit(dui::TNotifyUI& msg) {
    (void)msg;
    if (m_bInitialized != 0)
        return;

    // Other processes may wake this copy, report the updater's progress and hear the light
    // switch; the light-control request is left to the filter's default on purpose.
    for (win::UINT message : {g_uInstanceMsg, g_uUpdaterMsg, g_uLightControlNotifyMsg}) {
        if (message != 0)
            win::ChangeWindowMessageFilter(message, win::MSGFLT_ADD);
    }

    // Nothing installs the language key here, so the first start creates it; an existing
    // choice is kept.
    InstallLanguageKey();
    const std::u16string defaultFolder =
        DefaultDataFolderOf(dui::CPaintManagerUI::GetInstancePath().str());
    ApplyLanguage(ReadLanguageIndex(m_JsonFile, defaultFolder));

    m_vecDeviceSlots.FillFromTable();

    const dui::CDuiString userFolder = ui::GetUserDataFolder();
    UsageStatsSettings smartEyes(m_UsageStats);
    const BootstrapResult bootstrap =
        BootstrapUserData(m_JsonFile, defaultFolder, userFolder.str(), smartEyes);
    if (bootstrap.bSpecialGameMode)
        m_bSpecialGm = 1;

    // Hidden until the capture thread's first pass is done; its instance message shows the
    // window again.
    win::ShowWindow(m_hWnd, win::SW_HIDE);

    m_nPreviousGm = m_nSelectedGm;
    if (m_nHardwareGmCount > 0 && m_nSelectedGm >= 0)
        m_bGameModeActive = 1;

    win::SetTimer(m_hWnd, FIT_WINDOW_TIMER_ID, kFitWindowTimerMs, nullptr);
    // The Rozur Eviz clock runs from the start; it re-arms itself.
    win::SetTimer(m_hWnd, SMARTEYES_CLOCK_TIMER_ID, kSmartEyesClockMs, nullptr);

    StartWorkers();
    m_bInitialized = 1;
}

}  // namespace app
