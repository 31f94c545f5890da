// CPageLinkQuestions: after a page mouse moved to its receiver, asks on a short-lived thread per
// page whether the receiver reaches the mouse and reads the mouse's status once, so that the
// interface thread never waits for the queries; the end is posted back to the main window. Each
// answer becomes the page's known link state; a refresh is a one-query question for a page whose
// link is polled. Stopping ends the exchange in flight at once, so a stop never waits for a
// silent receiver and no thread is left running.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "device/hid_report_channel.h"
#include "device/window_messages.h"
#include "platform/dui/ui_defs.h"
#include "platform/win/constants.h"
#include "platform/win/stoppable_thread.h"
#include "platform/win/types.h"

namespace pages {

class CSorvanelMouseDevice;

// Posted by a question's thread to the main window as its last step.
using device::UWM_PAGE_LINK_ASKED_MSG;

class CPageLinkQuestions : public dui::IMessageFilterUI {
  public:
    // The receiver is asked at most this often, with a pause after each negative answer.
    static constexpr int kMaxQueries = 26;
    static constexpr win::DWORD kRetryMs = 50;

    // Runs on the interface thread when a question that was not stopped has ended.
    using DoneHandler = std::function<void(CSorvanelMouseDevice& page)>;

    explicit CPageLinkQuestions(DoneHandler onDone) : m_onDone(std::move(onDone)) {}
    // Stops every question still running.
    ~CPageLinkQuestions() override;
    CPageLinkQuestions(const CPageLinkQuestions&) = delete;
    CPageLinkQuestions& operator=(const CPageLinkQuestions&) = delete;

    // Interface thread. Stops a question still running for the page, then starts one whose end
    // is posted to `window`. False when the thread could not be started.
    bool Start(win::HWND window, CSorvanelMouseDevice* page);
    // Interface thread. Asks the link once in the background unless a question for the page is
    // running; its answer only updates the page's known link state.
    void Refresh(win::HWND window, CSorvanelMouseDevice* page);
    // Stops the page's question: its exchange in flight ends, its thread is waited for (serving
    // messages sent to the caller meanwhile) and its end is never reported. Nothing when none
    // runs.
    void Stop(const CSorvanelMouseDevice* page);
    void StopAll();
    // A question was started for the page and its end not yet handled.
    [[nodiscard]] bool IsPending(const CSorvanelMouseDevice* page) const;

    // The main window's message filter: takes UWM_PAGE_LINK_ASKED_MSG.
    win::LRESULT MessageHandler(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                bool& bHandled) override;

  private:
    struct Question {
        CSorvanelMouseDevice* page = nullptr;
        win::WPARAM ticket = 0;
        bool refresh = false;
        win::CStoppableThread thread;
    };

    bool Launch(win::HWND window, CSorvanelMouseDevice* page, bool refresh);

    DoneHandler m_onDone;
    std::vector<std::unique_ptr<Question>> m_questions;
    win::WPARAM m_nextTicket = 1;
};

}  // namespace pages
