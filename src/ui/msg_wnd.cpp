// The message box: buttons by mode, results by button, DPI rule, self-deletion.
#include "ui/msg_wnd.h"

#include "platform/dui/container.h"
#include "platform/dui/label.h"
#include "platform/dui/render.h"
#include "platform/win/constants.h"
#include "platform/win/thread.h"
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

void CMsgWnd::FitHeightToMessage() {
    auto* message = dynamic_cast<dui::CLabelUI*>(m_pm.FindControl(u"MessageText"));
    auto* root = dynamic_cast<dui::CContainerUI*>(m_pm.GetRoot());
    if (message == nullptr || root == nullptr)
        return;
    win::RECT client{};
    win::GetClientRect(m_hWnd, &client);
    const win::RECT padding = message->GetPadding();
    const int border = root->GetBorderSize();
    win::RECT text{0, 0, client.right - client.left - padding.left - padding.right - 2 * border, 0};
    dui::CRenderEngine::DrawText(nullptr, &m_pm, text, message->GetText(), 0, message->GetFont(),
                                 win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_CENTER);
    int needed = 2 * border + padding.top + padding.bottom + (text.bottom - text.top);
    for (int i = 0; i < root->GetCount(); ++i) {
        if (root->GetItemAt(i) != message)
            needed += root->GetItemAt(i)->GetFixedHeight();
    }
    if (needed > client.bottom - client.top)
        ResizeClient(client.right - client.left, needed);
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
    box->FitHeightToMessage();
    box->CenterWindow();
    // The box deletes itself when its window goes; it is not touched after the loop.
    return box->ShowModal();
}

CMsgWndBoxService::CMsgWndBoxService() : m_dwThreadId(win::GetCurrentThreadId()) {}

int CMsgWndBoxService::Show(HWND owner, const std::u16string& text, const std::u16string& caption,
                            UINT type) {
    if (win::GetCurrentThreadId() != m_dwThreadId)
        return m_elsewhere.Show(owner, text, caption, type);
    constexpr UINT kButtons = 0x0000000F;
    const UINT buttons = type & kButtons;
    const bool twoButtons = buttons == win::MB_OKCANCEL || buttons == win::MB_YESNO;
    // The caption is the system's word for the kind of box; the text is shown as it stands.
    const UINT confirmed = ShowMsgWnd(owner, caption.c_str(), text.c_str(), 0, 0,
                                      twoButtons ? MSGWND_CONFIRM_CANCEL : MSGWND_CONFIRM);
    if (buttons == win::MB_YESNO)
        return confirmed == 1 ? win::IDYES : win::IDNO;
    // A one-button box answers OK however it was closed, as the system's does.
    return confirmed == 1 || !twoButtons ? win::IDOK : win::IDCANCEL;
}

std::shared_ptr<win::MessageBoxService> InstallOnScreenMessageBox() {
    return win::InstallMessageBox(std::make_shared<CMsgWndBoxService>());
}

}  // namespace ui
