// The hidden window that carries steps to the interface thread.
#include "pages/interface_mailbox.h"

#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace pages {
namespace {

// Post queues a step and then posts this message to the hidden window, whose procedure answers
// each one by running a single step from the front of the queue. The window belongs to the thread
// that called Prepare, so the steps run there, and while its handle is null Post refuses.
constexpr win::UINT kRunStepsMsg = win::WM_APP + 0x102;

}  // namespace

CInterfaceMailbox::~CInterfaceMailbox() {
    if (win::HWND hwnd = m_hWnd.exchange(nullptr))
        win::DestroyWindow(hwnd);
}

bool CInterfaceMailbox::Prepare() {
    if (m_hWnd.load() != nullptr)
        return true;
    win::WindowCreateInfo info;
    info.className = u"VelmoPageMailbox";
    info.proc = [this](win::HWND, win::UINT message, win::WPARAM, win::LPARAM) -> win::LRESULT {
        // Window creation fails unless this message is answered with TRUE.
        if (message == win::WM_NCCREATE)
            return win::TRUE;
        if (message == kRunStepsMsg)
            RunPosted();
        return 0;
    };
    m_hWnd.store(win::CreateWindowHandle(std::move(info)));
    return m_hWnd.load() != nullptr;
}

bool CInterfaceMailbox::Post(Step step) {
    win::HWND hwnd = m_hWnd.load();
    if (hwnd == nullptr)
        return false;
    {
        std::lock_guard lock(m_mutex);
        // Queued before the message is posted, so that the handler finds the step.
        m_steps.push_back(std::move(step));
    }
    if (win::PostMessage(hwnd, kRunStepsMsg, 0, 0) != win::FALSE)
        return true;
    std::lock_guard lock(m_mutex);
    m_steps.pop_back();
    return false;
}

void CInterfaceMailbox::RunPosted() {
    // One step per message: a step that pumps messages meets the next one in order.
    Step step;
    {
        std::lock_guard lock(m_mutex);
        if (m_steps.empty())
            return;
        // Moved out under the lock but run after it, so a step may itself call Post without
        // deadlock.
        step = std::move(m_steps.front());
        m_steps.pop_front();
    }
    if (step)
        step();
}

}  // namespace pages
