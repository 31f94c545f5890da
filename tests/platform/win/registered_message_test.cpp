// Registered messages and broadcasts: stable ids, local delivery, and other applications reached
// over a private session bus in both directions.
#include "platform/win/registered_message.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/win/broadcast_bus.h"
#include "platform/win/constants.h"
#include "platform/win/helper_process.h"
#include "platform/win/message.h"
#include "platform/win/private_session_bus.h"
#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"
#include "platform/win/window.h"

namespace win {
namespace {

using testing_support::PrivateSessionBus;

// Checks that registered names map to stable ids and that a broadcast ends up as a posted message
// in a Listener window. The bus tests connect first, then create the window, let a helper process
// or a second connection send, and pump messages until something arrives. The helpers are the
// DISABLED_ tests here, started by name in another process. The bus connection is shared by the
// whole process, so the tests that connect also disconnect at the end, and environment overrides
// must be in place before connecting.
TEST(RegisteredMessageTest, SameNameSameIdWithoutCaseAndAboveThePrivateRange) {
    UINT a = RegisterWindowMessageW(u"VELMO_DrennockTessaloom_001");
    UINT b = RegisterWindowMessageW(u"velmo_drennocktessaloom_001");
    UINT c = RegisterWindowMessageW(u"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(a, REGISTERED_MESSAGE_FIRST);
    EXPECT_GE(c, REGISTERED_MESSAGE_FIRST);
    // Zero is the failure result, so an empty name gets no id.
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
    // The name comes back in the spelling registered first, although the lower-case form was
    // registered after it.
    EXPECT_EQ(GetRegisteredMessageName(a), u"VELMO_DrennockTessaloom_001");
    EXPECT_EQ(GetRegisteredMessageName(WM_USER + 5), u"");
}

// A top-level window that keeps the last message in the registered range it received.
struct Listener {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HWND hwnd = nullptr;
    Listener() {
        WindowCreateInfo info;
        // The procedure captures this, so a Listener must stay at its address for as long as its
        // window exists.
        info.proc = [this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // Returning FALSE or 0 here would make window creation fail.
            if (m == WM_NCCREATE)
                return TRUE;
            // Other messages are let through unrecorded, so creation and housekeeping messages
            // cannot overwrite the one under test.
            if (m >= REGISTERED_MESSAGE_FIRST) {
                message = m;
                wParam = w;
                lParam = l;
            }
            return 0;
        };
        hwnd = CreateWindowHandle(std::move(info));
    }
    ~Listener() { DestroyWindow(hwnd); }
    // Serves this thread's messages until a registered message arrived (bounded in real time).
    bool WaitForMessage() {
        // At most 200 waits of 50 ms, about 10 seconds in total; each wait ends early when input
        // arrives, so unrelated messages can shorten the bound.
        for (int i = 0; i < 200 && message == 0; ++i) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            ProcessPendingMessages();
        }
        return message != 0;
    }
};

TEST(RegisteredMessageTest, BroadcastIsPostedToOurTopLevelWindowsUnlessIgnored) {
    UINT id = RegisterWindowMessageW(u"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}");
    Listener listener;
    EXPECT_EQ(BroadcastSystemMessageW(BSF_POSTMESSAGE, nullptr, id, 1, 0), 1);
    EXPECT_EQ(listener.message, 0u) << "posted, not sent";
    // The window procedure runs only when this thread pumps its queue, which is why the listener
    // was still at 0 just before.
    ProcessPendingMessages();
    EXPECT_EQ(listener.message, id);
    EXPECT_EQ(listener.lParam, 0);

    listener.message = 0;
    // The listener belongs to this process, so with BSF_IGNORECURRENTTASK nothing may arrive even
    // after pumping.
    BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, nullptr, id, 1, 1);
    ProcessPendingMessages();
    EXPECT_EQ(listener.message, 0u);
    // WM_USER + 1 lies below the registered range, and such a message is refused with -1 instead
    // of being broadcast.
    EXPECT_EQ(BroadcastSystemMessageW(BSF_POSTMESSAGE, nullptr, WM_USER + 1, 0, 0), -1);
}

// Runs only in the copy the next test starts: another application that broadcasts the instance
// message once and exits.
TEST(RegisteredMessageChild, DISABLED_BroadcastInstanceMessage) {
    ASSERT_TRUE(ConnectBroadcastBus());
    UINT id = RegisterWindowMessageW(u"VELMO_DrennockTessaloom_001");
    // The sender leaves out its own windows; lParam 1 is the value the parent test looks for.
    EXPECT_EQ(BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, nullptr, id, 0, 1),
              1);
    DisconnectBroadcastBus();
}

