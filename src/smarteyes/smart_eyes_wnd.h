// CSmartEyesWnd: the one Rozur Eviz dialog. In its settings mode the user activates Rozur Eviz,
// starts or stops it and picks the statistics it collects, which it saves into "SmartEyesInfo" of
// velmo_special_gm.config; in its prompt mode it shows a suggestion: a title and the rows chosen
// by the function flags, each with a check box the caller reads after an accepting close (1).
#pragma once

#include <array>

#include "platform/dui/window_impl_base.h"
#include "platform/win/types.h"

namespace dui {
class CCheckBoxUI;
class CControlUI;
}  // namespace dui

namespace smarteyes {

// Function flags: the prompt rows shown.
enum : win::WORD {
    SMARTEYES_FUNC_KEYS = 0x01,
    SMARTEYES_FUNC_LIGHT = 0x02,
    SMARTEYES_FUNC_DPI = 0x08,
    SMARTEYES_FUNC_RESOLUTION_DPI = 0x10,
};

enum SmartEyesMode : int {
    SMARTEYES_MODE_SETTINGS = 0,
    SMARTEYES_MODE_PROMPT = 1,
};

constexpr int kSmartEyesCheckCount = 6;

class CSmartEyesWnd : public dui::WindowImplBase {
  public:
    CSmartEyesWnd() = default;

    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"SmartEyesWnd"; }
    void OnFinalMessage(win::HWND) override {}
    void InitWindow() override;
    void Notify(dui::TNotifyUI& msg) override;

    // Mode, the dialog's DPI (48..192 in steps of 24, anything else traced and taken as 96) and
    // the prompt's function flags.
    void SetMode(int mode, int dpi, win::WORD functionFlags);
    void SetTitleTip(const dui::CDuiString& text) { m_strTitle = text; }
    void SetKeyTip(const dui::CDuiString& text) { m_strKeyTip = text; }
    void SetLightTip(const dui::CDuiString& text) { m_strLightTip = text; }
    void SetDpiTip(const dui::CDuiString& text) { m_strDpiTip = text; }

    [[nodiscard]] int GetDpi() const { return m_nDpi; }
    // Check box "Start_function_check_<row>" (1..6) is selected; read after the dialog returned.
    [[nodiscard]] bool IsRowChecked(int row) const;

  protected:
    dui::CDuiString GetSkinFile() override { return u"SmartEyes.xml"; }
    void OnClick(dui::TNotifyUI& msg) override;
    win::LRESULT OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;

  private:
    void OnWindowInit();
    void OnSelectChanged(dui::TNotifyUI& msg);
    void ShowPrompt();
    void ShowSettings();
    // Re-read the settings file and change only these keys; nothing is written when it does
    // not read, so the special game modes in it are never replaced.
    void SaveActivateSmartEyes(bool activated);
    void SaveStartSmartEyes(bool started);
    [[nodiscard]] dui::CDuiString SettingsPath() const;
    [[nodiscard]] dui::CControlUI* Find(const char16_t* name) const;
    [[nodiscard]] bool IsSelected(const char16_t* name) const;
    void SetEnabled(const char16_t* name, bool enabled);
    void Show(const char16_t* name, bool visible);

    int m_nMode = SMARTEYES_MODE_SETTINGS;
    win::WORD m_wFunctionFlags = 0;
    int m_nDpi = 96;
    dui::CDuiString m_strTitle;
    dui::CDuiString m_strKeyTip;
    dui::CDuiString m_strLightTip;
    dui::CDuiString m_strDpiTip;
    std::array<dui::CCheckBoxUI*, kSmartEyesCheckCount> m_pFunctionChecks{};
    // Read when the window closes: the check boxes die with the window's controls.
    std::array<bool, kSmartEyesCheckCount> m_bRowChecked{};
    dui::CControlUI* m_pMaxBtn = nullptr;
    dui::CControlUI* m_pRestoreBtn = nullptr;
};

}  // namespace smarteyes
