// Key and button messages of the target window, taken from its pre-message filter.
#include "editor/event_filter_capture.h"

#include "platform/win/constants.h"
#include "platform/win/window.h"

namespace editor {
namespace {

// The down message for a double click: the capture reports presses, not the library's pairing.
win::UINT ButtonMessage(win::UINT message) {
    switch (message) {
        case win::WM_LBUTTONDBLCLK:
            return win::WM_LBUTTONDOWN;
        case win::WM_RBUTTONDBLCLK:
            return win::WM_RBUTTONDOWN;
        case win::WM_MBUTTONDBLCLK:
            return win::WM_MBUTTONDOWN;
        case win::WM_XBUTTONDBLCLK:
            return win::WM_XBUTTONDOWN;
        case win::WM_LBUTTONDOWN:
        case win::WM_LBUTTONUP:
        case win::WM_RBUTTONDOWN:
        case win::WM_RBUTTONUP:
        case win::WM_MBUTTONDOWN:
        case win::WM_MBUTTONUP:
        case win::WM_XBUTTONDOWN:
        case win::WM_XBUTTONUP:
            return message;
        default:
            return 0;
    }
}

bool IsKeyMessage(win::UINT message) {
    return message == win::WM_KEYDOWN || message == win::WM_KEYUP ||
           message == win::WM_SYSKEYDOWN || message == win::WM_SYSKEYUP;
}

}  // namespace

CEventFilterCapture::~CEventFilterCapture() {
    Stop();
}

bool CEventFilterCapture::Start(win::HWND target, IInputSink* sink) {
    Stop();
    if (target == nullptr || sink == nullptr || !win::IsWindow(target))
        return false;
    dui::CPaintManagerUI* manager = dui::CPaintManagerUI::FromWindow(target);
    if (manager == nullptr || !manager->AddPreMessageFilter(this, true))
        return false;
    m_pManager = manager;
    m_hTarget = target;
    m_pSink = sink;
    return true;
}

void CEventFilterCapture::Stop() {
    // The manager may be gone with its window; only a live one still holds the filter.
    if (m_pManager != nullptr && dui::CPaintManagerUI::IsLive(m_pManager))
        m_pManager->RemovePreMessageFilter(this);
    m_pManager = nullptr;
    m_hTarget = nullptr;
    m_pSink = nullptr;
}

win::LRESULT CEventFilterCapture::MessageHandler(win::UINT uMsg, win::WPARAM wParam,
                                                 win::LPARAM lParam, bool& bHandled) {
    IInputSink* sink = m_pSink;
    if (sink == nullptr)
        return 0;
    if (IsKeyMessage(uMsg)) {
        const auto bits = static_cast<win::ULONG_PTR>(lParam);
        CapturedKey key;
        key.message = uMsg;
        key.vk = static_cast<win::UINT>(wParam);
        key.scan = static_cast<win::UINT>((bits >> 16) & 0xFF);
        key.extended = ((bits >> 24) & 1) != 0;
        key.up = uMsg == win::WM_KEYUP || uMsg == win::WM_SYSKEYUP;
        bHandled = !sink->OnCapturedKey(key);
        return 0;
    }
    if (const win::UINT message = ButtonMessage(uMsg); message != 0) {
        CapturedButton button;
        button.message = message;
        win::RECT rc{};
        win::GetWindowRect(m_hTarget, &rc);
        button.screen =
            win::POINT{rc.left + win::GET_X_LPARAM(lParam), rc.top + win::GET_Y_LPARAM(lParam)};
        if (message == win::WM_XBUTTONDOWN || message == win::WM_XBUTTONUP)
            button.xButton = win::HIWORD(wParam);
        sink->OnCapturedButton(button);
        return 0;
    }
    if (uMsg == win::WM_KILLFOCUS) {
        // Focus that moves to another window of this program (a drop-down list) keeps the
        // capture; anything else ends it.
        const auto next = reinterpret_cast<win::HWND>(wParam);
        if (next == nullptr || !win::IsWindow(next)) {
            Stop();
            sink->OnCaptureLost();
        }
    }
    return 0;
}

}  // namespace editor