TEST(RegisteredMessageBusTest, BroadcastOfAnotherProcessReachesOurWindowByName) {
    PrivateSessionBus bus;
    if (bus.state() == PrivateSessionBus::State::kNotInstalled)
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_EQ(bus.state(), PrivateSessionBus::State::kRunning);
    // Registered before connecting, in another order than the sender's, so ids may differ: the
    // name is what travels.
    UINT other = RegisterWindowMessageW(u"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}");
    UINT id = RegisterWindowMessageW(u"VELMO_DrennockTessaloom_001");
    ASSERT_TRUE(ConnectBroadcastBus());
    Listener listener;

    testing_support::HelperProcess sender(
        "RegisteredMessageChild.DISABLED_BroadcastInstanceMessage");
    ASSERT_TRUE(sender.Started());
    // Waiting for exit code 0 confirms the helper's own assertions passed before this side looks
    // for the message.
    EXPECT_EQ(sender.Wait(), 0);
    ASSERT_TRUE(listener.WaitForMessage());
    EXPECT_EQ(listener.message, id);
    EXPECT_NE(listener.message, other);
    EXPECT_EQ(listener.wParam, 0u);
    EXPECT_EQ(listener.lParam, 1);
    DisconnectBroadcastBus();
}

TEST(RegisteredMessageBusTest, StandardToolsCanSendUsARequestButUnknownNamesAreIgnored) {
    PrivateSessionBus bus;
    if (bus.state() == PrivateSessionBus::State::kNotInstalled)
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_EQ(bus.state(), PrivateSessionBus::State::kRunning);
    UINT id = RegisterWindowMessageW(u"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}");
    ASSERT_TRUE(ConnectBroadcastBus());
    Listener listener;
    // The arguments after the signal name are the message name, wParam as uint64 and lParam as
    // int64; the result is 0 when the tool succeeded.
    auto send = [](const std::string& name, int lParam) {
        return testing_support::RunProgram({"dbus-send", "--session", "--type=signal",
                                            "/org/velmo/Broadcast", "org.velmo.Broadcast.Message",
                                            "string:" + name, "uint64:1",
                                            "int64:" + std::to_string(lParam)});
    };
    // Sent first and with lParam 7, so a wrongly accepted unknown name could be told apart from
    // the valid request with lParam 0.
    ASSERT_EQ(send("never-registered-here", 7), 0);
    ASSERT_EQ(send("{4695579F-999A-41d4-9FAF-EFFCE93EBF16}", 0), 0);
    ASSERT_TRUE(listener.WaitForMessage());
    EXPECT_EQ(listener.message, id);
    EXPECT_EQ(listener.wParam, 1u);
    EXPECT_EQ(listener.lParam, 0) << "the unknown name sent first was dropped";
    DisconnectBroadcastBus();
}

// Runs only in the copy the next test starts: another copy of ours without a session bus that
// broadcasts the instance message once and exits.
TEST(RegisteredMessageChild, DISABLED_BroadcastInstanceMessageWithoutBus) {
    // The helper takes over the parent's environment with its unusable bus address, so connecting
    // has to fail here too.
    ASSERT_FALSE(ConnectBroadcastBus());
    UINT id = RegisterWindowMessageW(u"VELMO_DrennockTessaloom_001");
    EXPECT_EQ(BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, nullptr, id, 0, 1),
              1);
    DisconnectBroadcastBus();
}

