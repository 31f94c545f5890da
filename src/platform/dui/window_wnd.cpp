// CWindowWnd: creation through the win kernel, modal loops, placement.
#include "platform/dui/window_wnd.h"

#include <map>
#include <mutex>

#include "platform/dui/display.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace dui {

namespace {

// Where a maximised window goes back to on SC_RESTORE.
struct RestoreRects {
    // Guards rects, which all windows of the process share; it is not recursive, so it must be
    // released before a call that can send window messages, because Dispatch takes it on
    // WM_NCDESTROY.
    std::mutex mutex;
    std::map<HWND, RECT> rects;
};

RestoreRects& Restore() {
    static RestoreRects r;
    return r;
}

// Holds an empty function until SetModalIdleHook fills it, so ShowModal tests the slot before
// calling it.
ModalIdleHook& IdleHookSlot() {
    static ModalIdleHook hook;
    return hook;
}

}  // namespace

void SetModalIdleHook(ModalIdleHook hook) {
    IdleHookSlot() = std::move(hook);
}

LRESULT DefWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        // By Win32 convention a zero answer here refuses the creation, so this message cannot
        // share the default 0.
        case win::WM_NCCREATE:
            return TRUE;
        case win::WM_RBUTTONUP: {
            // A right click the window left alone asks for its context menu, at the point in
            // screen coordinates (client and window origin are one here: no frame).
            RECT rc{};
            win::GetWindowRect(hWnd, &rc);
            // With the window at (300, 200), a click at client (10, 20) is reported as screen
            // (310, 220).
            const int x = win::GET_X_LPARAM(lParam) + rc.left;
            const int y = win::GET_Y_LPARAM(lParam) + rc.top;
            win::SendMessage(hWnd, win::WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                             win::MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
            return 0;
        }
        case win::WM_CLOSE:
            win::DestroyWindow(hWnd);
            return 0;
        case win::WM_SYSCOMMAND:
            // The low four bits of a WM_SYSCOMMAND wParam are reserved for the system, so they are
            // masked off: 0xF032 becomes 0xF030, SC_MAXIMIZE.
            switch (wParam & 0xFFF0) {
                case win::SC_MINIMIZE:
                    win::ShowWindow(hWnd, win::SW_MINIMIZE);
                    return 0;
                case win::SC_MAXIMIZE: {
                    // Records the rectangle only when the window is not yet maximised; a repeated
                    // SC_MAXIMIZE would otherwise replace the normal rectangle with the maximised
                    // one.
                    if (!win::IsZoomed(hWnd)) {
                        RECT rc{};
                        win::GetWindowRect(hWnd, &rc);
                        std::lock_guard lock(Restore().mutex);
                        Restore().rects[hWnd] = rc;
                    }
                    const RECT work = GetMonitorWorkArea(hWnd);
                    win::ShowWindow(hWnd, win::SW_MAXIMIZE);
                    win::SetWindowPos(hWnd, nullptr, work.left, work.top, work.right - work.left,
                                      work.bottom - work.top, win::SWP_NOZORDER);
                    return 0;
                }
                case win::SC_RESTORE: {
                    // Read before ShowWindow, which ends the maximised state. When it is false, a
                    // stored rectangle stays in the map for a later restore.
                    const bool wasZoomed = win::IsZoomed(hWnd) != FALSE;
                    win::ShowWindow(hWnd, win::SW_RESTORE);
                    RECT rc{};
                    bool known = false;
                    {
                        // The rectangle is copied out under the lock and applied after its
                        // release, since SetWindowPos can run window procedures.
                        std::lock_guard lock(Restore().mutex);
                        auto it = Restore().rects.find(hWnd);
                        if (wasZoomed && it != Restore().rects.end()) {
                            rc = it->second;
                            known = true;
                            Restore().rects.erase(it);
                        }
                    }
                    if (known) {
                        win::SetWindowPos(hWnd, nullptr, rc.left, rc.top, rc.right - rc.left,
                                          rc.bottom - rc.top, win::SWP_NOZORDER);
                    }
                    return 0;
                }
                case win::SC_CLOSE:
                    // Goes through WM_CLOSE so that the window can still handle it; wParam 0 makes
                    // a running ShowModal answer 0.
                    win::SendMessage(hWnd, win::WM_CLOSE, 0, 0);
                    return 0;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

// Messages sent by this DestroyWindow no longer reach Dispatch, so OnFinalMessage is not called
// from here and a window that deletes itself there is not deleted twice.
CWindowWnd::~CWindowWnd() {
    // The window must not call into a dead object: from now on it gets the default handling,
    // and it goes with its object.
    *m_self = nullptr;
    if (m_hWnd != nullptr && win::IsWindow(m_hWnd))
        win::DestroyWindow(m_hWnd);
}

// The handle is stored by Dispatch during WM_NCCREATE, not from the return value, so handlers that
// run while the window is being created can already use m_hWnd.
HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x,
                        int y, int cx, int cy, void*) {
    CurrentDisplay();  // the display must see the window from its creation on
    win::WindowCreateInfo info;
    info.className = GetWindowClassName() != nullptr ? GetWindowClassName() : u"";
    info.title = pstrName != nullptr ? pstrName : u"";
    info.style = dwStyle;
    info.exStyle = dwExStyle;
    info.rect = RECT{x, y, x + cx, y + cy};
    info.parent = hwndParent;
    // The procedure holds its own reference to the slot, so the slot can still be read after the
    // object is gone.
    info.proc = [slot = m_self](HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
        return *slot != nullptr ? (*slot)->Dispatch(hwnd, msg, w, l)
                                : DefWindowProc(hwnd, msg, w, l);
    };
    // A window that owns itself may be deleted by a failed creation (OnFinalMessage).
    const std::shared_ptr<CWindowWnd*> alive = m_self;
    HWND hwnd = win::CreateWindowHandle(std::move(info));
    // Must come before any access to a member: if the object was deleted during creation, m_hWnd
    // no longer exists.
    if (*alive == nullptr)
        return nullptr;
    // WM_NCCREATE may have stored a handle before the creation failed.
    if (hwnd == nullptr)
        m_hWnd = nullptr;
    // Answers m_hWnd rather than hwnd, because WM_NCDESTROY sets it to null if a handler destroyed
    // the window during creation.
    return hwnd != nullptr ? m_hWnd : nullptr;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
                        const RECT& rc, void* hMenu) {
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, hMenu);
}

