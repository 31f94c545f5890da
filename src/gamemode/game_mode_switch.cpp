// The profile switch, the profile files the pages show, and the uploads into the devices.
#include <algorithm>

#include "device/device_catalogue.h"
#include "gamemode/game_mode_list_store.h"
#include "gamemode/game_modes.h"
#include "gamemode/page_game_mode_device.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/dui/layouts.h"
#include "profile/data_files.h"
#include "profile/game_mode_lists.h"
#include "ui/device_option.h"
#include "ui/msg_wnd.h"
#include "ui/text_with_number.h"
#include "ui/wp_button.h"

namespace gamemode {

namespace {

using dui::CDuiString;

// Keeps the pages, the devices and the game-mode state in step when a profile changes on either
// side. Outgoing work, such as a profile switch or an upload of the game modes, is handed to
// m_Jobs, which reports back through ShowProgress and ShowApplyOutcome. Incoming reports arrive in
// OnDeviceProfileSwitched and OnDeviceLinkChanged, which update the shared GameModeState or the
// device options through the host. File names are appended to the folder as they are, so the
// folder must bring its own trailing separator.
CDuiString FolderFile(const CDuiString& folder, std::u16string_view file) {
    return folder + CDuiString(std::u16string(file));
}

}  // namespace

// The progress callback captures this, so it is valid only while this object lives at the same
// address.
CGameModes::CGameModes(IGameModeHost& host, GameModeState& state) : m_host(host), m_state(state) {
    m_Jobs.SetProgress([this](int outstanding) { ShowProgress(outstanding); });
}

// Keyboards come first, then mice, then pads. Only a wireless mouse is asked whether it is online;
// wired mice, keyboards and pads are taken without a check.
std::vector<pages::CSorvanelUSBDevice*> SwitchTargets(
    const std::vector<pages::CSorvanelKeyboardDevice*>& keyboards,
    const std::vector<pages::CSorvanelMouseDevice*>& mice,
    const std::vector<pages::CSorvanelMousePadDevice*>& pads) {
    std::vector<pages::CSorvanelUSBDevice*> targets(keyboards.begin(), keyboards.end());
    for (pages::CSorvanelMouseDevice* page : mice) {
        // Answered from the known link: asking a receiver here could take seconds.
        if (page->GetChannel()->m_bWireless && page->IsOnline() == 0)
            continue;
        targets.push_back(page);
    }
    targets.insert(targets.end(), pads.begin(), pads.end());
    return targets;
}

void CGameModes::SwitchDeviceProfile(int slot) {
    m_Jobs.SwitchBuiltIn(m_host.GameModeChannels());
    m_Jobs.SwitchPages(
        SwitchTargets(m_host.GetKeyboardPages(), m_host.GetMousePages(), m_host.GetMousePadPages()),
        slot);
    ShowProgress(m_Jobs.Outstanding());
}

// A single-profile page holds hardware game mode 0 alone, so while a later one is current it still
// shows the first game mode's profile. With hardware index 2, a multi-profile page gets
// m_strProfileName and a single-profile page m_strFirstGmProfileName.
CDuiString CGameModes::PageProfileName(const pages::CSorvanelUSBDevice& page) const {
    if (m_state.IsGameModeActive() && page.IsMultiProfile() == 0 && m_state.m_nHardwareGmIndex > 0)
        return m_state.m_strFirstGmProfileName;
    return m_state.m_strProfileName;
}

void CGameModes::PushProfileNames() {
    const auto push = [this](pages::CSorvanelUSBDevice* page) {
        // Name and colour are set before the reload and the refresh, so that both run with the new
        // values.
        page->SetProfileName(PageProfileName(*page));
        page->SetProfileColor(m_state.m_dwGameModeColor);
        page->ReloadProfile();
        page->RefreshOptionUI();
    };
    std::ranges::for_each(m_host.GetKeyboardPages(), push);
    std::ranges::for_each(m_host.GetMousePages(), push);
    std::ranges::for_each(m_host.GetMousePadPages(), push);
}

// Gathers what an upload needs into one value: the selected game mode and the screen size are
// those of this moment, and a later change of selection does not alter a context already built.
// The game modes come from the list file, not from the list held in m_state.
ApplyContext CGameModes::MakeApplyContext() {
    const CDuiString folder = UserFolder();
    const profile::GameModeList list = profile::ParseGameModeList(
        ReadGameModeList(m_JsonFile, FolderFile(folder, profile::kGameModeListFile).str()));
    ApplyContext context;
    for (int i = 0; i < list.nHardwareCount; ++i) {
        const profile::GameModeInfo& info = list.vecGameModes[static_cast<std::size_t>(i)];
        // Opaque ARGB: red 0x12, green 0x34 and blue 0x56 give 0xFF123456. The casts widen the
        // bytes before they are shifted.
        const win::DWORD color = 0xFF000000u | static_cast<win::DWORD>(info.byRed) << 16 |
                                 static_cast<win::DWORD>(info.byGreen) << 8 | info.byBlue;
        context.gameModes.push_back({profile::GameModeProfilePath(folder.str(), info), color});
    }
    context.defaultProfilePath = pages::CSorvanelUSBDevice::GetDefaultProfilePath().str();
    context.macroListPath = FolderFile(folder, profile::kMacroListFile).str();
    context.selectedGm = m_state.m_nSelectedGm;
    m_host.GameModeScreenSize(context.screenWidth, context.screenHeight);
    return context;
}

// Starts an upload only for a position whose page is a connected USB device of a kind that has a
// game-mode writer; anything else is ignored without a message.
void CGameModes::ApplyGameModeProfile(int position) {
    ui::CDeviceOptionUI* entry = m_host.DeviceOptionAt(position);
    auto* page = entry != nullptr ? dynamic_cast<pages::CSorvanelUSBDevice*>(entry->GetDevicePage())
                                  : nullptr;
    if (page == nullptr || !page->GetChannel()->IsConnected())
        return;
    // Only the yes or no of the lookup matters here; the kind itself is not used further.
    GameModeDeviceKind kind{};
    if (!GameModeKindOf(page->GetDeviceType(), kind))
        return;
    m_Jobs.Apply(*page, MakeApplyContext(),
                 [this](pages::CSorvanelUSBDevice& target, const ApplyOutcome& outcome) {
                     ShowApplyOutcome(target, outcome);
                 });
    ShowProgress(m_Jobs.Outstanding());
}

int CGameModes::ShowMessage(const char16_t* key, int mode) {
    return static_cast<int>(
        ui::ShowMsgWnd(m_host.GetMainWindow(), u"", key, m_host.GetDpi(), 1, mode));
}

// A missing profile is told first and alone, because ApplyGameModes stops there and leaves no
// macro result. After that, -1 and positive macro results each have their own message, and 0 shows
// nothing.
void CGameModes::ShowApplyOutcome(pages::CSorvanelUSBDevice& page, const ApplyOutcome& outcome) {
    if (outcome.missingProfile) {
        (void)ShowMessage(u"message_text_9", ui::MSGWND_CONFIRM_CANCEL);
        return;
    }
    if (outcome.macroResult == -1) {
        (void)ShowMessage(u"message_text_7", ui::MSGWND_CONFIRM);
    } else if (outcome.macroResult > 0) {
        CDuiString device;
        // A row outside the description table leaves the device name empty, and the message then
        // starts with the text itself.
        const int row = page.GetOptionIndex();
        if (row >= 0 && row < static_cast<int>(device::g_DeviceDescTable.size()))
            device = std::u16string(
                device::g_DeviceDescTable[static_cast<std::size_t>(row)].strDisplayName);
        // This text is already translated and composed, so the box gets 0 where ShowMessage passes
        // 1 along with a key.
        const CDuiString text =
            device + ui::TextWithNumber(LanguageText(u"message_text_16"), outcome.macroResult);
        (void)ui::ShowMsgWnd(m_host.GetMainWindow(), u"", text, m_host.GetDpi(), 0,
                             ui::MSGWND_CONFIRM_CANCEL);
    }
}

// Translates by a round trip through the control "str_test": the key is set as its text and read
// back. Each call overwrites that control's text, and without the control the key itself is
// returned.
CDuiString CGameModes::LanguageText(const char16_t* key) {
    dui::CControlUI* probe = m_host.GameModeManager().FindControl(u"str_test");
    if (probe == nullptr)
        return key;
    probe->SetText(key);
    return probe->GetText();
}

void CGameModes::ShowProgress(int outstanding) {
    dui::CControlUI* label = m_host.GameModeManager().FindControl(kProgressLabel);
    if (label == nullptr)
        return;
    // At zero the label is only hidden and keeps its last text, which is replaced before the next
    // count is seen.
    label->SetVisible(outstanding > 0);
    if (outstanding > 0)
        label->SetText(ui::TextWithNumber(LanguageText(u"gm_progress_text"), outstanding));
}

CDuiString CGameModes::GameModeLabelText() {
    dui::CControlUI* label = m_host.GameModeManager().FindControl(kGameModeNameLabel);
    return label != nullptr ? label->GetText() : CDuiString();
}

void CGameModes::GiveMousePagesTheGameModeName() {
    // Held in a local so that the pointer from GetData stays valid through the whole loop.
    const CDuiString name = GameModeLabelText();
    for (pages::CSorvanelMouseDevice* page : m_host.GetMousePages())
        page->SetGameModeName(name.GetData());
}

// Takes over a profile change reported by a device. The state is updated first, because the
// refreshes, the switch of the other devices and the repeat controls further down all read it.
void CGameModes::OnDeviceProfileSwitched(int profile, bool multiProfile) {
    // With 3 hardware game modes, positions 0 to 2 are accepted; any other report is dropped
    // before the state is touched.
    if (profile < 0 || profile >= m_state.m_nHardwareGmCount)
        return;
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    m_state.m_bGameModeActive = 1;
    bool changed = false;
    if (multiProfile) {
        // Compared before the fields are overwritten. A repeated report of the current profile
        // leaves this false, so the devices are not switched again below.
        changed = m_state.m_nSelectedGm != profile || m_state.m_nHardwareGmIndex != profile;
        m_state.m_nSelectedGm = profile;
        m_state.m_nPreviousGm = profile;
        m_state.m_nHardwareGmIndex = profile;
        m_host.SelectGameModeButton(m_state.m_nSelectedGm);
    } else {
        auto* bar = dynamic_cast<dui::CTabLayoutUI*>(pm.FindControl(u"velmo_bar"));
        if (bar != nullptr && bar->GetCurSel() == 1) {
            auto* first = dynamic_cast<ui::CWPButton*>(
                pm.FindControl(dui::FormatString(u"%s%d", kGameModeButtonPrefix, 0)));
            // Without button 0 the profile name and colour stay as they were, while the label
            // further down is emptied.
            if (first != nullptr) {
                m_state.m_strProfileName = first->GetUserData();
                m_state.m_dwGameModeColor = first->GetGameModeColor();
            }
            changed = m_state.m_nHardwareGmIndex != profile;
            m_state.m_nHardwareGmIndex = 0;
            m_state.m_bGameModeActive = m_state.m_nHardwareGmCount > 0 ? 1 : 0;
            m_state.m_bSpecialGmSelected = 0;
            if (dui::CControlUI* label = pm.FindControl(kGameModeNameLabel))
                label->SetText(first != nullptr ? first->GetGameModeName() : CDuiString());
        }
    }
    FollowDeviceProfile(changed);
    // The built-in mouse's profile read since: its settings saved, the setting pages shown anew.
    if (m_host.TakeMouseProfileSwitched()) {
        m_host.SaveMouseSettings();
        m_host.LoadSettingPages();
    }
    if (changed) {
        m_host.RefreshDevicePages();
        if (multiProfile)
            m_host.SwitchDeviceProfile(m_state.m_nSelectedGm);
        if (m_state.IsGameModeActive())
            m_host.RefreshDeviceOptions(
                !(m_host.IsMultiProfileDeviceBound() && m_state.m_nHardwareGmIndex >= 1));
    }
    // Asked only now, since the answer depends on the selection and index set above.
    const bool stored = m_state.IsHardwareGameModeSelected();
    ShowBuiltinRepeatControls(stored);
    for (pages::CSorvanelKeyboardDevice* page : m_host.GetKeyboardPages()) {
        // Pending repeat input is cleared before the input is enabled or disabled for the new
        // selection.
        page->ClearRepeatInput();
        page->EnableRepeatInput(stored ? 1 : 0);
    }
    CopyInputSettingsToSystem();
}

// State 0 hides the device's option and state 1 shows it; other values are ignored, as is a link
// report for an option already shown.
void CGameModes::OnDeviceLinkChanged(int position, int state) {
    if (state == 0) {
        m_host.HideDeviceOption(position);
        return;
    }
    if (state != 1)
        return;
    ui::CDeviceOptionUI* entry = m_host.DeviceOptionAt(position);
    if (entry == nullptr || entry->IsShown())
        return;
    bool anyShown = false;
    for (int i = 0; i < m_host.DeviceOptionCount(); ++i) {
        ui::CDeviceOptionUI* other = m_host.DeviceOptionAt(i);
        anyShown = anyShown || (other != nullptr && other->IsShown());
    }
    // The last argument is true only when no option was shown before this one.
    m_host.DeviceSelectChanger(position, true, !anyShown);
}

}  // namespace gamemode
