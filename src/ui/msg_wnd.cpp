// The message box: buttons by mode, results by button, DPI rule, self-deletion.
#include "ui/msg_wnd.h"

#include "platform/win/window.h"
#include "ui/dialog_dpi.h"

namespace ui {

void CMsgWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    if (m_pDeleted != nullptr)
        *m_pDeleted = true;
    delete this;
}

void CMsgWnd::InitWindow() {
    m_pCloseBtn = m_pm.FindControl(u"closebtn");
}

void CMsgWnd::OnClick(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    if (msg.pSender == m_pCloseBtn) {
        Close(0);
        return;
    }
    const CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(u"confirm_btn") == 0)
        Close(1);
    else if (name.CompareNoCase(u"cancel_btn") == 0)
        Close(0);
}

void CMsgWnd::SetTitle(LPCTSTR text) {
    if (text == nullptr || text[0] == 0)
        return;
    if (dui::CControlUI* title = m_pm.FindControl(u"MessageTitle"))
        title->SetText(text);
}

void CMsgWnd::SetMessage(LPCTSTR text, bool isKey) {
    if (text == nullptr || text[0] == 0)
        return;
    if (dui::CControlUI* message = m_pm.FindControl(u"MessageText")) {
        message->SetResourceText(isKey);
        message->SetText(text);
    }
}

void CMsgWnd::SetDPI(int dpi) {
    if (dpi == m_nDpi)
        return;
    const int value = ValidateDialogDpi(dpi, m_nDpi, "MSG_WND DPI SET ERROR");
    if (value == m_nDpi)
        return;
    m_nDpi = value;
    // Only the box is scaled: a caller with another DPI than the main window's must not rescale
    // every window of the program.
    m_pm.SetDPI(m_nDpi);
}

void CMsgWnd::SetMode(int mode) {
    dui::CControlUI* confirm = m_pm.FindControl(u"confirm_btn");
    dui::CControlUI* cancel = m_pm.FindControl(u"cancel_btn");
    if (mode == MSGWND_CONFIRM) {
        if (confirm != nullptr)
            confirm->SetVisible(true);
        if (cancel != nullptr)
            cancel->SetVisible(false);
    } else if (mode == MSGWND_CONFIRM_CANCEL) {
        if (confirm != nullptr)
            confirm->SetVisible(true);
        if (cancel != nullptr)
            cancel->SetVisible(true);
    }
}

win::LRESULT CMsgWnd::OnSysCommand(UINT, win::WPARAM, win::LPARAM, win::BOOL& bHandled) {
    // Moving and closing through the system menu keep their default handling; a close ends the
    // box with 0.
    bHandled = win::FALSE;
    return 0;
}

UINT ShowMsgWnd(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, UINT isKey, int mode) {
    auto* box = new CMsgWnd;
    bool deleted = false;
    box->SetDeletedFlag(&deleted);
    // The layout gives the size.
    if (box->Create(owner, u"msgwnd", win::WS_POPUP | win::WS_CLIPCHILDREN,
                    win::WS_EX_TOOLWINDOW) == nullptr) {
        // A window that failed after it existed has deleted the object already.
        if (!deleted)
            delete box;
        return 0;
    }
    box->SetTitle(title);
    box->SetMessage(text, isKey != 0);
    box->SetDPI(dpi);
    box->SetMode(mode);
    box->CenterWindow();
    // The box deletes itself when its window goes; it is not touched after the loop.
    return box->ShowModal();
}

}  // namespace ui
