// The main window's Rozur Eviz entries: the settings dialog, the sampling pass, the suggestions and
// the display-change prompt. What they change in files is decided in src/smarteyes; this side
// finds the selected game mode, updates the pages and light settings, and writes the mouse on a
// worker, never on the interface thread.
#include <string>
#include <vector>

#include "app/data/data_folders.h"
#include "app/main_wnd.h"
#include "app/screen_size.h"
#include "device/window_messages.h"
#include "lighting/light_settings.h"
#include "pages/device_list_layout.h"
#include "platform/dui/container.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/screen_metrics.h"
#include "platform/win/trace.h"
#include "profile/data_files.h"
#include "smarteyes/mouse_dpi_write.h"
#include "smarteyes/smart_eyes_opener.h"
#include "smarteyes/suggestion_apply.h"
#include "smarteyes/suggestion_prompts.h"
#include "smarteyes/usage_sampling.h"
#include "ui/device_option.h"
#include "ui/user_data_folder.h"

namespace app {

using smarteyes::MouseSettingsWrite;

// What an answer applies to, fixed before the prompt's own message loop can change it.
struct SuggestionTarget {
    // Empty when no profile could be named; ReadProfile then gives null and the suggestion changes
    // nothing.
    std::u16string path;
    int slot;     // device profile slot, -1 writes no device
    bool stored;  // the selection is one the devices store
    // The selection's slot in the mouse's settings memory, which the DPI and report-rate writes
    // take whether or not a game mode is active.
    int selectedSlot;
};

// The main window's side of a suggestion, with access to its controls and channels.
class SmartEyesGlue {
  public:
    // Keeps a reference only. The object is made on the stack for one call, and the window must
    // outlive it.
    explicit SmartEyesGlue(CMainWnd& wnd) : w(wnd) {}

    // The selected game mode's profile file (the special button's, or the hardware button's
    // when `hardwareOnly` or a hardware game mode is selected); empty when the button names none.
    std::u16string TargetProfilePath(bool hardwareOnly) const {
        // The hardware modes take the indexes below the count and the special mode comes after
        // them: with four hardware modes, 0 to 3 are hardware buttons and 4 is the special one.
        const bool special = w.m_nSelectedGm >= w.m_nHardwareGmCount;
        // The office suggestion asks for a hardware mode. With the special mode selected it gets
        // an empty path, and so ends without effect.
        if (special && hardwareOnly)
            return {};
        const std::u16string name = special ? std::u16string(u"velmo_gm_special")
                                            : u"velmo_gm_button_" + Number(w.m_nSelectedGm);
        const dui::CControlUI* button = w.m_pm.FindControl(name.c_str());
        if (button == nullptr)
            return {};
        return profile::ItemFilePath(ui::GetUserDataFolder().view(), button->GetUserData().ToUtf8(),
                                     profile::kProfileExtension);
    }

    // The braces fill the struct in the order its fields are declared. The two slots are both
    // plain ints, so swapping them would still compile.
    SuggestionTarget CaptureTarget(bool hardwareOnly) const {
        return {TargetProfilePath(hardwareOnly), w.GetGameModeSlot(),
                w.IsHardwareGameModeSelected(), w.m_nSelectedGm};
    }

    // The profile of `path` (traced first); null when it does not read.
    Json::Value ReadProfile(const std::u16string& path) const {
        // The path goes in as an argument, not as the format, so a percent sign in a file name is
        // printed as it is.
        win::Trace("%s", dui::CDuiString(path).ToUtf8().c_str());
        // An empty path gives null without a file access, so the callers' one null check covers
        // both a missing name and an unreadable file.
        return path.empty() ? Json::Value() : w.m_JsonFile.ReadJson(path);
    }
    void WriteProfile(const std::u16string& path, const Json::Value& profile) const {
        w.m_JsonFile.WriteJson(path, profile);
    }

    // The mouse's stage `stage` shown at `dpi` on its page.
    void ShowStageDpi(int stage, int dpi) const {
        // Changes the two controls only; the profile and the mouse are written separately by the
        // caller.
        const std::u16string n = Number(stage);
        if (auto* slider = dynamic_cast<dui::CSliderUI*>(
                w.m_pm.FindControl((u"velmo_DPI_slider_" + n).c_str())))
            slider->SetValue(dpi);
        if (dui::CControlUI* edit = w.m_pm.FindControl((u"velmo_DPI_edit_" + n).c_str()))
            edit->SetText(Number(dpi).c_str());
    }

