// CVelmoDeviceSetWnd: the modal window in which the user edits one device of the current game
// mode's profile: one key's function (with the macro to play), and, with their own pages, the
// lighting and the game modes. The window reads the profile file itself; only OK writes the
// key's assignment back. Every way of closing it (its close button, Escape, the window manager's
// close) runs the same close path, and none of them ends the program.
#pragma once

#include <array>
#include <vector>

#include <json/value.h>

#include "editor/device_hook.h"
#include "editor/game_mode_page.h"
#include "editor/key_functions.h"
#include "editor/light_page.h"
#include "editor/macro_actions.h"
#include "platform/dui/window_impl_base.h"

namespace dui {
class CListUI;
class CMenuWnd;
}  // namespace dui

namespace editor {

using dui::CDuiString;
using dui::LPCTSTR;

// Which pages the window offers.
constexpr win::WORD kPageKeys = 1;  // key functions with the macro page
constexpr win::WORD kPageLighting = 2;
constexpr win::WORD kPageGameModes = 4;
// A key index that names no key.
constexpr win::WORD kNoKey = 126;
constexpr int kMaxZones = 512;
// The macro library holds at most this many macros.
constexpr int kMaxMacros = 50;

// How the recorder sets the delays of recorded events.
enum MacroDelayMode : int {
    DELAY_NONE = 0,      // not recording
    DELAY_RECORDED = 1,  // the time to the next event
    DELAY_FIXED = 2,     // the fixed delay
    DELAY_IGNORED = 3,   // 0
};

class CVelmoDeviceSetWnd : public dui::WindowImplBase {
  public:
    CVelmoDeviceSetWnd() = default;
    ~CVelmoDeviceSetWnd() override;

    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"DeviceSetWnd"; }

    // Set-up, after Create and before the modal run. The zone bytes mark the LED zones edited
    // (at most 512); none means the whole device. SetEditTarget derives the device's profile
    // index from its kind, SetLightEditTarget takes it.
    void SetEditTarget(const win::BYTE* zones, int count, win::WORD pageFlags,
                       const Json::Value& profile, const CDuiString& path, win::WORD keyIndex,
                       int deviceKind, int dpi);
    void SetLightEditTarget(const std::vector<win::BYTE>& zones, win::WORD pageFlags,
                            const Json::Value& profile, const CDuiString& path, win::WORD keyIndex,
                            int deviceKind, int lightIndex, int dpi);
    void SetDeviceUsbIds(win::WORD vendorId, win::WORD productId);
    // True when a macro deletion rewrote game-mode profiles.
    [[nodiscard]] bool IsProfileChanged() const { return m_bProfileChanged; }
    // Where the macro library and its files live (ends in a separator).
    [[nodiscard]] static CDuiString GetUserDataFolder();

    // State, for the opener and the tests.
    [[nodiscard]] int GetDpi() const { return m_nDpi; }
    [[nodiscard]] bool IsWholeDevice() const { return m_bWholeDevice; }
    [[nodiscard]] int GetZoneCount() const { return m_nZoneCount; }
    [[nodiscard]] int GetDeviceIndex() const { return m_nDeviceIndex; }
    [[nodiscard]] const KeyFunctionRecord& GetCurAssign() const { return m_CurAssign; }
    [[nodiscard]] const KeyFunctionRecord& GetNewAssign() const { return m_NewAssign; }
    [[nodiscard]] CLightEditPage& GetLightPage() { return m_LightPage; }
    [[nodiscard]] CGameModeSetPage& GetGameModePage() { return m_GameModePage; }
    [[nodiscard]] int GetDelayMode() const { return m_nDelayMode; }
    [[nodiscard]] bool IsRecording() const { return m_nRecordingMode != 0; }
    [[nodiscard]] dui::CMenuWnd* GetActionMenu() const { return m_pActionMenu; }

    void InitWindow() override;
    void Notify(dui::TNotifyUI& msg) override;
    void OnClick(dui::TNotifyUI& msg) override;

  protected:
    CDuiString GetSkinFile() override { return u"velmodeviceset.xml"; }
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override;
    win::LRESULT OnClose(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                         win::BOOL& bHandled) override;
    win::LRESULT OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;

    virtual void OnSelectChanged(dui::TNotifyUI& msg);
    virtual void OnCheckClick(dui::TNotifyUI& msg);
    virtual void OnItemSelect(dui::TNotifyUI& msg);

  private:
    void OnWindowInit();
    void OnTextChanged(dui::TNotifyUI& msg);
    // The window's own kill-focus message stays reachable beside the controls' notification.
    using dui::WindowImplBase::OnKillFocus;
    void OnKillFocus(dui::TNotifyUI& msg);
    void OnReturn(dui::TNotifyUI& msg);
    void OkPath();

    // Key page.
    void SetupKeyPage();
    [[nodiscard]] bool IsDefaultAssignment() const;
    void OnSingleKeyMsg(win::WPARAM wParam, win::LPARAM lParam);
    void SaveKeyAssignment();
    [[nodiscard]] KeyFunctionRecord BuildAssignment();
    // The single-key capture of the key page.
    void SetHookCapture(bool start);
    void SelectFunction(int n, bool notify);
    void SelectComKey(int n, bool notify);
    void UncheckComKeys();
    void ClearKeyName();
    [[nodiscard]] int FunctionOption(const CDuiString& name, LPCTSTR prefix) const;
    [[nodiscard]] bool IsOptionSelected(LPCTSTR name) const;
    [[nodiscard]] int EditNumber(LPCTSTR name) const;
    void SetEditNumber(LPCTSTR name, int value);
    void ClampEdit(LPCTSTR name, int low, int high);