TEST(RegisteredMessageBusTest, WithoutASessionBusOurOtherProcessIsReachedThroughTheFolder) {
    testing_support::TempDir runtime;
    // A runtime folder of the test's own keeps other running copies from hearing or sending these
    // broadcasts.
    testing_support::ScopedEnv folder("XDG_RUNTIME_DIR", runtime.path().c_str());
    testing_support::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    UINT id = RegisterWindowMessageW(u"VELMO_DrennockTessaloom_001");
    // False means only that there is no session bus; the rest of the test shows that another
    // process is still heard after this call.
    EXPECT_FALSE(ConnectBroadcastBus());
    Listener listener;

    testing_support::HelperProcess sender(
        "RegisteredMessageChild.DISABLED_BroadcastInstanceMessageWithoutBus");
    ASSERT_TRUE(sender.Started());
    EXPECT_EQ(sender.Wait(), 0);
    ASSERT_TRUE(listener.WaitForMessage());
    EXPECT_EQ(listener.message, id);
    EXPECT_EQ(listener.lParam, 1);
    DisconnectBroadcastBus();
}

TEST(RegisteredMessageBusTest, ASenderCheckHearsTheSendingProcessAndCanDropItsBroadcasts) {
    PrivateSessionBus bus;
    if (bus.state() == PrivateSessionBus::State::kNotInstalled)
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_EQ(bus.state(), PrivateSessionBus::State::kRunning);
    UINT checked = RegisterWindowMessageW(u"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}");
    UINT open = RegisterWindowMessageW(u"{4695579F-999A-41d4-9FAF-EFFCE93EBF19}");
    ASSERT_TRUE(ConnectBroadcastBus());
    // Atomic, so that the check may store the pid from a different thread than the one that reads
    // it below.
    std::atomic<int> heardPid{0};
    // Returning false drops the broadcast. The check is tied to one message id, so the id held in
    // open is not subject to it.
    SetBroadcastSenderCheck(checked, [&](int pid) {
        heardPid = pid;
        return false;
    });
    Listener listener;
    // A second connection of this process stays on the bus, so the bus can name its process.
    auto sender = BroadcastBus::Connect(nullptr);
    ASSERT_TRUE(sender->IsConnected());
    ASSERT_TRUE(sender->Send({"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}", 2, 0}));
    ASSERT_TRUE(sender->Send({"{4695579F-999A-41d4-9FAF-EFFCE93EBF19}", 2, 0}));
    ASSERT_TRUE(listener.WaitForMessage());
    EXPECT_EQ(listener.message, open) << "the refused sender's broadcast came first";
    EXPECT_EQ(heardPid.load(), static_cast<int>(::getpid()));
    // The check refers to the local heardPid, so it must be removed before the test returns.
    SetBroadcastSenderCheck(checked, {});
    DisconnectBroadcastBus();
}

TEST(RegisteredMessageBusTest, WithoutASessionBusBroadcastsStayLocal) {
    testing_support::TempDir runtime;
    testing_support::ScopedEnv folder("XDG_RUNTIME_DIR", runtime.path().c_str());
    testing_support::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    EXPECT_FALSE(ConnectBroadcastBus());
    UINT id = RegisterWindowMessageW(u"VELMO_DrennockTessaloom_001");
    Listener listener;
    // The missing bus does not change the result: the call still reports 1 and posts to this
    // process's own windows.
    EXPECT_EQ(BroadcastSystemMessageW(BSF_POSTMESSAGE, nullptr, id, 0, 1), 1);
    ProcessPendingMessages();
    EXPECT_EQ(listener.message, id);
    DisconnectBroadcastBus();
}

}  // namespace
}  // namespace win
