// Sent and posted messages between threads, quit handling and message-serving waits.
#include "platform/win/message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "kernel_test_support.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"

namespace win {
namespace {

// Both values are at or above WM_USER, so Recorder keeps them in `seen`; only UWM_PING gets a
// computed answer.
constexpr UINT UWM_PING = WM_USER + 1;
constexpr UINT UWM_STOP_WORKER = WM_USER + 2;

// The procedure captures `this`, so a Recorder has to stay in place and alive while its window can
// still get messages. `seen` needs no lock because a window's procedure runs on the thread that
// created the window, whichever thread sends.
struct Recorder {
    std::vector<std::pair<UINT, WPARAM>> seen;
    HWND Create(DWORD style = 0) {
        WindowCreateInfo info;
        info.className = u"TestWnd";
        info.style = style;
        info.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // Creation goes on only if WM_NCCREATE is answered with TRUE; the 0 returned at the
            // end would refuse the window.
            if (m == WM_NCCREATE)
                return TRUE;
            // Other system messages stay out of `seen`, so a test can compare its size or last
            // entry without counting what creation sends.
            if (m >= WM_USER || m == WM_TIMER || m == WM_DESTROY)
                seen.emplace_back(m, w);
            // The answer carries both parameters, which shows that they arrived and that the
            // result came back: w = 4 and l = 2 give 42.
            if (m == UWM_PING)
                return static_cast<LRESULT>(w * 10 + static_cast<WPARAM>(l));
            (void)h;
            return 0;
        };
        return CreateWindowHandle(std::move(info));
    }
};

using MessageTest = testing_support::ManualClockTest;

// The procedure runs from the window's record: one that destroys its own window still finishes
// with its captures alive, whether the message was dispatched or sent.
TEST_F(MessageTest, AProcedureMayDestroyItsOwnWindow) {
    for (const bool dispatched : {true, false}) {
        auto marker = std::make_shared<int>(7);
        int seenAfter = 0;
        WindowCreateInfo info;
        info.className = u"TestWnd";
        info.proc = [marker, &seenAfter](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
            if (m == WM_NCCREATE)
                return TRUE;
            if (m == UWM_PING) {
                // The window goes first and the capture is read afterwards. If destroying the
                // window also destroyed the running procedure, `*marker` would read freed memory.
                DestroyWindow(h);
                seenAfter = *marker;
            }
            return 0;
        };
        HWND w = CreateWindowHandle(std::move(info));
        // From here the test holds no reference of its own, so the 7 lives on only through the
        // procedure's capture.
        marker.reset();
        if (dispatched) {
            ASSERT_TRUE(PostMessage(w, UWM_PING, 0, 0));
            MSG msg;
            ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
            DispatchMessage(&msg);
        } else {
            SendMessage(w, UWM_PING, 0, 0);
        }
        EXPECT_EQ(seenAfter, 7) << (dispatched ? "dispatched" : "sent");
        EXPECT_FALSE(IsWindow(w));
    }
}

// The calling thread owns the window, so the answer must come without any message loop running: 4
// * 10 + 2 = 42.
TEST_F(MessageTest, SameThreadSendCallsTheProcedureDirectly) {
    Recorder r;
    HWND w = r.Create();
    EXPECT_EQ(SendMessage(w, UWM_PING, 4, 2), 42);
    EXPECT_EQ(r.seen.size(), 1u);
    DestroyWindow(w);
}

TEST_F(MessageTest, PostedMessagesFromSeveralThreadsKeepEachSendersOrder) {
    Recorder r;
    HWND w = r.Create();
    constexpr int kPerThread = 200;
    std::vector<HANDLE> posters;
    for (WPARAM t = 0; t < 3; ++t) {
        // wParam names the sender and lParam is its running number, so the reader can check each
        // sender's order however the three streams interleave.
        posters.push_back(CreateThread([w, t] {
            for (int i = 0; i < kPerThread; ++i)
                PostMessage(w, UWM_PING, t, i);
            return 0u;
        }));
    }
    // The posters must be done before the queue is read: PeekMessage does not wait, and the loop
    // below would end at the first moment the queue is empty.
    for (HANDLE h : posters)
        WaitForSingleObject(h, INFINITE);
    // Starting at -1 makes 0 the first number expected from each sender.
    std::vector<LPARAM> last(3, -1);
    MSG msg;
    int count = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // This has to be fatal, since wParam is used as an index below and only a ping is known to
        // hold 0 to 2 there.
        ASSERT_EQ(msg.message, UWM_PING);
        EXPECT_EQ(msg.lParam, last[msg.wParam] + 1);
        last[msg.wParam] = msg.lParam;
        ++count;
    }
    // The order check finds a gap only when a later message follows it; the total of 3 * 200 = 600
    // also finds messages lost at a sender's end.
    EXPECT_EQ(count, 3 * kPerThread);
    for (HANDLE h : posters)
        CloseHandle(h);
    DestroyWindow(w);
}

