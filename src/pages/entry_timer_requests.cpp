// The hidden window that carries entry timer requests to the interface thread.
#include "pages/entry_timer_requests.h"

#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace pages {
namespace {

constexpr win::UINT kArmEntryTimerMsg = win::WM_APP + 0x102;

}  // namespace

CEntryTimerRequests::~CEntryTimerRequests() {
    if (win::HWND hwnd = m_hWnd.exchange(nullptr))
        win::DestroyWindow(hwnd);
}

bool CEntryTimerRequests::Prepare() {
    if (m_hWnd.load() != nullptr)
        return true;
    win::WindowCreateInfo info;
    info.className = u"VelmoPageTimerRequests";
    info.proc = [this](win::HWND, win::UINT message, win::WPARAM wParam,
                       win::LPARAM lParam) -> win::LRESULT {
        if (message == win::WM_NCCREATE)
            return win::TRUE;
        if (message == kArmEntryTimerMsg && m_arm)
            m_arm(static_cast<win::UINT>(wParam), static_cast<win::UINT>(lParam));
        return 0;
    };
    m_hWnd.store(win::CreateWindowHandle(std::move(info)));
    return m_hWnd.load() != nullptr;
}

bool CEntryTimerRequests::Request(win::UINT timerId, win::UINT elapseMs) const {
    win::HWND hwnd = m_hWnd.load();
    return hwnd != nullptr && win::PostMessage(hwnd, kArmEntryTimerMsg, timerId,
                                               static_cast<win::LPARAM>(elapseMs)) != win::FALSE;
}

}  // namespace pages
