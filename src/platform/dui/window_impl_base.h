// WindowImplBase: the base of the application's windows. Builds the skin file in WM_CREATE
// (the window is the builder callback, notifier and pre-message filter), then runs InitWindow;
// "windowinit" follows at the first layout pass inside the message loop.
//
// HandleMessage order: the base's own handlers (On*), then HandleCustomMessage, then the base's
// fallbacks that a window may replace there (WM_DPICHANGED), then the paint manager, then
// DefWindowProc.
#pragma once

#include "platform/dui/dialog_builder.h"
#include "platform/dui/notify_pump.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/window_wnd.h"

namespace dui {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
  public:
    WindowImplBase();
    ~WindowImplBase() override;

    [[nodiscard]] UINT GetClassStyle() const override { return win::CS_DBLCLKS; }
    // Runs in WM_CREATE before the skin is built (resources the layout needs).
    virtual void InitResource() {}
    virtual void InitWindow() {}
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    virtual void OnClick(TNotifyUI& msg);

    [[nodiscard]] CPaintManagerUI& GetPaintManager() { return m_pm; }

  protected:
    [[nodiscard]] virtual CDuiString GetSkinFolder() { return {}; }
    [[nodiscard]] virtual CDuiString GetSkinFile() = 0;
    [[nodiscard]] virtual UINT GetSkinType() { return UILIB_FILE; }
    [[nodiscard]] virtual LPCTSTR GetManagerName() { return nullptr; }
    [[nodiscard]] virtual LONG GetStyle();
    // Key filter: Escape closes the window with 0, Enter does nothing. Answers non-zero when
    // the key was consumed.
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    // Fallback after HandleCustomMessage: new DPI on the paint manager, new window rectangle
    // from lParam, a new layout.
    virtual LRESULT OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    CPaintManagerUI m_pm;
};

// MINMAXINFO as WM_GETMINMAXINFO carries it.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

}  // namespace dui
