// The picture picker: results, window buttons and the system close.
#include "ui/hand_select_img_wnd.h"

#include "platform/win/trace.h"
#include "platform/win/window.h"
#include "ui/dialog_dpi.h"
#include "ui/hand_image.h"

namespace ui {

// Lets the user choose the visible part of one picture and hands the choice back through the
// getters. SetImageData has to run before the window initialises, because OnWindowInit passes the
// stored path to the crop control, which then tracks the dragging by itself. A click on "okbtn"
// copies that control's image string and rectangle back and closes with 1. The close button and a
// system close end with 0 and leave the stored path as it was.
CHandSelectImgWnd::CHandSelectImgWnd() {
    AddNotifyHandler(dui::DUI_MSGTYPE_WINDOWINIT, u"", [this](dui::TNotifyUI&) { OnWindowInit(); });
    for (const char16_t* type :
         {u"itemselect", u"selectchanged", u"colorchanged", u"valuechanged"}) {
        AddNotifyHandler(type, u"", [](dui::TNotifyUI&) {});
    }
}

dui::CControlUI* CHandSelectImgWnd::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass != nullptr && dui::EqualsNoCase(pstrClass, u"HandImgSelectButton"))
        return new CHandImgSelectButtonUI;
    return nullptr;
}

// The pointers are looked up once so that OnClick can compare senders directly. The cast yields
// null when the skin lacks the crop control or uses another class for it, so its users test for
// null.
void CHandSelectImgWnd::InitWindow() {
    m_pCloseBtn = m_pm.FindControl(u"closebtn");
    m_pMaxBtn = m_pm.FindControl(u"maxbtn");
    m_pRestoreBtn = m_pm.FindControl(u"restorebtn");
    m_pMinBtn = m_pm.FindControl(u"minbtn");
    m_pMenuBtn = m_pm.FindControl(u"menubtn");
    m_pImageBtn = dynamic_cast<CHandImgSelectButtonUI*>(m_pm.FindControl(u"handimgbtn"));
}

void CHandSelectImgWnd::OnWindowInit() {
    // The crop frame has its size only once the first layout ran.
    if (m_pImageBtn != nullptr)
        m_pImageBtn->SetHandImage(m_sImage);
}

void CHandSelectImgWnd::SetImageData(LPCTSTR path, int dpi, win::HWND owner) {
    m_sImage = path;
    m_hOwner = owner;
    // The checked value is only remembered for GetDPI; it does not affect the layout below.
    if (dpi != m_nDpi)
        m_nDpi = ValidateDialogDpi(dpi, m_nDpi, "SYNCHROLIGHT_WND DPI SET ERROR");
    // The picker is laid out for 96 DPI whatever its owner's scale.
    m_pm.SetDPI(96);
}

void CHandSelectImgWnd::Notify(dui::TNotifyUI& msg) {
    const CDuiString sender = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
    win::Trace("CHandSelectImgWnd notify %s from %s", msg.sType.ToUtf8().c_str(),
               sender.ToUtf8().c_str());
    WindowImplBase::Notify(msg);
}

void CHandSelectImgWnd::OnClick(dui::TNotifyUI& msg) {
    // Without this test a null sender would equal the null pointer of a button the skin lacks, and
    // could close the dialog.
    if (msg.pSender == nullptr)
        return;
    if (msg.pSender == m_pCloseBtn) {
        Close(0);
        return;
    }
    if (msg.pSender == m_pMinBtn) {
        SendMessage(win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
        return;
    }
    if (msg.pSender == m_pMaxBtn) {
        SendMessage(win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
        return;
    }
    if (msg.pSender == m_pRestoreBtn) {
        SendMessage(win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
        return;
    }
    if (msg.pSender->GetName().CompareNoCase(u"okbtn") == 0) {
        if (m_pImageBtn != nullptr) {
            // The field that held the plain path now holds the result, which may carry a source
            // rectangle.
            m_sImage = m_pImageBtn->GetImageString();
            m_rcCrop = m_pImageBtn->GetCropRect();
        }
        Close(1);
    }
}

win::LRESULT CHandSelectImgWnd::OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                             win::BOOL& bHandled) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // the comparison; 0xF063 still counts as SC_CLOSE (0xF060).
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        // A system close is a cancel of this dialog, not the end of the program.
        Close(0);
        bHandled = win::TRUE;
        return 0;
    }
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

}  // namespace ui
