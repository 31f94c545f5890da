// The game-mode commands of the main window: selecting a game mode, a game mode's page and the
// way back to the overview.
#include "gamemode/foreground_watch.h"
#include "gamemode/game_mode_list_store.h"
#include "gamemode/game_modes.h"
#include "pages/sorvanel_keyboard_device.h"
#include "platform/dui/layouts.h"
#include "platform/win/no_case.h"
#include "platform/win/trace.h"
#include "profile/data_files.h"
#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"
#include "ui/msg_wnd.h"
#include "ui/wp_button.h"

namespace gamemode {

namespace {

// Handles clicks on the game-mode bar and the automatic switch to the game mode linked to a
// program. Handlers turn a control's name into a list index; an index below m_nHardwareGmCount is
// a hardware slot, and higher list indexes are software game modes. m_nSelectedGm holds the
// selection, m_nPreviousGm the one the automatic switch goes back to. A direct selection sets
// these fields first, then updates the button, the device pages and the device. Adding, editing
// and removing rewrite the list file and then rebuild the bar.
void ShowBarPage(dui::CPaintManagerUI& pm, int page) {
    if (auto* bar = dynamic_cast<dui::CTabLayoutUI*>(pm.FindControl(u"velmo_bar")))
        bar->SelectItem(page);
}

}  // namespace

// Returns -1 both for a name that does not split and for one with another prefix, so callers need
// a single test for a negative index.
int GameModeIndexOf(const dui::CDuiString& name) {
    std::u16string prefix;
    int index = -1;
    if (!profile::SplitNameIndex(name.str(), prefix, index))
        return -1;
    if (!win::EqualsNoCase(prefix, kGameModeButtonPrefix))
        return -1;
    return index;
}

void CGameModes::OnGameModeSelect(dui::CControlUI* sender) {
    if (sender == nullptr || m_state.IsSpecialGameModeActive())
        return;
    win::Trace("m_bSpecialGm %d m_bSpecialGmSelected %d", m_state.m_bSpecialGm,
               m_state.m_bSpecialGmSelected);
    if (win::EqualsNoCase(sender->GetName().str(), kSpecialButtonName)) {
        if (m_state.m_nCoverType != 0)
            return;
        m_state.m_nSelectedGm = kSpecialSlotBase;
        // The automatic switch must not take back a selection the user made.
        m_state.m_nPreviousGm = kSpecialSlotBase;
        m_host.SelectGameModeButton(kSpecialSlotBase);
        m_host.RefreshDevicePages();
        m_host.SwitchDeviceProfile(kSpecialSlotBase);
        return;
    }
    const int index = GameModeIndexOf(sender->GetName());
    // Clicking the selected game mode again sends nothing to the device; the -1 of a foreign name
    // ends here too.
    if (index < 0 || index == m_state.m_nSelectedGm)
        return;
    if (index < m_state.m_nHardwareGmCount) {
        m_state.m_nSelectedGm = index;
        // Both fields take the same value, as for the special button above, so AutoSwitchGameMode
        // later finds nothing to go back to and leaves the user's choice in place.
        m_state.m_nPreviousGm = index;
        m_host.SelectGameModeButton(m_state.m_nSelectedGm);
        m_host.RefreshDevicePages();
        m_host.SwitchDeviceProfile(m_state.m_nSelectedGm);
        return;
    }
    {
        // A software game mode is selected by giving it a hardware slot in the editor.
        GameModeEditRequest request;
        // The index lies at or past the hardware count here, for example 4 with 3 hardware slots,
        // so the editor opens on that entry in assign mode.
        request.edit = true;
        request.index = index;
        request.assign = true;
        m_host.ConnectedModels(request.highModels, request.lowModels);
        if (!RunEditor(std::move(request)))
            return;
        m_state.m_nPreviousGm = m_state.m_nSelectedGm;
        ApplyToEveryPage();
        if (m_state.IsHardwareGameModeSelected())
            CopyInputSettingsToSystem();
    }
}

// Completes the caller's request with the list, DPI and device state and runs the editor modally.
// True means the editor gave a nonzero result and the bar was rebuilt, so the caller may go on to
// apply profiles.
bool CGameModes::RunEditor(GameModeEditRequest request) {
    const dui::CDuiString path =
        UserFolder() + dui::CDuiString(std::u16string(profile::kGameModeListFile));
    request.list = ReadGameModeList(m_JsonFile, path.str());
    request.dpi = m_host.GetDpi();
    request.deviceBound = m_host.IsMultiProfileDeviceBound();
    const GameModeEditResult outcome = m_host.RunGameModeEditor(request);
    if (outcome.result == 0) {
        m_host.GameModeManager().NeedUpdate();
        m_host.GameModeManager().Invalidate();
        return false;
    }
    // The entries are the editor's; what others saved while it was open (the selection the
    // automatic switch or a device changed) stays as the file has it.
    (void)UpdateGameModeList(m_JsonFile, path.str(), [&outcome](Json::Value& document) {
        profile::JsonMutableMember(document, "gamemodeinfo") =
            profile::JsonMember(outcome.list, "gamemodeinfo");
    });
    m_host.BuildGameModeBar();
    return true;
}

void CGameModes::OnGameModeAdd(dui::CControlUI* sender) {
    if (sender == nullptr)
        return;
    GameModeEditRequest request;
    request.softwareAllowed = !win::EqualsNoCase(sender->GetName().str(), kHardwareAddName);
    if (RunEditor(std::move(request)))
        ApplyToEveryPage();
}

void CGameModes::OnGameModeEdit(dui::CControlUI* sender) {
    const int index = sender != nullptr ? GameModeIndexOf(sender->GetName()) : -1;
    if (index < 0)
        return;
    GameModeEditRequest request;
    request.edit = true;
    request.index = index;
    // The only hardware game mode stays a hardware one.
    request.softwareAllowed = !(index == 0 && m_state.m_nHardwareGmCount <= 1);
    (void)RunEditor(std::move(request));
}

void CGameModes::OnGameModeRemove(dui::CControlUI* sender) {
    const int index = sender != nullptr ? GameModeIndexOf(sender->GetName()) : -1;
    if (index < 0)
        return;
    // SwitchPages sends a single-profile device slot 0 whatever is selected, so that slot cannot
    // go while such a device is bound, nor while it is the last hardware slot.
    if (index == 0 && (m_state.m_nHardwareGmCount <= 1 || m_host.IsSingleProfileDeviceBound())) {
        (void)ShowMessage(u"gm_remove_only_text", ui::MSGWND_CONFIRM);
        return;
    }
    if (ShowMessage(u"message_text_18", ui::MSGWND_CONFIRM_CANCEL) != 1) {
        win::Trace("%s", "不要删除");
        return;
    }
    const dui::CDuiString folder = UserFolder();
    // Index and count both describe the list before the removal, so they are compared first.
    const bool hardware = index < m_state.m_nHardwareGmCount;
    // The list is read anew; the profile file goes only when no other entry shares it.
    if (!profile::RemoveGameMode(m_JsonFile, folder.str(), index))
        return;
    if (hardware) {
        // The selection stays on the same game mode, which may have moved up one slot.
        int selected = m_state.m_nSelectedGm;
        // With 4 hardware slots and 3 selected, removing 1 gives 2 and removing 3 gives 0; with 1
        // selected, removing 3 leaves 1. A selection at or beyond the hardware count is not
        // shifted.
        if (index < selected && selected < m_state.m_nHardwareGmCount)
            --selected;
        else if (index == selected)
            selected = 0;
        (void)UpdateGameModeList(
            m_JsonFile, m_state.m_strGameModeListPath.str(), [selected](Json::Value& document) {
                profile::JsonMutableMember(document, "GmHardwareSelectIndex") = selected;
            });
    }
    m_host.BuildGameModeBar();
    m_state.m_nPreviousGm = m_state.m_nSelectedGm;
    ApplyToEveryPage();
}

void CGameModes::ApplyToEveryPage() {
    for (int position = kFirstPagePosition; position < m_host.DeviceOptionCount(); ++position)
        m_host.ApplyGameModeProfile(position);
}

// True means a listed program matches the path and its game mode has a hardware slot. False can
// still come with a change of selection, when the previous one is restored on the way out.
bool CGameModes::AutoSwitchGameMode(const std::string& path) {
    if (!m_host.IsMultiProfileDeviceBound() || m_state.IsSpecialGameModeActive())
        return false;
    const auto linked = [&](std::size_t position) {
        return IsSameProgram(m_state.m_vecGameList[position].ToUtf8(), path);
    };
    int found = -1;
    for (std::size_t i = 0; i < m_state.m_vecGameList.size() && found < 0; ++i) {
        if (linked(i))
            found = m_state.m_mapGameListToGm[static_cast<int>(i)];
    }
    // Shared by the switch to a program and the way back. It overwrites m_nSelectedGm, so the
    // caller must save the old value in m_nPreviousGm beforehand if it is to be restored.
    const auto select = [this](int gameMode) {
        m_state.m_nSelectedGm = gameMode;
        m_state.m_nHardwareGmIndex = gameMode;
        m_host.SelectGameModeButton(m_state.m_nSelectedGm);
        m_host.RefreshDevicePages();
        m_host.SwitchDeviceProfile(m_state.m_nSelectedGm);
    };
    // A match on a software game mode counts as no match: with 3 hardware slots, a found index of
    // 4 falls through to the return to the previous selection.
    if (found >= 0 && found < m_state.m_nHardwareGmCount) {
        // If the first list position tied to the selected game mode is this program, nothing is
        // sent and m_nPreviousGm keeps its value.
        for (const auto& [position, gameMode] : m_state.m_mapGameListToGm) {
            if (gameMode != m_state.m_nSelectedGm)
                continue;
            if (linked(static_cast<std::size_t>(position)))
                return true;  // already the program's game mode
            break;
        }
        m_state.m_nPreviousGm = m_state.m_nSelectedGm;
        select(found);
        return true;
    }
    const int previous = m_state.m_nPreviousGm;
    // Only a selection that still exists is returned to.
    const bool valid = (previous >= 0 && previous < m_state.m_nHardwareGmCount) ||
                       (previous >= kSpecialSlotBase && previous <= kMaxProfileSlot);
    if (valid && m_state.m_nSelectedGm != previous)
        select(previous);
    return false;
}

// Shows the page of one game mode without selecting it: m_nSelectedGm stays, and
// m_nHardwareGmIndex takes the index shown. The option refresh at the end reads that index, so it
// must be set by then.
void CGameModes::OpenGameModePage(const dui::CDuiString& name, int index) {
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    ShowBarPage(pm, 1);
    if (auto* tile = dynamic_cast<ui::CWPButton*>(pm.FindControl(name))) {
        m_state.m_strProfileName = tile->GetUserData();
        m_state.m_dwGameModeColor = tile->GetGameModeColor();
        if (dui::CControlUI* label = pm.FindControl(kGameModeNameLabel)) {
            label->SetText(tile->GetGameModeName());
            label->SetVisible(true);
        }
    }
    m_state.m_nHardwareGmIndex = index;
    m_state.m_bGameModeActive = index >= 0 && index < m_state.m_nHardwareGmCount ? 1 : 0;
    m_state.m_bSpecialGmSelected = 0;
    if (dui::CControlUI* back = pm.FindControl(u"gamemodebtn"))
        back->SetVisible(true);
    GiveMousePagesTheGameModeName();
    m_host.RefreshDevicePages();
    const bool stored = m_state.IsHardwareGameModeSelected();
    ShowBuiltinRepeatControls(stored);
    for (pages::CSorvanelKeyboardDevice* page : m_host.GetKeyboardPages()) {
        page->ClearRepeatInput();
        // A page without several profiles works with profile 0, so its repeat field is also usable
        // when a game mode is active and slot 0 is selected.
        page->EnableRepeatInput(stored || (page->IsMultiProfile() == 0 &&
                                           m_state.IsGameModeActive() && m_state.m_nSelectedGm == 0)
                                    ? 1
                                    : 0);
    }
    // Index 2 with a game mode active and a multi-profile device bound passes false; index 0
    // passes true whatever the other conditions are.
    m_host.RefreshDeviceOptions(!(m_state.IsGameModeActive() &&
                                  m_host.IsMultiProfileDeviceBound() &&
                                  m_state.m_nHardwareGmIndex >= 1));
}

void CGameModes::ShowGameModeOverview() {
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    ShowBarPage(pm, 0);
    const int cover = m_state.m_nCoverType;
    // Cover types 1 to 3 count as a special game mode whatever is selected, type 0 just when the
    // special slot is. Type 2 with slot 1 selected gives 1 here and then -1 as the hardware index.
    m_state.m_bSpecialGmSelected =
        (cover >= 1 && cover <= 3) || (cover == 0 && m_state.m_nSelectedGm == kSpecialSlotBase) ? 1
                                                                                                : 0;
    m_state.m_nHardwareGmIndex = m_state.m_bSpecialGmSelected != 0 ? -1 : m_state.m_nSelectedGm;
    m_state.m_bGameModeActive =
        m_state.m_bSpecialGmSelected != 0 || m_state.m_nHardwareGmIndex < m_state.m_nHardwareGmCount
            ? 1
            : 0;
    if (dui::CControlUI* label = pm.FindControl(kGameModeNameLabel))
        label->SetText(u"");
    m_host.SelectGameModeButton(m_state.m_nSelectedGm);
    m_host.RefreshDevicePages();
}

}  // namespace gamemode
