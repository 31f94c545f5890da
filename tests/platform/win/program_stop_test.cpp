// The orderly stop asked for from outside the windows: one request reaches the handler once, a
// request made early waits for the handler.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/win/program_stop.h"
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

}  // namespace
}  // namespace win
