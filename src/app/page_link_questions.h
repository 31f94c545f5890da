// CPageLinkQuestions: after a page mouse moved to its receiver, asks on a short-lived thread per
// page whether the receiver reaches the mouse and reads the mouse's status once, so that the
// interface thread never waits for the queries; the end is posted back to the main window.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "device/hid_report_channel.h"
#include "platform/dui/ui_defs.h"
#include "platform/win/constants.h"
#include "platform/win/stoppable_thread.h"
#include "platform/win/types.h"

namespace pages {
class CSorvanelMouseDevice;
}

namespace app {

// Posted by a question's thread to the main window as its last step: wParam the question's
// ticket, lParam 0.
constexpr win::UINT UWM_PAGE_LINK_ASKED_MSG = win::WM_APP + 0x120;

class CPageLinkQuestions : public dui::IMessageFilterUI {
  public:
    // The receiver is asked at most this often, with a pause after each negative answer.
    static constexpr int kMaxQueries = 26;
    static constexpr win::DWORD kRetryMs = 50;
    // How long a stop waits for a thread: the one query it may be in ends by its own time-out.
    static constexpr win::DWORD kStopWaitMs = device::CHidReportChannel::kWirelessTimeoutMs + 1000;

    // Runs on the interface thread when a question that was not stopped has ended.
    using DoneHandler = std::function<void(pages::CSorvanelMouseDevice& page)>;

    explicit CPageLinkQuestions(DoneHandler onDone) : m_onDone(std::move(onDone)) {}
    // Stops every question still running.
    ~CPageLinkQuestions() override;
    CPageLinkQuestions(const CPageLinkQuestions&) = delete;
    CPageLinkQuestions& operator=(const CPageLinkQuestions&) = delete;

    // Interface thread. Stops a question still running for the page, then starts one whose end
    // is posted to `window`. False when the thread could not be started.
    bool Start(win::HWND window, pages::CSorvanelMouseDevice* page);
    // Tells the page's question to stop and waits for its thread, serving messages sent to the
    // caller meanwhile; its end is then never reported. Nothing when none runs.
    void Stop(const pages::CSorvanelMouseDevice* page);
    void StopAll();
    // A question was started for the page and its end not yet handled.
    [[nodiscard]] bool IsPending(const pages::CSorvanelMouseDevice* page) const;

    // The main window's message filter: takes UWM_PAGE_LINK_ASKED_MSG.
    win::LRESULT MessageHandler(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                bool& bHandled) override;

  private:
    struct Question {
        pages::CSorvanelMouseDevice* page = nullptr;
        win::WPARAM ticket = 0;
        win::CStoppableThread thread;
    };

    DoneHandler m_onDone;
    std::vector<std::unique_ptr<Question>> m_questions;
    win::WPARAM m_nextTicket = 1;
};

}  // namespace app
