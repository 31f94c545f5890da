// CPalletDialog: the small modal colour dialog (palette, preview and 14 preset swatches). The
// swatches and the selected one persist in the per-user colour presets file; OK answers the
// selected swatch's colour.
#pragma once

#include "platform/dui/window_impl_base.h"

namespace ui {

using dui::CDuiString;
using dui::LPCTSTR;

class CPalletDialog : public dui::WindowImplBase {
  public:
    static constexpr int kSwatchCount = 14;
    // Results of ShowModal: 1 OK (GetColor holds the colour), 2 cancelled.
    static constexpr win::UINT kResultOk = 1;
    static constexpr win::UINT kResultCancel = 2;

    CPalletDialog(CDuiString skinFile, win::DWORD startColor);

    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"UIPalletDialog"; }
    // The caller owns the object.
    void OnFinalMessage(win::HWND hWnd) override { WindowImplBase::OnFinalMessage(hWnd); }
    void Notify(dui::TNotifyUI& msg) override;

    // Applies an accepted DPI to this dialog only (see ValidateDialogDpi).
    void SetDPI(int dpi);
    [[nodiscard]] int GetDPI() const { return m_nDpi; }
    [[nodiscard]] win::DWORD GetColor() const { return m_dwColor; }
    [[nodiscard]] int GetSelectedIndex() const { return m_nSelected; }
    // The per-user colour presets file.
    [[nodiscard]] static CDuiString GetPresetsPath();

  protected:
    CDuiString GetSkinFile() override { return m_sSkinFile; }
    win::LRESULT OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;

  private:
    void OnWindowInit();
    void ShowColor(win::DWORD color);
    [[nodiscard]] dui::CControlUI* Swatch(int index) const;
    [[nodiscard]] win::DWORD GetSelectedSwatchColor() const;
    void LoadColorPresets();
    void SaveColorPresets();

    CDuiString m_sSkinFile;
    dui::CControlUI* m_pPalette = nullptr;
    win::DWORD m_dwColor;
    int m_nSelected = 4;
    int m_nDpi = 96;
};

}  // namespace ui