TEST_F(MessageTest, CrossThreadSendBlocksUntilTheOwnerHandledIt) {
    Recorder r;
    HWND w = r.Create();
    std::atomic<LRESULT> answer{-1};
    HANDLE worker = CreateThread([&] {
        answer = SendMessage(w, UWM_PING, 1, 5);
        return 0u;
    });
    MSG msg;
    // The sent message is served inside GetMessage; the worker then posts nothing, so wait for it.
    while (WaitForSingleObject(worker, 0) == WAIT_TIMEOUT) {
        // Wakes for a sent message or for the worker's end, whichever comes first, so the endless
        // timeout does not outlast the worker.
        MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_SENDMESSAGE);
        // Called for its side effect: looking at the queue runs the procedure for waiting sent
        // messages. The result does not matter, but without the call the worker would stay blocked
        // in SendMessage.
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    }
    EXPECT_EQ(answer.load(), 15);
    CloseHandle(worker);
    DestroyWindow(w);
}

// The shutdown pattern: the interface thread signals a worker to stop and waits for it, while
// the worker is (or gets) blocked sending to the interface thread's window.
TEST_F(MessageTest, WaitingForAWorkerServesItsSendsSoNothingDeadlocks) {
    Recorder r;
    HWND w = r.Create();
    // Manual reset: the event stays set, so it makes no difference that SetEvent may come before
    // the worker reaches its wait.
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> sends{0};
    HANDLE worker = CreateThread([&] {
        // The procedure answers 0 * 10 + 1 = 1, so only sends that were really handled are
        // counted; a send that failed with 0 would leave the sum below 3.
        for (int i = 0; i < 3; ++i)
            sends += SendMessage(w, UWM_PING, 0, 1) == 1 ? 1 : 0;
        WaitForSingleObject(stop, INFINITE);
        SendMessage(w, UWM_STOP_WORKER, 0, 0);
        return 0u;
    });
    SetEvent(stop);
    // The worker can end only after four sends are answered, three pings and the stop message, so
    // a wait that did not serve them would never return.
    EXPECT_EQ(WaitServingSentMessages(1, &worker, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(sends.load(), 3);
    EXPECT_EQ(r.seen.back().first, UWM_STOP_WORKER);
    CloseHandle(worker);
    CloseHandle(stop);
    DestroyWindow(w);
}

TEST_F(MessageTest, WaitServingSentMessagesTimesOutOnTheManualClock) {
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD result = 0;
    HANDLE waiter = CreateThread([&] {
        result = WaitServingSentMessages(1, &never, 1000);
        return 0u;
    });
    // The clock may move only once the waiter is blocked. Moved earlier, the 1000 ms would be
    // counted from the new time and never run out.
    ASSERT_TRUE(testing_support::WaitUntilBlocked(1));
    clock->Advance(1000);
    WaitForSingleObject(waiter, INFINITE);
    EXPECT_EQ(result, WAIT_TIMEOUT);
    CloseHandle(waiter);
    CloseHandle(never);
}

TEST_F(MessageTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    Recorder mine;
    HWND own = mine.Create();
    std::atomic<HWND> theirs{nullptr};
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE other = CreateThread([&] {
        WindowCreateInfo info;
        info.proc = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
            if (m == WM_NCCREATE)
                return TRUE;
            // Handling our send, it sends back to the first thread, which is blocked in its send.
            if (m == UWM_PING)
                return SendMessage(own, UWM_PING, 2, 0) + 1;
            return 0;
        };
        theirs = CreateWindowHandle(std::move(info));
        // Set only after `theirs` is stored, so the first thread never sends to a null handle.
        SetEvent(ready);
        while (WaitForSingleObject(done, 0) == WAIT_TIMEOUT) {
            // Waits for `done` or for input, so the thread neither spins nor misses the ping sent
            // to its window.
            MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT);
            ProcessPendingMessages();
        }
        // Destroyed here because a window can be destroyed only by the thread that created it.
        DestroyWindow(theirs);
        return 0u;
    });
    WaitForSingleObject(ready, INFINITE);
    // The ping makes the other thread send back wParam 2, which this thread must serve while
    // blocked here. Recorder answers 2 * 10 + 0 = 20, and the other procedure adds 1.
    EXPECT_EQ(SendMessage(theirs, UWM_PING, 0, 0), 21);
    SetEvent(done);
    WaitForSingleObject(other, INFINITE);
    for (HANDLE h : {other, ready, done})
        CloseHandle(h);
    DestroyWindow(own);
}

