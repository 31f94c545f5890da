// WindowImplBase: skin building, dispatch order, non-client answers, default keys.
#include "platform/dui/window_impl_base.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/dui/display.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace dui {

namespace {

// A handler's answer when it leaves the message to the window procedure.
LRESULT PassOn(BOOL& bHandled) {
    // FALSE sends HandleMessage on to its next stage, so the 0 returned below is not used as the
    // answer.
    bHandled = FALSE;
    return 0;
}

}  // namespace

WindowImplBase::WindowImplBase() {
    // The lambda calls OnClick when the click arrives, not now, so an override in a derived class
    // is reached although the base constructor registers it.
    AddNotifyHandler(DUI_MSGTYPE_CLICK, u"", [this](TNotifyUI& msg) { OnClick(msg); });
}

WindowImplBase::~WindowImplBase() {
    // Cleared only if this window is still the registered one; another window may have taken the
    // place since. This also covers a window that never got as far as OnFinalMessage.
    if (CResourceManager::GetInstance()->GetTextQueryInterface() == this) {
        CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
    }
}

void WindowImplBase::OnFinalMessage(HWND) {
    // Undoes the registrations of OnCreate, so the manager keeps no pointer to this window as
    // filter or notifier.
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifier(this);
    if (CResourceManager::GetInstance()->GetTextQueryInterface() == this) {
        CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
    }
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    NotifyPump(msg);
}

void WindowImplBase::OnClick(TNotifyUI&) {}

LONG WindowImplBase::GetStyle() {
    const auto style = static_cast<LONG>(win::GetWindowLongPtrW(m_hWnd, win::GWL_STYLE));
    // Reads the style from the live window, so m_hWnd must be valid. WS_CAPTION includes the
    // WS_BORDER bit, so the border goes with the caption.
    return static_cast<LONG>(static_cast<DWORD>(style) & ~win::WS_CAPTION);
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    // Return is left unhandled so that it travels on to the window, whereas Escape closes it with
    // code 0.
    if (wParam == win::VK_RETURN)
        return FALSE;
    if (wParam == win::VK_ESCAPE) {
        Close(0);
        return TRUE;
    }
    return FALSE;
}

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    // Runs as a pre-message filter, ahead of HandleMessage, so an Escape handled here goes no
    // further. For other messages bHandled keeps the caller's value.
    if (uMsg == win::WM_KEYDOWN && (wParam == win::VK_RETURN || wParam == win::VK_ESCAPE)) {
        const LRESULT result = ResponseDefaultKeyEvent(wParam);
        bHandled = result != 0;
        return result;
    }
    return FALSE;
}

CControlUI* WindowImplBase::CreateControl(LPCTSTR) {
    return nullptr;
}

LPCTSTR WindowImplBase::QueryControlText(LPCTSTR, LPCTSTR) {
    return nullptr;
}