// Entry point for each message while the object lives; it keeps the handle and modal state in step
// with the window around the virtual HandleMessage.
LRESULT CWindowWnd::Dispatch(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr && uMsg == win::WM_NCCREATE)
        m_hWnd = hwnd;
    // Stored before the handler runs, since handling WM_CLOSE may destroy the window. If a handler
    // keeps the window open, the next WM_CLOSE overwrites the code.
    if (uMsg == win::WM_CLOSE && m_pModalResult != nullptr) {
        *m_pModalResult = static_cast<UINT>(wParam);
    }
    if (uMsg == win::WM_NCDESTROY) {
        {
            std::lock_guard lock(Restore().mutex);
            Restore().rects.erase(hwnd);
        }
        LRESULT result = HandleMessage(uMsg, wParam, lParam);
        // Cleared only after HandleMessage, which still needs the handle, and before
        // OnFinalMessage, after which no member may be touched.
        m_hWnd = nullptr;
        m_pModalResult = nullptr;
        m_bInModal = false;
        OnFinalMessage(hwnd);  // may delete this
        return result;
    }
    return HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

UINT CWindowWnd::ShowModal() {
    if (m_hWnd == nullptr || !win::IsWindow(m_hWnd))
        return 0;
    // The loop tests this copy, since the object and its m_hWnd may be gone after any dispatched
    // message.
    const HWND self = m_hWnd;
    const HWND owner = win::GetParent(self);
    // An owner that was already disabled, for instance by an outer modal window, must stay
    // disabled when this one ends.
    const bool ownerWasEnabled = owner != nullptr && win::IsWindowEnabled(owner) != FALSE;
    if (owner != nullptr)
        win::EnableWindow(owner, FALSE);
    // The object may delete itself when its window goes away, so the result lands in a local.
    UINT result = 0;
    m_pModalResult = &result;
    m_bInModal = true;
    ShowWindow(true, true);
    bool quit = false;
    int quitCode = 0;
    bool hookActed = false;
    while (win::IsWindow(self)) {
        MSG msg{};
        if (!win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            // Nothing waiting: a test hook may answer the box, else wait for the next message.
            if (IdleHookSlot() && !hookActed) {
                hookActed = IdleHookSlot()(*this);
                if (hookActed)
                    continue;
            }
            // Only -1, an error, ends the loop here; the 0 that GetMessage gives for WM_QUIT falls
            // through to the check below.
            if (win::GetMessage(&msg, nullptr, 0, 0) == -1)
                break;
        }
        if (msg.message == win::WM_QUIT) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        // The paint manager's filters see the message first; one they consume is not dispatched.
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            win::TranslateMessage(&msg);
            win::DispatchMessage(&msg);
        }
        hookActed = false;
    }
    // The loop can end with the window still open, on WM_QUIT or an error. The pointer to the
    // local result must then be dropped, or a later WM_CLOSE would write to a dead stack frame.
    // Otherwise Dispatch has already cleared both fields.
    if (win::IsWindow(self)) {
        m_bInModal = false;
        m_pModalResult = nullptr;
    }
    if (owner != nullptr && ownerWasEnabled && win::IsWindow(owner))
        win::EnableWindow(owner, TRUE);
    if (quit)
        win::PostQuitMessage(quitCode);
    return result;
}