    // Through the wired mouse, else a receiver whose mouse is linked, else not at all; on the
    // page worker, so a silent mouse never holds the window.
    void WriteMouse(std::vector<MouseSettingsWrite> writes) const {
        if (writes.empty())
            return;
        // The job captures the window and not this object, which is gone from the stack by the
        // time the worker gets to it. The window therefore has to stay alive until the job has
        // run.
        CMainWnd* wnd = &w;
        w.m_SmartEyesWorker.Post([wnd, writes = std::move(writes)] {
            device::CHidReportChannel* channel = nullptr;
            // The channel is chosen when the job runs, not when it is posted, so a mouse plugged
            // in or removed in between is taken into account. The wired mouse wins if both are
            // there.
            if (wnd->m_MouseChannel.IsConnected())
                channel = &wnd->m_MouseChannel;
            else if (wnd->m_ReceiverChannel.IsConnected() && wnd->m_ReceiverChannel.IsLinkUp())
                channel = &wnd->m_ReceiverChannel;
            if (channel != nullptr) {
                // Sent in the order of the vector. With no channel the writes are dropped, not
                // kept for a later connection.
                for (const MouseSettingsWrite& write : writes)
                    channel->WriteSettings(write.bytes.data(), write.length, write.address);
            }
            return pages::CInterfaceMailbox::Step{};
        });
    }

    // The light settings in use: `change` applied to each of `devices`.
    template <typename Change>
    static void ChangeLightSettings(std::initializer_list<lighting::LightInfoRecord*> devices,
                                    Change change) {
        // Each record is loaded into a copy, changed and stored whole, so the fields that `change`
        // leaves alone keep their loaded values.
        for (lighting::LightInfoRecord* shared : devices) {
            lighting::LightInfoRecord info = lighting::LoadLightInfo(*shared);
            change(info);
            lighting::StoreLightInfo(*shared, info);
        }
    }

    void ApplyGameClient(const SuggestionTarget& t, const smarteyes::SmartEyesAnswer& a) {
        // Row numbers mean the same in all the suggestions: 1 is keys, 2 is light, 4 is DPI, and 5
        // is the DPI proposed for a new resolution.
        const bool dpiRow = a.Row(4);
        const bool lightRow = a.Row(2);
        if (!dpiRow && !lightRow)
            return;
        // Both rows edit this one document, which is saved once at the end, so neither can
        // overwrite the other's change.
        Json::Value profile = ReadProfile(t.path);
        if (profile.isNull())
            return;
        // Taken before the document is edited; the page and the mouse write below both use this
        // index.
        const int stage = smarteyes::ActiveDpiStage(profile);
        if (dpiRow && smarteyes::ApplyGameClientDpi(profile)) {
            // Only the page depends on the selection being a stored one. The mouse write further
            // down is made either way.
            if (t.stored) {
                ShowStageDpi(stage, 1000);
                if (auto* rate = dynamic_cast<dui::COptionUI*>(
                        w.m_pm.FindControl(u"velmo_polling_rate_option_2")))
                    rate->Selected(true, false);
            }
            std::vector<MouseSettingsWrite> writes;
            // Each of the two may come back empty, and only those with a value are collected. The
            // report rate goes ahead of the DPI, and its 2 is the index of the polling option
            // selected above. If both are empty, WriteMouse posts nothing.
            for (const auto& write : {smarteyes::ReportRateWrite(t.selectedSlot, 2),
                                      smarteyes::StageDpiWrite(t.selectedSlot, stage, 1000)}) {
                if (write)
                    writes.push_back(*write);
            }
            WriteMouse(std::move(writes));
        }
        if (lightRow) {
            smarteyes::ApplyGameClientLight(profile);
            if (t.stored) {
                if (auto* list = dynamic_cast<dui::CContainerUI*>(
                        w.m_pm.FindControl(pages::kDeviceListName))) {
                    for (int i = 0; i < list->GetCount(); ++i) {
                        // Items of the list that are not device options fail the cast and are
                        // passed over.
                        if (auto* option = dynamic_cast<ui::CDeviceOptionUI*>(list->GetItemAt(i)))
                            option->SetSynchroSelected(true);
                    }
                }
                // Set whether or not the device is connected, to match the options just selected
                // in the list.
                for (device::CHidReportChannel* channel :
                     {&w.m_MouseChannel, &w.m_KeyboardChannel, &w.m_MousePadChannel,
                      &w.m_HeadsetChannel, &w.m_HubChannel})
                    channel->m_bSynchro = win::TRUE;
                // The shared record is enough here, since the devices were switched to it just
                // above.
                ChangeLightSettings({&lighting::g_SynchroLightInfo}, [](auto& info) {
                    info.byEffect = 3;
                    info.byBrightness = 3;
                });
            }
        }
        WriteProfile(t.path, profile);
    }

