// CEntryTimerRequests: lets a page's worker threads ask for a timer of the page's device list
// entry; the request travels to the interface thread, which alone arms control timers.
#pragma once

#include <functional>

#include "pages/interface_mailbox.h"
#include "platform/win/types.h"

namespace pages {

class CEntryTimerRequests {
  public:
    // Runs on the interface thread for every request that arrives.
    using ArmFunction = std::function<void(win::UINT timerId, win::UINT elapseMs)>;

    explicit CEntryTimerRequests(ArmFunction arm) : m_arm(std::move(arm)) {}
    CEntryTimerRequests(const CEntryTimerRequests&) = delete;
    CEntryTimerRequests& operator=(const CEntryTimerRequests&) = delete;

    // Interface thread, before the first worker may ask: makes the hidden window that receives
    // the requests (once). False when it cannot be made.
    bool Prepare();
    // Any thread: posts the request. False when nothing was prepared or the post failed.
    bool Request(win::UINT timerId, win::UINT elapseMs) const;
    [[nodiscard]] win::HWND GetWindow() const { return m_mailbox.GetWindow(); }

  private:
    ArmFunction m_arm;
    // Destroyed on the thread that prepared it.
    mutable CInterfaceMailbox m_mailbox;
};

}  // namespace pages
