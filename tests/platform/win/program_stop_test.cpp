// The orderly stop asked for from outside the windows: one request reaches the handler once, a
// request made early waits for the handler, and a stop signal becomes a request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>

#include "platform/win/program_stop.h"
#include "platform/win/stop_signals.h"
#include "support/real_time_waits.h"

namespace win {
namespace {

class ProgramStopTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramStopForTesting(); }
    void TearDown() override { ResetProgramStopForTesting(); }
    std::atomic<int> stops{0};
    ProgramStopHandler Counting() {
        return [this] { ++stops; };
    }
};

TEST_F(ProgramStopTest, TheFirstRequestRunsTheHandlerOnce) {
    SetProgramStopHandler(Counting());
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(RequestProgramStop());
    EXPECT_TRUE(RequestProgramStop());
    EXPECT_EQ(stops, 1);
}

TEST_F(ProgramStopTest, ARequestBeforeTheHandlerWaitsForIt) {
    EXPECT_FALSE(RequestProgramStop());
    EXPECT_FALSE(RequestProgramStop());
    SetProgramStopHandler(Counting());
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(RequestProgramStop());
    SetProgramStopHandler(Counting());  // already delivered: not again
    EXPECT_EQ(stops, 1);
}

TEST_F(ProgramStopTest, ARequestAfterTheHandlerWentWaitsForTheNextOne) {
    SetProgramStopHandler(Counting());
    SetProgramStopHandler(nullptr);
    EXPECT_FALSE(RequestProgramStop());
    EXPECT_EQ(stops, 0);
}

// The signal's handler only writes to a pipe; the request comes from the object's thread.
TEST_F(ProgramStopTest, AStopSignalBecomesARequest) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ResetProgramStopForTesting();
        stops = 0;
        SetProgramStopHandler(Counting());
        auto signals = CStopSignals::Install();
        ASSERT_NE(signals, nullptr);
        ASSERT_EQ(raise(signal), 0);
        const auto giveUp = test_support::GiveUpTime();
        while (stops == 0 && std::chrono::steady_clock::now() < giveUp)
            test_support::StepAside();
        EXPECT_EQ(stops, 1);
        signals.reset();
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL);  // the default is back
    }
}

}  // namespace
}  // namespace win