    // The profile is changed for any selection; the lights in use, the sliders and the headset
    // follow only when the selection is one the devices store.
    void ApplyNight(const SuggestionTarget& t, const smarteyes::SmartEyesAnswer& a) {
        if (!a.Row(2))
            return;
        Json::Value profile = ReadProfile(t.path);
        if (profile.isNull())
            return;
        smarteyes::ApplyNightLight(profile);
        if (t.stored) {
            // Covers the shared record and each device's own one, so a device is dimmed whether or
            // not it is synchronised. The effect itself is left as it is.
            ChangeLightSettings(
                {&lighting::g_SynchroLightInfo, &lighting::g_kbLightInfo, &lighting::g_hubLightInfo,
                 &lighting::g_msLightInfo, &lighting::g_mpLightInfo, &lighting::g_hdLightInfo},
                [](auto& info) {
                    info.byBrightness = 2;
                    info.bySpeed = 1;
                });
            for (const char16_t* name :
                 {u"hs_master_slider", u"hs_right_slider", u"hs_left_slider"}) {
                if (auto* slider = dynamic_cast<dui::CSliderUI*>(w.m_pm.FindControl(name)))
                    slider->SetValue(20);
                // A label is named after its slider: "hs_master_slider" has
                // "hs_master_slider_value".
                const std::u16string label = std::u16string(name) + u"_value";
                if (dui::CControlUI* value = w.m_pm.FindControl(label.c_str()))
                    value->SetText(Number(20).c_str());
            }
            // The sliders show 20 even without a headset, but the library is called only for a
            // connected one. Master and both channels get the same 20 as the sliders.
            if (w.m_HeadsetChannel.IsConnected()) {
                w.m_HeadsetLibrary.SetSpeakerMasterVolume(20);
                w.m_HeadsetLibrary.SetSpeakerChannelVolume(20, 20);
            }
        }
        WriteProfile(t.path, profile);
    }

    void ApplyMedia(const SuggestionTarget& t, const smarteyes::SmartEyesAnswer& a) {
        const bool keysRow = a.Row(1);
        const bool lightRow = a.Row(2);
        if (!keysRow && !lightRow)
            return;
        Json::Value profile = ReadProfile(t.path);
        if (profile.isNull())
            return;
        if (keysRow)
            smarteyes::ApplyMediaKeys(profile);
        if (lightRow)
            smarteyes::ApplyMediaLight(profile);
        // Saved before the upload, which is given only a slot and not the changed document.
        WriteProfile(t.path, profile);
        w.UploadMouseProfiles(w.m_nSelectedGm, 0);
        if (t.stored) {
            if (lightRow) {
                // The effect number differs from device to device, for example 13 for the keyboard
                // and 8 for the mouse, so each record is paired with its own.
                const std::pair<lighting::LightInfoRecord*, int> offEffects[] = {
                    {&lighting::g_SynchroLightInfo, 4}, {&lighting::g_kbLightInfo, 13},
                    {&lighting::g_hubLightInfo, 5},     {&lighting::g_msLightInfo, 8},
                    {&lighting::g_mpLightInfo, 5},      {&lighting::g_hdLightInfo, 4}};
                for (const auto& [shared, effect] : offEffects) {
                    // A plain copy, because a C++17 lambda cannot capture a structured binding.
                    const int value = effect;
                    ChangeLightSettings({shared}, [value](auto& info) {
                        info.byEffect = static_cast<win::BYTE>(value);
                    });
                }
            }
        } else {
            // A selection the devices do not store is selected again and the pages refreshed,
            // instead of changing the light records directly.
            w.SelectGameModeButton(w.m_nSelectedGm);
            w.RefreshDevicePages();
        }
    }

    void ApplyOffice(const SuggestionTarget& t, const smarteyes::SmartEyesAnswer& a) {
        if (!a.Row(1))
            return;
        Json::Value profile = ReadProfile(t.path);
        const std::u16string defaultPath =
            DefaultDataFolderOf(dui::CPaintManagerUI::GetInstancePath().str()) +
            std::u16string(profile::kDefaultProfileFile);
        // The office keys are worked out from the default profile as well, so without it the
        // suggestion changes nothing.
        const Json::Value defaults = w.m_JsonFile.ReadJson(defaultPath);
        // The order matters: ApplyOfficeKeys edits the profile and runs only once both documents
        // are known to be there. If it returns false, the file is not written and nothing is
        // uploaded.
        if (profile.isNull() || defaults.isNull() || !smarteyes::ApplyOfficeKeys(profile, defaults))
            return;
        WriteProfile(t.path, profile);
        // Slot -1 names no device memory: nothing to upload.
        if (t.slot >= 0) {
            w.UploadMouseProfiles(t.slot, 0);
            w.UploadKeyboardProfiles(t.slot, 0);
        }
        // Comes after the write, because the pages are filled from the file.
        if (t.stored)
            w.LoadSettingPages();
    }

