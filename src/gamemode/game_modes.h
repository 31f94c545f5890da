// CGameModes: the bodies of the main window's game-mode operations: the two bars, the selection,
// the profile switch, the profile files handed to the pages and the uploads into the devices.
// The main window keeps their names as one-line delegations; everything runs on the interface
// thread and leaves the device exchanges to the device workers (CGameModeDeviceJobs).
#pragma once

#include "gamemode/game_mode_device_jobs.h"
#include "gamemode/game_mode_host.h"
#include "gamemode/game_mode_state.h"
#include "profile/json_file.h"

#include <string>

namespace dui {
class CControlUI;
}
namespace pages {
class CSorvanelUSBDevice;
}

namespace gamemode {

// Names of the bars' controls.
inline constexpr const char16_t* kGameModeButtonPrefix = u"velmo_gm_button_";
inline constexpr const char16_t* kSpecialButtonName = u"velmo_gm_special";
inline constexpr const char16_t* kHardwareAddName = u"velmo_gm_hard_add";
inline constexpr const char16_t* kGameModeNameLabel = u"gm_name_label";
inline constexpr const char16_t* kProgressLabel = u"gm_progress_label";

class CGameModes {
  public:
    CGameModes(IGameModeHost& host, GameModeState& state);

    // game_mode_bar.cpp
    void BuildGameModeBar();
    void SelectGameModeButton(int slot);

    // game_mode_switch.cpp
    void SwitchDeviceProfile(int slot);
    void PushProfileNames();
    void ApplyGameModeProfile(int position);
    void OnDeviceProfileSwitched(int profile, bool multiProfile);
    void OnDeviceLinkChanged(int position, int state);

    // game_mode_commands.cpp
    void OnGameModeSelect(dui::CControlUI* sender);
    void OnGameModeRemove(dui::CControlUI* sender);
    void OnGameModeAdd(dui::CControlUI* sender);
    void OnGameModeEdit(dui::CControlUI* sender);
    void ShowGameModeOverview();
    void OpenGameModePage(const dui::CDuiString& name, int index);
    // The match of the foreground-program watch: selects the first hardware game mode linked to
    // `path`, or returns to the selection before the last automatic switch. True when a linked
    // program is in front.
    bool AutoSwitchGameMode(const std::string& path);

    // special_game_mode.cpp
    // Mode 0 or 1 leaves the special game mode, 2 enters special entry `entry`.
    void OnSpecialGameMode(win::WPARAM mode, win::LPARAM entry);
    // The mouse picture and key pictures of a cover (1..3; any other value the plain mouse).
    void ShowCoverPicture(int cover);
    // The cover information panel: shown with the settings summary for covers 1 and 2.
    void ShowCoverInfo(int cover);
    [[nodiscard]] dui::CDuiString BuildCoverSettingsText();

    [[nodiscard]] CGameModeDeviceJobs& Jobs() { return m_Jobs; }
    // The user data folder the game modes read, with a trailing separator.
    [[nodiscard]] static dui::CDuiString UserFolder();

  private:
    // Every device list entry from the pages' first on gets the game modes written.
    static constexpr int kFirstPagePosition = 5;
    void ApplyToEveryPage();
    void LeaveSpecialGameMode();
    void EnterSpecialGameMode(win::LPARAM entry);
    // The built-in mouse's effect `effect` as shown: a built-in one in the current language, a
    // custom one by its library name; empty for a number that names none.
    [[nodiscard]] std::u16string MouseEffectName(int effect);
    // Runs the editor on the list as it stands in the file; after OK the list is written and
    // the bar rebuilt. True when the user confirmed.
    bool RunEditor(GameModeEditRequest request);
    // The hardware game modes as the writers need them, from the list file.
    ApplyContext MakeApplyContext();
    void ShowApplyOutcome(pages::CSorvanelUSBDevice& page, const ApplyOutcome& outcome);
    void ShowProgress(int outstanding);
    // game_mode_page_follow.cpp
    // The pages after a device reported its profile (unchanged: the device's own light and
    // settings are kept in the profile file); the mouse pages show the profile colour a while.
    void FollowDeviceProfile(bool changed);
    // The connected keyboard and mouse pages' repeat, pointer, wheel and double click to the
    // desktop.
    void CopyInputSettingsToSystem();
    // The built-in keyboard's repeat test field (emptied) and its reset button, usable only while
    // a stored game mode is selected.
    void ShowBuiltinRepeatControls(bool stored);
    // The profile name a page gets: single-profile pages keep hardware game mode 0's.
    [[nodiscard]] dui::CDuiString PageProfileName(const pages::CSorvanelUSBDevice& page) const;
    [[nodiscard]] dui::CDuiString GameModeLabelText();
    // Mouse pages name the shown game mode in their game-mode key's tip.
    void GiveMousePagesTheGameModeName();
    [[nodiscard]] int ShowMessage(const char16_t* key, int mode);
    // A language key's text, through the hidden label "str_test".
    [[nodiscard]] dui::CDuiString LanguageText(const char16_t* key);

    IGameModeHost& m_host;
    GameModeState& m_state;
    profile::CJsonFile m_JsonFile;
    CGameModeDeviceJobs m_Jobs;
};

// The pages a profile switch goes to: keyboards, mice, then mouse pads; a wireless mouse whose
// link is known to be down is left out.
[[nodiscard]] std::vector<pages::CSorvanelUSBDevice*> SwitchTargets(
    const std::vector<pages::CSorvanelKeyboardDevice*>& keyboards,
    const std::vector<pages::CSorvanelMouseDevice*>& mice,
    const std::vector<pages::CSorvanelMousePadDevice*>& pads);

// The game-mode index in a control name "velmo_gm_button_N"; -1 for another name.
[[nodiscard]] int GameModeIndexOf(const dui::CDuiString& name);

}  // namespace gamemode
