// CSkinFrame: the small popup under the main window's skin button that offers the background
// pictures, colours, a picture of the user's own and the default, and announces each choice
// through the skin observer. It closes when it loses the focus and deletes itself.
#pragma once

#include "platform/dui/paint_manager.h"
#include "platform/dui/window_wnd.h"

namespace ui {

class CSkinFrame : public dui::CWindowWnd, public dui::INotifyUI {
  public:
    // Creates the popup at once; the object owns itself from then on.
    CSkinFrame(win::HWND owner, dui::CControlUI* anchor);

    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"UISkinFrame"; }
    [[nodiscard]] win::UINT GetClassStyle() const override { return win::CS_DBLCLKS; }
    win::LRESULT HandleMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam) override;
    void OnFinalMessage(win::HWND hWnd) override;
    void Notify(dui::TNotifyUI& msg) override;

    [[nodiscard]] dui::CPaintManagerUI& GetPaintManager() { return m_pm; }
    // The file "main.ini" in the per-user data folder.
    [[nodiscard]] static dui::CDuiString GetIniPath();

  private:
    ~CSkinFrame() override = default;
    win::LRESULT OnCreate();
    void AdjustPos();
    void OnClick(dui::TNotifyUI& msg);
    void RequestClose();

    dui::CPaintManagerUI m_pm;
    win::HWND m_hOwner = nullptr;
    dui::CControlUI* m_pAnchor = nullptr;
    // A click handler may open a modal file dialog that takes the focus: the popup must not go
    // away under the running handler, so the close waits for it.
    int m_nHandlerDepth = 0;
    bool m_bClosePending = false;
    bool m_bCreated = false;
};

}  // namespace ui
