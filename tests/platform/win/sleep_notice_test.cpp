// Suspend and resume notices from logind: only the owner of logind's bus name is believed, and
// without a system bus nothing happens.
#include "platform/win/sleep_notice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/bus_client.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/private_session_bus.h"
#include "platform/win/scoped_env.h"
#include "platform/win/window.h"

namespace win {
namespace {

using testing_support::BusClient;
using testing_support::PrivateSessionBus;
using testing_support::ScopedEnv;

// The notices a listener received, in order.
class Notices {
  public:
    void Add(bool suspending) {
        std::lock_guard guard(m_lock);
        m_notices.push_back(suspending);
        m_changed.notify_all();
    }
    // Waits (for the listener's thread, not for time to pass) until `count` notices arrived.
    std::vector<bool> WaitFor(std::size_t count) {
        std::unique_lock guard(m_lock);
        m_changed.wait_for(guard, std::chrono::seconds(10),
                           [&] { return m_notices.size() >= count; });
        return m_notices;
    }

  private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<bool> m_notices;
};

// A private bus standing in for the system bus, with a client that owns logind's name.
class SleepNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (bus.state() == PrivateSessionBus::State::kNotInstalled)
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_EQ(bus.state(), PrivateSessionBus::State::kRunning);
        systemBus.emplace("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str());
        ASSERT_TRUE(logind.Connected());
        ASSERT_TRUE(logind.OwnName(kLogindBusName));
        ASSERT_TRUE(impostor.Connected());
    }
    bool Emit(BusClient& from, bool suspending) {
        return from.EmitBool(kLogindPath, kLogindManagerInterface, kPrepareForSleepMember,
                             suspending);
    }

    PrivateSessionBus bus;
    std::optional<ScopedEnv> systemBus;
    BusClient logind{bus.address()};
    BusClient impostor{bus.address()};
    Notices notices;
};

TEST_F(SleepNoticeTest, OnlyTheOwnerOfLogindsNameIsBelieved) {
    auto notice = SleepNotice::Start([this](bool suspending) { notices.Add(suspending); });
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->IsListening()) << notice->ErrorText();

    ASSERT_TRUE(Emit(logind, true));
    ASSERT_TRUE(Emit(logind, false));
    EXPECT_EQ(notices.WaitFor(2), (std::vector<bool>{true, false}));

    // Each of these was routed before logind's next signal, so it would arrive first; they say
    // "resumed" and logind's says "suspending".
    ASSERT_TRUE(Emit(impostor, false));
    ASSERT_TRUE(
        impostor.EmitString(kLogindPath, kLogindManagerInterface, kPrepareForSleepMember, "true"));
    ASSERT_TRUE(logind.EmitString(kLogindPath, kLogindManagerInterface, kPrepareForSleepMember,
                                  "true"));  // wrong signature, even from logind
    ASSERT_TRUE(logind.EmitBool(kLogindPath, kLogindManagerInterface, "PrepareForShutdown", false));
    ASSERT_TRUE(logind.EmitBool("/org/freedesktop/login1/elsewhere", kLogindManagerInterface,
                                kPrepareForSleepMember, false));
    ASSERT_TRUE(Emit(logind, true));
    EXPECT_EQ(notices.WaitFor(3), (std::vector<bool>{true, false, true}));
}

TEST_F(SleepNoticeTest, AfterTheNameChangedHandsOnlyItsNewOwnerIsBelieved) {
    auto notice = SleepNotice::Start([this](bool suspending) { notices.Add(suspending); });
    ASSERT_TRUE(notice->IsListening()) << notice->ErrorText();
    // The service restarts: the old connection lets the name go, a new one takes it.
    BusClient successor{bus.address()};
    ASSERT_TRUE(logind.ReleaseName(kLogindBusName));
    ASSERT_TRUE(successor.OwnName(kLogindBusName));
    ASSERT_TRUE(Emit(logind, true));
    ASSERT_TRUE(Emit(successor, false));
    EXPECT_EQ(notices.WaitFor(1), (std::vector<bool>{false}));
}

TEST_F(SleepNoticeTest, TheProcessWideNoticeIsPostedToTopLevelWindowsAsPowerBroadcasts) {
    std::vector<WPARAM> events;
    WindowCreateInfo info;
    info.proc = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_POWERBROADCAST)
            events.push_back(wParam);
        return msg == WM_NCCREATE ? TRUE : 0;
    };
    HWND hwnd = CreateWindowHandle(info);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(ConnectSleepNotice());
    ASSERT_TRUE(Emit(logind, true));
    ASSERT_TRUE(Emit(logind, false));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (events.size() < 2 && std::chrono::steady_clock::now() < giveUp)
        ProcessPendingMessages();
    DisconnectSleepNotice();
    DestroyWindow(hwnd);
    EXPECT_EQ(events, (std::vector<WPARAM>{PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC}));
}

TEST(SleepNoticeWithoutBusTest, NoSystemBusLeavesAnInertListener) {
    ScopedEnv env("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
    auto notice = SleepNotice::Start([](bool) { ADD_FAILURE() << "no bus, no notice"; });
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->IsListening());
    EXPECT_FALSE(notice->ErrorText().empty());
    EXPECT_FALSE(ConnectSleepNotice());
    DisconnectSleepNotice();
}

}  // namespace
}  // namespace win
