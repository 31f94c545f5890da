// Round trips of sent and posted messages between two threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"

namespace {

using namespace win;

// Values from WM_USER up are free for a window class's own use, so these two do not collide with
// system messages.
constexpr UINT UWM_ECHO = WM_USER + 1;
constexpr UINT UWM_REPLY = WM_USER + 2;

// A thread owning one window that answers UWM_ECHO; posts UWM_REPLY back to `replyTo` when asked.
class ServerThread {
  public:
    // Returns only when the server thread has stored its window handle, so hwnd() can be used as
    // soon as the object exists.
    ServerThread() {
        m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread([this] {
            WindowCreateInfo info;
            info.proc = [](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                if (m == WM_NCCREATE)
                    return TRUE;
                // wParam carries a number and lParam the window to answer, or 0. A sender gets w +
                // 1 as the result, so 5 gives 6; a poster, who gets no result, passes its own
                // window and receives UWM_REPLY.
                if (m == UWM_ECHO) {
                    if (l != 0)
                        PostMessage(reinterpret_cast<HWND>(l), UWM_REPLY, w, 0);
                    return static_cast<LRESULT>(w + 1);
                }
                return 0;
            };
            // Created on this thread because a window's messages go to the thread that made it.
            // For the same reason DestroyWindow is called here after the loop.
            m_hwnd = CreateWindowHandle(std::move(info));
            SetEvent(m_ready);
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0))
                DispatchMessage(&msg);
            DestroyWindow(m_hwnd);
            return 0u;
        });
        WaitForSingleObject(m_ready, INFINITE);
    }
    ~ServerThread() {
        // WM_QUIT makes GetMessage return 0, which ends the loop. The wait that follows keeps the
        // members alive until the thread has stopped using them.
        PostThreadMessage(GetThreadId(m_thread), WM_QUIT, 0, 0);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        CloseHandle(m_ready);
    }
    HWND hwnd() const { return m_hwnd; }

  private:
    HANDLE m_ready = nullptr;
    HANDLE m_thread = nullptr;
    std::atomic<HWND> m_hwnd{nullptr};
};

// The floor a cross-thread round trip can reach here: two threads handing a turn back and forth
// through one mutex and condition variable. Seconds per round trip over `trips`.
double ConditionVariablePingPong(int trips) {
    std::mutex lock;
    std::condition_variable turn;
    bool serverTurn = false;
    bool done = false;
    std::thread server([&] {
        std::unique_lock guard(lock);
        for (;;) {
            // Waiting releases the mutex, which lets the other side take its turn. The predicate
            // guards against spurious wakeups and a notify sent before the wait began.
            turn.wait(guard, [&] { return serverTurn || done; });
            if (done)
                return;
            serverTurn = false;
            turn.notify_all();
        }
    });
    const auto start = std::chrono::steady_clock::now();
    {
        std::unique_lock guard(lock);
        for (int i = 0; i < trips; ++i) {
            serverTurn = true;
            turn.notify_all();
            turn.wait(guard, [&] { return !serverTurn; });
        }
        // Set under the lock, which is released at the end of this block. Joining inside the block
        // would deadlock, as the server needs the mutex to see done.
        done = true;
        turn.notify_all();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    server.join();
    return took.count() / trips;
}

// Reports its time per message and, as "vs_condvar", its ratio to a bare condition-variable
// ping-pong measured in the same run.
void BM_CrossThreadSendMessage(benchmark::State& state) {
    ServerThread server;
    WPARAM i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SendMessage(server.hwnd(), UWM_ECHO, i++, 0));
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double perMessage = took.count() / static_cast<double>(state.iterations());
    // The comparison runs after the timed loop and so adds nothing to the benchmark's own time. At
    // 12 us per message against 6 us per trip the counter is 2.
    state.counters["vs_condvar"] = perMessage / ConditionVariablePingPong(20000);
}
BENCHMARK(BM_CrossThreadSendMessage)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CrossThreadPostRoundTrip(benchmark::State& state) {
    ServerThread server;
    WindowCreateInfo info;
    info.proc = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_NCCREATE; };
    HWND self = CreateWindowHandle(std::move(info));
    MSG msg;
    for (auto _ : state) {
        // The reply is posted to self, which belongs to this thread, so the loop below finds it in
        // its own queue. Other messages are dispatched on the way.
        PostMessage(server.hwnd(), UWM_ECHO, 1, reinterpret_cast<LPARAM>(self));
        while (GetMessage(&msg, nullptr, 0, 0) && msg.message != UWM_REPLY)
            DispatchMessage(&msg);
    }
    DestroyWindow(self);
}
BENCHMARK(BM_CrossThreadPostRoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SameThreadSendMessage(benchmark::State& state) {
    WindowCreateInfo info;
    info.proc = [](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        return m == WM_NCCREATE ? TRUE : static_cast<LRESULT>(w);
    };
    HWND self = CreateWindowHandle(std::move(info));
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(self, UWM_ECHO, 1, 0));
    DestroyWindow(self);
}
BENCHMARK(BM_SameThreadSendMessage);

}  // namespace