    // Takes no captured target, because the result belongs to the special game mode and not to the
    // mode selected when the prompt opened.
    void ApplyRecommended(const smarteyes::SmartEyesAnswer& a) {
        win::Trace("Zuver Evo 常用推荐设置");
        // The ticked rows become a bit set: rows 1 and 4 give SMARTEYES_FUNC_KEYS |
        // SMARTEYES_FUNC_DPI.
        win::WORD flags = 0;
        if (a.Row(1))
            flags |= smarteyes::SMARTEYES_FUNC_KEYS;
        if (a.Row(2))
            flags |= smarteyes::SMARTEYES_FUNC_LIGHT;
        if (a.Row(4))
            flags |= smarteyes::SMARTEYES_FUNC_DPI;
        // Called even with no row ticked, in which case the flags are 0 and the game mode stays as
        // it is.
        w.ApplySmartEyesRecommendation(flags);
        if (flags == 0)
            return;
        // The recommendation is applied before this switch, and the special mode is turned on
        // before its button is selected.
        w.OnSpecialGameMode(2, 0);
        if (dui::CControlUI* special = w.m_pm.FindControl(u"velmo_gm_special"))
            w.OnGameModeSelect(special);
    }

    // The saved back-offs, read once after start.
    void LoadBackOff() const {
        // Called before each use of the back-offs. Without this check, a later call would replace
        // what has been counted since with the older values of the file.
        if (w.m_UsageStats.IsBackOffLoaded())
            return;
        smarteyes::LoadSuggestionBackOff(
            w.m_JsonFile.ReadJson(profile::DataFilePath(ui::GetUserDataFolder().view(),
                                                        profile::kSpecialGameModeListFile)),
            w.m_UsageStats);
    }

    // Copying character by character is enough, as decimal digits and the minus sign are plain
    // ASCII.
    static std::u16string Number(int value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }

