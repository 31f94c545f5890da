// CSynchroLightWnd: the modeless dialog in which the user sets the one light setting that
// synchronised lighting runs on every chosen device (effect, colour swatch, multicolour,
// brightness, speed). Its OK and close buttons only tell the owner (UWM_SYNCHRO_APPLY_MSG 1 / 0);
// the owner stores the setting on OK and closes the dialog.
#pragma once

#include <json/value.h>

#include "platform/dui/window_impl_base.h"
#include "profile/json_file.h"

namespace app {

// The main window's record of the dialog.
constexpr int SYNCHRO_WND_OPEN = 1;
constexpr int SYNCHRO_WND_CLOSED = 3;

constexpr int kSynchroWndWidth = 800;
constexpr int kSynchroWndHeight = 572;

class CSynchroLightWnd : public dui::WindowImplBase {
  public:
    static constexpr int kSwatchCount = 13;

    CSynchroLightWnd() = default;

    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"SynchroLightWnd"; }
    // The owner deletes the object once the window is gone.
    void OnFinalMessage(win::HWND) override {}
    void InitWindow() override;
    void Notify(dui::TNotifyUI& msg) override;

    // Before the window is shown: the profile document (copied), its path, the DPI and the
    // window that receives the apply message.
    void SetSynchroData(const Json::Value& profile, dui::CDuiString path, int dpi, win::HWND owner);
    // Writes the dialog's setting as "SynchroLight"."LightInfo" of the profile file.
    void StoreSynchroLight();
    // Repaints the texts after a language switch.
    void Repaint();

    [[nodiscard]] int GetColorSelect() const { return m_nColorSelect; }

  protected:
    dui::CDuiString GetSkinFile() override { return u"SynchroLightWnd.xml"; }
    win::LRESULT OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;
    // Escape discards like the close button; Enter does nothing.
    dui::LRESULT ResponseDefaultKeyEvent(win::WPARAM wParam) override;

  private:
    // Tells the owner: 1 apply, 0 discard. The owner may close this window meanwhile.
    void SendApply(win::WPARAM apply);
    void OnWindowInit();
    void OnClick(dui::TNotifyUI& msg) override;
    void OnSelectChanged(dui::TNotifyUI& msg);
    void OnColorChanged();
    void OnValueChanged(dui::TNotifyUI& msg);
    void LoadColorPresets();
    void SaveColorPresets();
    void ShowSynchroLight();
    void EnableEffectControls(int effect);
    [[nodiscard]] dui::CControlUI* Swatch(int index) const;

    dui::CDuiString m_strProfilePath;
    Json::Value m_jsonProfile;
    int m_nColorSelect = 4;
    win::HWND m_hOwnerWnd = nullptr;
    int m_nDpi = 96;
    profile::CJsonFile m_JsonFile;
    dui::CControlUI* m_pMaxBtn = nullptr;
    dui::CControlUI* m_pRestoreBtn = nullptr;
};

}  // namespace app
