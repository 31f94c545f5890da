// The "windowinit" step: what the main window does once its layout stands, ending with the start
// of the worker threads. Nothing before the workers start can be reached by a device event.
#include "app/app_messages.h"
#include "app/data/data_folders.h"
#include "app/data/language_settings.h"
#include "app/data/user_data_bootstrap.h"
#include "app/main_wnd.h"
#include "app/main_wnd_timers.h"
#include "app/screen_size.h"
#include "pages/device_list_layout.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/layouts.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/registered_message.h"
#include "platform/win/screen_metrics.h"
#include "platform/win/window.h"
#include "profile/data_files.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"
#include "ui/device_option.h"
#include "ui/user_data_folder.h"

namespace app {

using pages::kDeviceListName;
using pages::kDeviceTabName;
using pages::kFirstPageRow;

int g_nScreenWidth = 0;
int g_nScreenHeight = 0;

namespace {

// Every `key`[list][i]."LightName" of the built-in light-name file, in file order.
std::vector<dui::CDuiString> ReadLightNames(const Json::Value& document, const char* key,
                                            Json::ArrayIndex list) {
    std::vector<dui::CDuiString> names;
    const Json::Value& entries = profile::JsonAt(profile::JsonMember(document, key), list);
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(entries); ++i) {
        names.emplace_back(profile::Utf8ToDuiString(
            profile::JsonGetString(profile::JsonAt(entries, i), "LightName")));
    }
    return names;
}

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
    // The hook reaches the device settings window's capture through these.
    for (win::UINT message : g_uHookMessages) {
        if (message != 0)
            win::ChangeWindowMessageFilter(message, win::MSGFLT_ADD);
    }

    // Files set aside from here on, and any the start-up found before, are shown once the
    // message loop runs.
    ListenForFileNotices();

    // Nothing installs the language key here, so the first start creates it; an existing
    // choice is kept.
    InstallLanguageKey();
    const std::u16string defaultFolder =
        DefaultDataFolderOf(dui::CPaintManagerUI::GetInstancePath().str());
    ApplyLanguage(ReadLanguageIndex(m_JsonFile, defaultFolder));

    m_vecDeviceSlots.FillFromTable();

    const dui::CDuiString userFolder = ui::GetUserDataFolder();

    BuildBuiltInEntries();
    BuildExtraDevicePages();
    m_pm.AddMessageFilter(&m_Binding.LinkQuestions());

    UsageStatsSettings smartEyes(m_UsageStats);
    const BootstrapResult bootstrap =
        BootstrapUserData(m_JsonFile, defaultFolder, userFolder.str(), smartEyes);
    if (bootstrap.bSpecialGameMode)
        m_bSpecialGm = 1;

    g_nScreenWidth = win::GetSystemMetrics(win::SM_CXSCREEN);
    g_nScreenHeight = win::GetSystemMetrics(win::SM_CYSCREEN);

    // Hidden until the capture thread's first pass is done; its instance message shows the
    // window again.
    win::ShowWindow(m_hWnd, win::SW_HIDE);

    // A missing or unreadable file leaves the lists empty.
    const Json::Value lightNames =
        m_JsonFile.ReadJson(profile::DataFilePath(defaultFolder, profile::kDefaultLightNamesFile));
    if (!lightNames.isNull()) {
        m_vecKeyboardLightNames = ReadLightNames(lightNames, "DefaultLightName", 0);
        m_vecMouseLightNames = ReadLightNames(lightNames, "DefaultLightName", 1);
        m_vecKeyboardAreaLightNames = ReadLightNames(lightNames, "AreaLightName", 0);
        m_vecMouseAreaLightNames = ReadLightNames(lightNames, "AreaLightName", 1);
    }

    // The bar comes after the bootstrap, which may have turned the special game mode on.
    BuildGameModeBar();
    m_nPreviousGm = m_nSelectedGm;
    if (m_nHardwareGmCount > 0 && m_nSelectedGm >= 0)
        m_bGameModeActive = 1;

    win::SetTimer(m_hWnd, FIT_WINDOW_TIMER_ID, kFitWindowTimerMs, nullptr);
    // The Rozur Eviz clock runs from the start; it re-arms itself.
    win::SetTimer(m_hWnd, SMARTEYES_CLOCK_TIMER_ID, kSmartEyesClockMs, nullptr);

    LoadSettingPages();
    StartWorkers();
    m_bInitialized = 1;
}

}  // namespace app

namespace app {

void CMainWnd::BuildBuiltInEntries() {
    auto* list = dynamic_cast<dui::CContainerUI*>(m_pm.FindControl(kDeviceListName));
    if (list == nullptr)
        return;  // a layout without a device list: the devices are served without entries
    for (std::size_t r = 0; r < kFirstPageRow && r < device::g_DeviceDescTable.size(); ++r) {
        const device::DeviceDescRecord& row = device::g_DeviceDescTable[r];
        dui::CDialogBuilder builder;
        dui::CControlUI* built = builder.Create(std::u16string(row.strEntryLayout).c_str(), nullptr,
                                                this, &m_pm, nullptr);
        auto* entry = dynamic_cast<ui::CDeviceOptionUI*>(built);
        if (entry == nullptr) {
            // A hidden stand-in keeps every later entry at the position of its row.
            delete built;
            auto* standIn = new dui::CControlUI;
            standIn->SetVisible(false);
            list->Add(standIn);
            continue;
        }
        list->Add(entry);
        entry->ShowSynchroOption(false);
        entry->SetGroup(std::u16string(row.strOptionGroup).c_str());
        entry->BindDeviceTab(kDeviceTabName, row.nTabIndex);
        entry->SetPowerTab(std::u16string(row.strPowerSwitchLayout).c_str(), row.nPowerTabIndex);
        entry->SetDeviceType(row.nDeviceType, row.nSubType);
        entry->SetVisible(false);
        entry->SetDeviceName(std::u16string(row.strDisplayName).c_str());
    }
}

const std::vector<dui::CDuiString>& CMainWnd::GetLightNames(int list) const {
    static const std::vector<dui::CDuiString> kNone;
    switch (list) {
        case 0:
            return m_vecKeyboardLightNames;
        case 1:
            return m_vecMouseLightNames;
        case 2:
            return m_vecKeyboardAreaLightNames;
        case 3:
            return m_vecMouseAreaLightNames;
        default:
            return kNone;
    }
}

}  // namespace app
