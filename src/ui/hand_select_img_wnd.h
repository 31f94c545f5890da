// CHandSelectImgWnd: the modal picture picker. Shows one picture in a crop frame and answers the
// chosen part as an image string ("file='<path>' source='l,t,r,b'", or the bare path).
#pragma once

#include "platform/dui/window_impl_base.h"

namespace ui {

using dui::CDuiString;
using dui::LPCTSTR;

class CHandImgSelectButtonUI;

class CHandSelectImgWnd : public dui::WindowImplBase {
  public:
    CHandSelectImgWnd();

    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"HandSelectImgWnd"; }
    // The caller owns the object.
    void OnFinalMessage(win::HWND hWnd) override { WindowImplBase::OnFinalMessage(hWnd); }
    void InitWindow() override;
    void OnClick(dui::TNotifyUI& msg) override;
    void Notify(dui::TNotifyUI& msg) override;

    // Stores the picture path and the owner; a new DPI is checked against the accepted values.
    void SetImageData(LPCTSTR path, int dpi, win::HWND owner);
    // After OK: the chosen image string (empty when the picture could not be loaded).
    [[nodiscard]] CDuiString GetImageString() const { return m_sImage; }
    [[nodiscard]] dui::RECT GetCropRect() const { return m_rcCrop; }
    [[nodiscard]] int GetDPI() const { return m_nDpi; }

  protected:
    CDuiString GetSkinFile() override { return u"HandSelectImgWnd.xml"; }
    dui::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    win::LRESULT OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;

  private:
    void OnWindowInit();

    dui::CControlUI* m_pCloseBtn = nullptr;
    dui::CControlUI* m_pMaxBtn = nullptr;
    dui::CControlUI* m_pRestoreBtn = nullptr;
    dui::CControlUI* m_pMinBtn = nullptr;
    dui::CControlUI* m_pMenuBtn = nullptr;
    CHandImgSelectButtonUI* m_pImageBtn = nullptr;
    CDuiString m_sImage;
    dui::RECT m_rcCrop{};
    win::HWND m_hOwner = nullptr;
    int m_nDpi = 96;
};

}  // namespace ui
