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
#include "editor/key_functions.h"
#include "editor/light_page.h"
#include "platform/dui/window_impl_base.h"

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
    // True when closing the window rewrote game-mode profiles (a macro was deleted).
    [[nodiscard]] bool IsProfileChanged() const { return m_bProfileChanged; }

    // State, for the opener and the tests.
    [[nodiscard]] int GetDpi() const { return m_nDpi; }
    [[nodiscard]] bool IsWholeDevice() const { return m_bWholeDevice; }
    [[nodiscard]] int GetZoneCount() const { return m_nZoneCount; }
    [[nodiscard]] int GetDeviceIndex() const { return m_nDeviceIndex; }
    [[nodiscard]] const KeyFunctionRecord& GetCurAssign() const { return m_CurAssign; }
    [[nodiscard]] const KeyFunctionRecord& GetNewAssign() const { return m_NewAssign; }
    [[nodiscard]] CLightEditPage& GetLightPage() { return m_LightPage; }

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
    void OkPath();

    // Key page.
    void SetupKeyPage();
    [[nodiscard]] bool IsDefaultAssignment() const;
    void OnSingleKeyMsg(win::WPARAM wParam, win::LPARAM lParam);
    void SaveKeyAssignment();
    [[nodiscard]] KeyFunctionRecord BuildAssignment();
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

    // Macro page: the library's names, to pick the macro a key plays.
    void FillMacroNameList(const Json::Value& macros);
    [[nodiscard]] int SelectedMacroRow() const;

    dui::CControlUI* Find(LPCTSTR name) const { return m_pm.FindControl(name); }
    void Show(LPCTSTR name, bool visible);
    void SetText(LPCTSTR name, LPCTSTR text);
    void SetOkTip(LPCTSTR key);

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
