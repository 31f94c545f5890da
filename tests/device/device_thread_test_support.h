// A recording stand-in for the main window, and helpers to run worker threads against it with the
// manual clock: pump the test thread's messages, move time, wait for a thread to end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"
#include "support/real_time_waits.h"

namespace device::testing {

struct RecordedMessage {
    win::UINT message = 0;
    win::WPARAM wParam = 0;
    win::LPARAM lParam = 0;
    friend bool operator==(const RecordedMessage&, const RecordedMessage&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const RecordedMessage& m) {
    return out << "{0x" << std::hex << m.message << std::dec << ", " << m.wParam << ", " << m.lParam
               << "}";
}

// A window of the test thread that records private and registered messages and timer ticks
// (wParam the timer id). `onMessage` runs inside the handler, as the main window's would.
class RecordingWindow {
  public:
    RecordingWindow() {
        win::WindowCreateInfo info;
        info.className = u"RecordingMainWindow";
        info.proc = [this](win::HWND, win::UINT message, win::WPARAM wParam,
                           win::LPARAM lParam) -> win::LRESULT {
            if (message == win::WM_NCCREATE)
                return win::TRUE;
            if (message == win::WM_TIMER || message >= win::WM_USER) {
                RecordedMessage m{message, wParam, lParam};
                messages.push_back(m);
                if (onMessage)
                    onMessage(m);
            }
            return 0;
        };
        hwnd = win::CreateWindowHandle(std::move(info));
    }
    ~RecordingWindow() { win::DestroyWindow(hwnd); }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    [[nodiscard]] std::vector<RecordedMessage> Of(win::UINT message) const {
        std::vector<RecordedMessage> out;
        for (const RecordedMessage& m : messages) {
            if (m.message == message)
                out.push_back(m);
        }
        return out;
    }

    win::HWND hwnd = nullptr;
    std::vector<RecordedMessage> messages;
    std::function<void(const RecordedMessage&)> onMessage;
};

// Serves the test thread's messages and moves the clock by `stepMs` per round until `done` holds;
// false once the real-time limit passed.
inline bool DriveUntil(win::ManualClock& clock, const std::function<bool()>& done,
                       std::uint64_t stepMs = 1) {
    const auto giveUp = test_support::GiveUpTime();
    while (true) {
        const int handled = win::ProcessPendingMessages();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        clock.Advance(stepMs);
        if (handled == 0)
            test_support::StepAside();
    }
}

// Waits for the thread to end by itself, serving messages sent to the test thread and leaving
// the clock where it is; false once the real-time limit passed.
inline bool WaitForThreadEnd(win::HANDLE thread) {
    const auto giveUp = test_support::GiveUpTime();
    while (win::WaitForSingleObject(thread, 0) != win::WAIT_OBJECT_0) {
        const int handled = win::ProcessPendingMessages();
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        if (handled == 0)
            test_support::StepAside();
    }
    return true;
}

// A worker thread with its own stop event (reset before the start, as the worker start does);
// stopped and joined at the end of the scope if the test has not done so.
class WorkerThread {
  public:
    explicit WorkerThread(std::function<win::DWORD(win::HANDLE stop)> body) {
        stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
        win::HANDLE stopEvent = stop;
        thread = win::CreateThread([body = std::move(body), stopEvent] { return body(stopEvent); });
    }
    ~WorkerThread() {
        Stop();
        win::CloseHandle(thread);
        win::CloseHandle(stop);
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Signals the stop event and waits for the thread to end without moving the clock.
    bool Stop() {
        win::SetEvent(stop);
        return WaitForThreadEnd(thread);
    }
    [[nodiscard]] win::DWORD ExitCode() const {
        win::DWORD code = 0;
        win::GetExitCodeThread(thread, &code);
        return code;
    }

    win::HANDLE stop = nullptr;
    win::HANDLE thread = nullptr;
};

}  // namespace device::testing