    CMainWnd& w;
};

void CMainWnd::OpenSmartEyesWnd() {
    if (!smarteyes::RunSmartEyesSettings(m_hWnd, m_nDpi, m_UsageStats))
        return;
    if (m_UsageStats.IsActivated())
        m_bSpecialGm = 1;
    // Rozur Eviz's own special game mode is selected unless a key cover holds one.
    if (!IsSpecialGameModeActive())
        OnSpecialGameMode(2, 0);
}

void CMainWnd::SmartEyeSenseEvent() {
    win::Trace("SmartEyeSenseEvent");
    // Posted, not sent: the call returns at once and the prompt opens later from the message loop.
    // wParam carries the kind of suggestion, as ShowSmartEyesSuggestion expects.
    if (smarteyes::RunSamplingPass(ui::GetUserDataFolder().view(), m_UsageStats))
        win::PostMessage(m_hWnd, device::UWM_SMARTEYES_MSG, smarteyes::SUGGEST_RECOMMENDED, 0);
}

void CMainWnd::ApplySmartEyesRecommendation(win::WORD flags) {
    smarteyes::ApplySmartEyesRecommendation(flags, m_UsageStats, ui::GetUserDataFolder().view());
}

void CMainWnd::CountSmartEyesUseMinute(int minuteOfHour) {
    // Loaded before counting, since the save below would otherwise overwrite the saved back-offs
    // with ones that never included them.
    SmartEyesGlue(*this).LoadBackOff();
    // The file is written only when the count reports a change to keep, not on every minute.
    if (m_UsageStats.CountUseMinute(minuteOfHour))
        smarteyes::SaveSuggestionBackOff(ui::GetUserDataFolder().view(), m_UsageStats);
}

void CMainWnd::ShowSmartEyesSuggestion(win::WPARAM wParam, win::LPARAM) {
    // The prompt runs its own message loop, so another suggestion can arrive here while one is
    // open. This check keeps a second prompt from opening on top of it.
    if (m_UsageStats.IsPromptOpen() || !m_UsageStats.IsStarted())
        return;
    SmartEyesGlue glue(*this);
    // Has to come before IsBackingOff, or a back-off saved in an earlier run would be missed.
    glue.LoadBackOff();
    const int kind = static_cast<int>(wParam);
    if (m_UsageStats.IsBackingOff(kind))
        return;
    if (kind == smarteyes::SUGGEST_RECOMMENDED) {
        if (IsSpecialGameModeActive())
            return;
        const int entries = static_cast<int>(device::g_DeviceDescTable.size());
        // Entries are counted from 1 up to and including the table's size. The DPI ranking takes
        // no entry and so runs once, on the first pass: a table of three gives one DPI ranking and
        // up to three each for light and keys. An empty table ranks nothing.
        for (int e = 1; e <= entries; ++e) {
            if (e == 1 && m_UsageStats.GetSenseFlag(smarteyes::SettingUsageStats::kSenseDpi))
                m_UsageStats.RankDpiUsage();
            if (m_UsageStats.GetSenseFlag(smarteyes::SettingUsageStats::kSenseLight)) {
                m_UsageStats.RankLightUsage(e);
                m_UsageStats.RankLightStepUsage(e);
            }
            if (m_UsageStats.GetSenseFlag(smarteyes::SettingUsageStats::kSenseKeys))
                m_UsageStats.RankKeyUsage(e);
        }
    }
    // Built after the ranking, because it draws on the ranked figures in m_UsageStats. No function
    // flags means there is nothing to offer, and no window opens.
    const smarteyes::SmartEyesPrompt prompt = smarteyes::SuggestionPrompt(kind, m_UsageStats);
    if (prompt.functionFlags == 0)
        return;
    // Captured before the prompt runs, since the user can select another game mode while it is
    // open.
    const SuggestionTarget target = glue.CaptureTarget(kind == smarteyes::SUGGEST_OFFICE);
    const smarteyes::SmartEyesAnswer answer =
        smarteyes::RunSmartEyesPrompt(m_hWnd, m_nDpi, prompt, m_UsageStats);
    // A refusal is saved at once, so it still holds after a restart.
    if (!answer.accepted) {
        m_UsageStats.BackOff(kind);
        smarteyes::SaveSuggestionBackOff(ui::GetUserDataFolder().view(), m_UsageStats);
        return;
    }
    switch (kind) {
        case smarteyes::SUGGEST_GAME_CLIENT:
            glue.ApplyGameClient(target, answer);
            break;
        case smarteyes::SUGGEST_NIGHT_MODE:
            glue.ApplyNight(target, answer);
            break;
        case smarteyes::SUGGEST_MEDIA_PLAYER:
            glue.ApplyMedia(target, answer);
            break;
        case smarteyes::SUGGEST_OFFICE:
            glue.ApplyOffice(target, answer);
            break;
        case smarteyes::SUGGEST_RECOMMENDED:
            glue.ApplyRecommended(answer);
            break;
        default:
            break;
    }
}

void CMainWnd::OnDisplayChange(win::WPARAM, win::LPARAM) {
    FitWindowToMonitor();
    // Kept current on every change: the mouse record's upload reads it too.
    g_nScreenWidth = win::GetSystemMetrics(win::SM_CXSCREEN);
    g_nScreenHeight = win::GetSystemMetrics(win::SM_CYSCREEN);
    if (m_UsageStats.IsPromptOpen() || !m_UsageStats.IsStarted())
        return;
    const smarteyes::ResolutionProposal proposal =
        smarteyes::ResolutionDpiProposal(g_nScreenWidth, g_nScreenHeight);
    SmartEyesGlue glue(*this);
    const SuggestionTarget target = glue.CaptureTarget(false);
    const smarteyes::SmartEyesAnswer answer =
        smarteyes::RunSmartEyesPrompt(m_hWnd, m_nDpi, proposal.prompt, m_UsageStats);
    // This prompt acts on row 5 alone. Declining it records no back-off, so the next display
    // change asks again.
    if (!answer.Row(5))
        return;
    Json::Value profile = glue.ReadProfile(target.path);
    const int stage = smarteyes::ActiveDpiStage(profile);
    // A false result leaves the file, the page and the mouse untouched.
    if (!smarteyes::SetProfileStageDpi(profile, stage, proposal.dpi))
        return;
    glue.WriteProfile(target.path, profile);
    if (target.stored)
        glue.ShowStageDpi(stage, proposal.dpi);
    // The mouse is written by the selection's own slot, even when the page was not updated. An
    // empty result means there is nothing to send.
    if (const auto write = smarteyes::StageDpiWrite(target.selectedSlot, stage, proposal.dpi))
        glue.WriteMouse({*write});
}

}  // namespace app