// Offers the message to one stage after another until one claims it: the handler table,
// HandleCustomMessage, OnDpiChanged, the paint manager and last the base window class. The first
// three claim it by leaving bHandled TRUE.
LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    // Starts as TRUE, so a table handler that does not touch the flag has claimed the message, as
    // OnNcPaint does.
    BOOL bHandled = TRUE;
    // The messages this base answers first, each with its handler.
    using FirstHandler = LRESULT (WindowImplBase::*)(UINT, WPARAM, LPARAM, BOOL&);
    static constexpr std::pair<UINT, FirstHandler> kHandlers[] = {
        {win::WM_CREATE, &WindowImplBase::OnCreate},
        {win::WM_CLOSE, &WindowImplBase::OnClose},
        {win::WM_DESTROY, &WindowImplBase::OnDestroy},
        {win::WM_NCACTIVATE, &WindowImplBase::OnNcActivate},
        {win::WM_NCCALCSIZE, &WindowImplBase::OnNcCalcSize},
        {win::WM_NCPAINT, &WindowImplBase::OnNcPaint},
        {win::WM_NCHITTEST, &WindowImplBase::OnNcHitTest},
        {win::WM_GETMINMAXINFO, &WindowImplBase::OnGetMinMaxInfo},
        {win::WM_MOUSEWHEEL, &WindowImplBase::OnMouseWheel},
        {win::WM_SIZE, &WindowImplBase::OnSize},
        {win::WM_CHAR, &WindowImplBase::OnChar},
        {win::WM_SYSCOMMAND, &WindowImplBase::OnSysCommand},
        {win::WM_KEYDOWN, &WindowImplBase::OnKeyDown},
        {win::WM_KILLFOCUS, &WindowImplBase::OnKillFocus},
        {win::WM_SETFOCUS, &WindowImplBase::OnSetFocus},
        {win::WM_LBUTTONUP, &WindowImplBase::OnLButtonUp},
        {win::WM_LBUTTONDOWN, &WindowImplBase::OnLButtonDown},
        {win::WM_MOUSEMOVE, &WindowImplBase::OnMouseMove},
        {win::WM_MOUSEHOVER, &WindowImplBase::OnMouseHover},
    };
    const auto* entry = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                     [uMsg](const auto& e) { return e.first == uMsg; });
    if (entry != std::end(kHandlers))
        lRes = (this->*entry->second)(uMsg, wParam, lParam, bHandled);
    else
        bHandled = FALSE;
    if (bHandled)
        return lRes;
    // The default is reversed for the custom stage: an override has to set TRUE itself, otherwise
    // its result is dropped.
    bHandled = FALSE;
    lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled)
        return lRes;
    // Comes after the custom stage, so a derived window can take over the DPI change.
    if (uMsg == win::WM_DPICHANGED) {
        bHandled = TRUE;
        lRes = OnDpiChanged(uMsg, wParam, lParam, bHandled);
        if (bHandled)
            return lRes;
    }
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    // The manager needs the window handle before the builder and AttachDialog work with it.
    m_pm.Init(m_hWnd, GetManagerName());
    m_pm.AddPreMessageFilter(this);
    InitResource();
    CDuiString skin = GetSkinFile();
    const CDuiString folder = GetSkinFolder();
    // The folder is put in front only when the resource manager has no path for the skin name. It
    // is plain joining: "skin/" and "main.xml" give "skin/main.xml", so the folder must bring its
    // own separator.
    if (!folder.IsEmpty() && CResourceManager::GetInstance()->GetXmlPath(skin).IsEmpty()) {
        skin = folder + skin;
    }
    CDialogBuilder builder;
    // `this` is passed as the builder callback, which is how CreateControl gets asked for unknown
    // tags.
    CControlUI* root = builder.Create(STRINGorID(skin), nullptr, this, &m_pm);
    if (root == nullptr) {
        // Only the filter is undone, as the notifier has not been added yet. Answering -1 to
        // WM_CREATE makes the window creation fail.
        m_pm.RemovePreMessageFilter(this);
        return -1;  // the window cannot live without its layout
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    // Runs last, so an override finds the control tree attached and the window already listening
    // for notifications.
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // A minimised window is left to the later stages.
    if (win::IsIconic(m_hWnd)) {
        return PassOn(bHandled);
    }
    // On deactivation TRUE lets the change go ahead; on activation the system ignores the answer.
    // Claiming the message keeps the default procedure from drawing a caption.
    return wParam == 0 ? TRUE : FALSE;
}

