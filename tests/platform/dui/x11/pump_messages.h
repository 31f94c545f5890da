// Serving the test thread's messages in real time while an X server delivers events.
#pragma once

#include <chrono>
#include <functional>

#include "platform/dui/paint_manager.h"
#include "platform/win/message.h"

namespace dui::testing {

// Serves this thread's messages until `done` holds; false after `timeoutMs` of real time.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        win::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, win::QS_ALLINPUT);
        win::MSG msg{};
        while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                win::TranslateMessage(&msg);
                win::DispatchMessage(&msg);
            }
        }
    }
    return true;
}

}  // namespace dui::testing