    // Macro library (device_set_macro_library.cpp).
    void FillMacroNameList(const Json::Value& macros);
    [[nodiscard]] int SelectedMacroRow() const;
    [[nodiscard]] Json::Value MacroRecord(int row) const;
    [[nodiscard]] int MacroRowCount() const;
    // The macro list document as the rows give it.
    [[nodiscard]] Json::Value BuildMacroList() const;
    bool SaveMacroList();
    bool AddMacro();
    void BeginAddMacro();
    void DeleteMacro();
    void BeginRenameMacro();
    void RenameMacro(int row);
    void OnMacroSelected();
    void LoadSelectedMacro();
    void LoadMacroFile(const CDuiString& path);
    void SaveMacroActions();
    bool WriteMacroFile(const CDuiString& path);
    void RemoveSelectedAction();
    void ClearActions();
    void OnMacroNameChanged();
    [[nodiscard]] bool IsMacroNameTaken(const CDuiString& name, int exceptRow) const;
    void ShowMessageKey(LPCTSTR key);
    void ShowMessageText(const CDuiString& text);
    // The text of a language key in the language on show (edits show their text as set).
    [[nodiscard]] CDuiString LanguageText(LPCTSTR key) const;

    // Macro recording (device_set_macro_recording.cpp).
    int SetHookCapture(int mode, bool start, bool keyboardHook, bool libraryHook);
    void StartRecording(HookMode mode, int delayMode);
    void StopRecording();
    void SetRecordingControls(bool recording);
    void OnKbMacroMsg(HookMode mode, win::WPARAM wParam, win::LPARAM lParam);
    void OnMsMacroMsg(HookMode mode, win::WPARAM wParam, win::LPARAM lParam);
    void PlaceEvent(HookMode mode, const MacroEvent& event);
    void ReplaceEvent(const MacroEvent& event);
    [[nodiscard]] bool IsOnStopButton(win::POINT screen) const;
    void OnFixedDelayText(bool lostFocus);
    void OnTimer(win::WPARAM id);
    [[nodiscard]] dui::CListUI* ActionList() const;

    // Action menu and inserted mouse actions (device_set_action_menu.cpp).
    void ShowActionMenu(dui::TNotifyUI& msg);
    void OnMenuCommand(const CDuiString& item);
    void InsertMouseAction(win::UINT message, int selector);

    dui::CControlUI* Find(LPCTSTR name) const { return m_pm.FindControl(name); }
    void Show(LPCTSTR name, bool visible);
    void SetText(LPCTSTR name, LPCTSTR text);
    void SetOkTip(LPCTSTR key);

    CGameModeSetPage m_GameModePage;
    win::WORD m_wPageFlags = 0;
    std::array<win::BYTE, kMaxZones> m_ZoneMask{};
    int m_nZoneCount = 0;
    bool m_bWholeDevice = true;
    Json::Value m_ProfileDoc;
    CDuiString m_strProfilePath;
    win::WORD m_wKeyIndex = kNoKey;
    int m_nDeviceKind = 0;
    int m_nDeviceIndex = 0;
    KeyFunctionRecord m_CurAssign;
    KeyFunctionRecord m_NewAssign;
    KeyFunctionRecord m_DefAssign;
    int m_nKeyPageMode = 0;
    int m_nDpi = 96;
    Json::Value m_MacroConfig;
    CDuiString m_strMacroConfigPath;
    CDeviceHook m_DeviceHook;
    // Recording: the mode running (0 none), how delays are set, the fixed delay, the tick of
    // the last event with a measured delay (or of the start) and whether a row was placed.
    int m_nRecordingMode = 0;
    int m_nDelayMode = DELAY_NONE;
    win::DWORD m_nFixedDelay = 50;
    win::DWORD m_dwLastActionTick = 0;
    bool m_bActionRecorded = false;
    // A new macro waits for its name; a rename of row m_nRenameMacroIndex waits for its name.
    bool m_bAddingMacro = false;
    bool m_bRenamingMacro = false;
    int m_nRenameMacroIndex = -1;
    dui::CMenuWnd* m_pActionMenu = nullptr;
    win::WORD m_wVendorId = 0;
    win::WORD m_wProductId = 0;
    bool m_bProfileChanged = false;
    bool m_bClosing = false;
    bool m_bProfileRead = false;
    // While the page shows the current code, its own selections are not the user's edits.
    bool m_bSettingUp = false;
    // Whether the user touched the key page at all, the modifier boxes or functions, and
    // whether a key was captured. An untouched page keeps the code exactly as read (codes the
    // page cannot show, such as right-hand or combined modifiers, would be lost if rebuilt).
    bool m_bEdited = false;
    bool m_bComboEdited = false;
    bool m_bKeyCaptured = false;
    // The lighting page's bodies live in their own class.
    CLightEditPage m_LightPage{m_pm};
};

}  // namespace editor