// Posts instead of sending, so the calling handler finishes before the window goes; nRet travels
// as wParam to Dispatch, which stores it for ShowModal.
void CWindowWnd::Close(UINT nRet) {
    if (m_hWnd == nullptr || !win::IsWindow(m_hWnd))
        return;
    win::PostMessage(m_hWnd, win::WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (m_hWnd == nullptr)
        return;
    win::ShowWindow(
        m_hWnd, bShow ? (bTakeFocus ? win::SW_SHOWNORMAL : win::SW_SHOWNOACTIVATE) : win::SW_HIDE);
}

void CWindowWnd::CenterWindow() {
    if (m_hWnd == nullptr)
        return;
    RECT rcDlg{};
    win::GetWindowRect(m_hWnd, &rcDlg);
    const HWND owner = win::GetParent(m_hWnd);
    RECT rcCenter{};
    RECT rcArea = GetMonitorWorkArea(m_hWnd);
    if (owner != nullptr && win::IsWindowVisible(owner) && !win::IsIconic(owner)) {
        win::GetWindowRect(owner, &rcCenter);
        rcArea = GetMonitorWorkArea(owner);
    } else {
        rcCenter = rcArea;
    }
    const int w = rcDlg.right - rcDlg.left;
    const int h = rcDlg.bottom - rcDlg.top;
    // A 520 wide window centred on an area from 0 to 1920 gets x = 960 - 260 = 700.
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // The left and top checks come last, so a window larger than the area keeps its top left
    // corner visible. With width 2000 in 0 to 1920, x goes from -40 to -80 and then to 0.
    if (x + w > rcArea.right)
        x = rcArea.right - w;
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + h > rcArea.bottom)
        y = rcArea.bottom - h;
    if (y < rcArea.top)
        y = rcArea.top;
    win::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return win::SendMessage(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return win::PostMessage(m_hWnd, uMsg, wParam, lParam);
}

// A value of -1 keeps that dimension: cx = 400 on a 520 by 150 client area gives 400 by 150. The
// client size is used as the window size, as there is no frame to add.
void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc{};
    if (!win::GetClientRect(m_hWnd, &rc))
        return;
    if (cx != -1)
        rc.right = cx;
    if (cy != -1)
        rc.bottom = cy;
    win::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                      win::SWP_NOZORDER | win::SWP_NOMOVE | win::SWP_NOACTIVATE);
}

}  // namespace dui
