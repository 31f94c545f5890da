// Suspend and resume reach the main window from logind on the system bus (a private bus stands
// in for it), and a bus client that is not logind cannot put the window to sleep.
#include <gtest/gtest.h>

#include <optional>

#include "app/main_wnd_timers.h"
#include "main_wnd_test_support.h"
#include "platform/win/bus_client.h"
#include "platform/win/constants.h"
#include "platform/win/private_session_bus.h"
#include "platform/win/scoped_env.h"
#include "platform/win/sleep_notice.h"

namespace app {
namespace {

using win::testing_support::BusClient;
using win::testing_support::PrivateSessionBus;
using win::testing_support::ScopedEnv;

// Counts the power notices that reached the window.
class PowerCounter : public dui::IMessageFilterUI {
  public:
    // Leaves bHandled false so that the filter only observes and the message still goes on to the
    // window, whose awake state the tests check.
    win::LRESULT MessageHandler(win::UINT uMsg, win::WPARAM, win::LPARAM, bool& bHandled) override {
        bHandled = false;
        if (uMsg == win::WM_POWERBROADCAST)
            ++count;
        return 0;
    }
    int count = 0;
};

class MainWndSleepNoticeTest : public testing::MainWndTest {
  protected:
    void SetUp() override {
        if (bus.state() == PrivateSessionBus::State::kNotInstalled)
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_EQ(bus.state(), PrivateSessionBus::State::kRunning);
        // Has to be set before ConnectSleepNotice below, because libdbus reads this variable to
        // find the system bus.
        systemBus.emplace("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str());
        logind.emplace(bus.address());
        impostor.emplace(bus.address());
        ASSERT_TRUE(logind->OwnName(win::kLogindBusName));
        ASSERT_TRUE(impostor->Connected());
        StartUp();
        window->GetPaintManager().AddMessageFilter(&counter);
        ASSERT_TRUE(win::ConnectSleepNotice());
    }
    // GoogleTest runs this even when SetUp skipped or failed early, hence the null check on the
    // window. The counter is a member of this class and is destroyed before the base fixture, so
    // its filter is taken out here.
    void TearDown() override {
        win::DisconnectSleepNotice();
        if (window != nullptr)
            window->GetPaintManager().RemoveMessageFilter(&counter);
    }

    // Both clients send an identical signal, so the sender is the only thing that can tell them
    // apart.
    static bool Emit(BusClient& from, bool suspending) {
        return from.EmitBool(win::kLogindPath, win::kLogindManagerInterface,
                             win::kPrepareForSleepMember, suspending);
    }
    // KillTimer succeeds only if the timer existed, so asking also removes it: a second call
    // returns false unless something armed the timer in between.
    bool Armed(win::UINT_PTR id) { return win::KillTimer(window->GetHWND(), id) != win::FALSE; }
    void Tick(win::UINT_PTR id) { win::SendMessage(window->GetHWND(), win::WM_TIMER, id, 0); }

    // Declared first so that it is destroyed last, after the clients connected to it.
    PrivateSessionBus bus;
    std::optional<ScopedEnv> systemBus;
    std::optional<BusClient> logind;
    std::optional<BusClient> impostor;
    PowerCounter counter;
};

TEST_F(MainWndSleepNoticeTest, LogindsSuspendHoldsTheTimersUntilItsResume) {
    ASSERT_TRUE(Emit(*logind, true));
    ASSERT_TRUE(PumpUntil([&] { return !window->IsSystemAwake(); }));
    Tick(BATTERY_TIMER_ID);
    EXPECT_FALSE(Armed(BATTERY_TIMER_ID)) << "a tick ran while asleep";

    ASSERT_TRUE(Emit(*logind, false));
    ASSERT_TRUE(PumpUntil([&] { return window->IsSystemAwake(); }));
    Tick(BATTERY_TIMER_ID);
    // The check made while asleep left no timer behind, so this one was armed after the resume.
    EXPECT_TRUE(Armed(BATTERY_TIMER_ID));
}

TEST_F(MainWndSleepNoticeTest, AnotherClientCannotPutTheWindowToSleep) {
    // The impostor's signal was routed before logind's, so it would have arrived first.
    ASSERT_TRUE(Emit(*impostor, true));
    // Resume serves as a marker: once it is counted, an accepted impostor signal would make the
    // count 2. The awake state alone would not show this, since the resume would have undone the
    // suspend.
    ASSERT_TRUE(Emit(*logind, false));
    ASSERT_TRUE(PumpUntil([&] { return counter.count >= 1; }));
    driver.Pump();
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(window->IsSystemAwake());
}

}  // namespace
}  // namespace app