// Leaves the proposed rectangle untouched, so the client area covers the whole window and no
// system frame remains.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&) {
    return 0;
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) {
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    RECT window{};
    win::GetWindowRect(m_hWnd, &window);
    // lParam holds screen coordinates. The signed macros matter on monitors left of or above the
    // primary one, where they are negative.
    const POINT pt{win::GET_X_LPARAM(lParam) - window.left, win::GET_Y_LPARAM(lParam) - window.top};
    RECT client{};
    win::GetClientRect(m_hWnd, &client);
    const RECT caption = m_pm.GetCaptionRect();
    // The caption's left and right are insets from the client edges, while top and bottom are
    // positions. With a width of 800 and a caption of {10, 0, 20, 30}, x from 10 to 779 and y from
    // 0 to 29 match.
    if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right &&
        pt.y >= caption.top && pt.y < caption.bottom) {
        CControlUI* control = m_pm.FindControl(pt);
        // Buttons, options and text controls stay client area so they still get their clicks;
        // elsewhere in the strip HTCAPTION lets the system drag the window. A spot with no control
        // counts as client area too.
        if (control != nullptr && !EqualsNoCase(control->GetClass(), u"ButtonUI") &&
            !EqualsNoCase(control->GetClass(), u"OptionUI") &&
            !EqualsNoCase(control->GetClass(), u"TextUI")) {
            return win::HTCAPTION;
        }
    }
    return win::HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (info != nullptr) {
        RECT rc{};
        win::GetWindowRect(m_hWnd, &rc);
        const MonitorInfo monitor = CurrentDisplay().MonitorFromRect(rc);
        // The maximised position is relative to the monitor, not the desktop: with a monitor at x
        // 1920 and a 40 pixel bar on top, it is {0, 40}. Using the work area keeps a maximised
        // window off the taskbar.
        info->ptMaxPosition = POINT{monitor.rcWork.left - monitor.rcMonitor.left,
                                    monitor.rcWork.top - monitor.rcMonitor.top};
        info->ptMaxSize = POINT{monitor.rcWork.right - monitor.rcWork.left,
                                monitor.rcWork.bottom - monitor.rcWork.top};
        // A limit of 0 means not set and leaves the system's value in place, separately for width
        // and height.
        const SIZE minInfo = m_pm.GetMinInfo();
        if (minInfo.cx > 0)
            info->ptMinTrackSize.x = minInfo.cx;
        if (minInfo.cy > 0)
            info->ptMinTrackSize.y = minInfo.cy;
        const SIZE maxInfo = m_pm.GetMaxInfo();
        if (maxInfo.cx > 0)
            info->ptMaxTrackSize.x = maxInfo.cx;
        if (maxInfo.cy > 0)
            info->ptMaxTrackSize.y = maxInfo.cy;
    }
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    const SIZE corner = m_pm.GetRoundCorner();
    // The region depends on the window size, so it is set again on each resize, but not while
    // minimised. The message is then passed on for the manager to see.
    if (!win::IsIconic(m_hWnd) && (corner.cx != 0 || corner.cy != 0)) {
        CurrentDisplay().SetWindowRegion(m_hWnd, corner);
    }
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The system uses the low four bits of wParam itself, so they are masked off before comparing.
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        // Goes through WM_CLOSE, so OnClose and HandleCustomMessage see this close like any other.
        SendMessage(win::WM_CLOSE);
        return 0;
    }
    const bool wasZoomed = win::IsZoomed(m_hWnd) != FALSE;
    // The default procedure is called right here because the zoom state changes inside it and has
    // to be compared before and after.
    const LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    // The command may have destroyed the window, so the handle is checked before the state is read
    // again. When the window becomes maximised, "maxbtn" is hidden and "restorebtn" shown; a skin
    // may lack either.
    if (m_hWnd != nullptr && wasZoomed != (win::IsZoomed(m_hWnd) != FALSE)) {
        const bool zoomed = !wasZoomed;
        if (CControlUI* max = m_pm.FindControl(u"maxbtn"))
            max->SetVisible(!zoomed);
        if (CControlUI* restore = m_pm.FindControl(u"restorebtn"))
            restore->SetVisible(zoomed);
    }
    // The default procedure has already run, and passing the message on could run the command
    // twice.
    bHandled = TRUE;
    return lRes;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    return PassOn(bHandled);
}

LRESULT WindowImplBase::OnDpiChanged(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // SetDPI rescales and marks the tree for a new layout when the DPI really changed.
    m_pm.SetDPI(win::LOWORD(wParam));
    if (const auto* rc = reinterpret_cast<const RECT*>(lParam)) {
        // lParam suggests a rectangle that suits the new DPI. The move comes after SetDPI, so the
        // resize it causes already meets the new scale.
        win::SetWindowPos(m_hWnd, nullptr, rc->left, rc->top, rc->right - rc->left,
                          rc->bottom - rc->top, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    }
    bHandled = TRUE;
    return 0;
}

}  // namespace dui