TEST_F(MessageTest, SendingToADestroyedWindowOrDeadThreadReturnsZeroAtOnce) {
    Recorder r;
    HWND w = r.Create();
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
    // A live Recorder would answer 1 * 10 + 1 = 11, so 0 shows that the procedure was not reached.
    EXPECT_EQ(SendMessage(w, UWM_PING, 1, 1), 0);
    EXPECT_FALSE(PostMessage(w, UWM_PING, 1, 1));

    // A window whose thread ended goes with it.
    std::atomic<HWND> orphan{nullptr};
    HANDLE t = CreateThread([&] {
        Recorder inner;
        orphan = inner.Create();
        return 0u;
    });
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_FALSE(IsWindow(orphan.load()));
    EXPECT_EQ(SendMessage(orphan.load(), UWM_PING, 1, 1), 0);
}

TEST_F(MessageTest, QuitComesAfterPostedMessagesAndGetMessageReturnsFalse) {
    Recorder r;
    HWND w = r.Create();
    PostMessage(w, UWM_PING, 1, 0);
    // Asked for between two posts, yet it must come out after both: quitting is held back until no
    // posted message is left.
    PostQuitMessage(3);
    PostMessage(w, UWM_PING, 2, 0);
    MSG msg;
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    DestroyWindow(w);
}

TEST_F(MessageTest, PostThreadMessageReachesAThreadWithAQueue) {
    std::atomic<WPARAM> got{0};
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE t = CreateThread(
        [&] {
            // The queue has to exist before `ready` is set, or the first PostThreadMessage could
            // find a thread that cannot take messages yet.
            EnsureMessageQueue();
            SetEvent(ready);
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0))
                got = msg.wParam;
            // GetMessage fills `msg` even when it returns false, so this is the 5 posted with
            // WM_QUIT. The loop ends before `got` is overwritten, which therefore keeps 77.
            return static_cast<DWORD>(msg.wParam);
        },
        &id);
    WaitForSingleObject(ready, INFINITE);
    EXPECT_TRUE(PostThreadMessage(id, UWM_PING, 77, 0));
    EXPECT_TRUE(PostThreadMessage(id, WM_QUIT, 5, 0));
    WaitForSingleObject(t, INFINITE);
    EXPECT_EQ(got.load(), 77u);
    EXPECT_FALSE(PostThreadMessage(0xFFFFFF, UWM_PING, 0, 0));
    CloseHandle(t);
    CloseHandle(ready);
}

TEST_F(MessageTest, DestroyWindowSendsDestroyToOwnedWindowsFirst) {
    std::vector<HWND> order;
    auto make = [&](HWND parent, DWORD style) {
        WindowCreateInfo info;
        info.parent = parent;
        info.style = style;
        info.proc = [&](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
            if (m == WM_NCCREATE)
                return TRUE;
            if (m == WM_DESTROY)
                order.push_back(h);
            return 0;
        };
        return CreateWindowHandle(std::move(info));
    };
    HWND main = make(nullptr, 0);
    // With WS_POPUP the parent argument names an owner, so this window is still top-level; with
    // WS_CHILD the same argument makes a true child, which the top-level list leaves out.
    HWND popup = make(main, WS_POPUP);
    HWND child = make(main, WS_CHILD);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{main, popup}));
    DestroyWindow(main);
    // The owned popup goes before its owner is told, whereas a child hears of it only after its
    // parent.
    EXPECT_EQ(order, (std::vector<HWND>{popup, main, child}));
    EXPECT_FALSE(IsWindow(child));
}

}  // namespace
}  // namespace win
