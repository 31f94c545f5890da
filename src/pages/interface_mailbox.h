// CInterfaceMailbox: lets any thread hand a step to the interface thread that prepared it; the
// steps run there one by one, in the order they were posted.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/win/types.h"

namespace pages {

class CInterfaceMailbox {
  public:
    using Step = std::function<void()>;

    CInterfaceMailbox() = default;
    // On the thread that prepared it; steps not yet run are dropped.
    ~CInterfaceMailbox();
    CInterfaceMailbox(const CInterfaceMailbox&) = delete;
    CInterfaceMailbox& operator=(const CInterfaceMailbox&) = delete;

    // Interface thread, before the first post: makes the hidden window that receives the steps
    // (once). False when it cannot be made.
    bool Prepare();
    // Any thread. False (the step dropped) when nothing was prepared or the post failed.
    bool Post(Step step);
    [[nodiscard]] win::HWND GetWindow() const { return m_hWnd.load(); }

  private:
    void RunPosted();

    std::atomic<win::HWND> m_hWnd{nullptr};
    std::mutex m_mutex;
    std::deque<Step> m_steps;
};

}  // namespace pages
