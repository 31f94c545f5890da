// The whole program as a user starts it: without a usable display it says why and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "program_process.h"

namespace app {
namespace {

using namespace std::chrono_literals;
using testing::ProgramProcess;

// Generous: the checked build with its sanitizers starts slowly on a loaded machine.
constexpr auto kStartLimit = 60s;

TEST(ProgramOnX11, WithoutAUsableDisplayItSaysWhyInOneLineAndEnds) {
    const struct {
        const char* display;
        const char* what;
    } cases[] = {
        {"", "DISPLAY is not set"},
        {":4095.7", "cannot open the X display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        ProgramProcess program("");
        program.SetEnv("DISPLAY", c.display);
        ASSERT_TRUE(program.Start(VELMO_PROGRAM));
        const auto status = program.WaitExit(kStartLimit);
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_GT(*status, 0);
        const std::string errors = program.Errors();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(c.what), std::string::npos) << errors;
        EXPECT_NE(errors.find("VELMO_DISPLAY=headless"), std::string::npos) << errors;
        EXPECT_NE(errors.find("make run"), std::string::npos) << errors;
    }
}

}  // namespace
}  // namespace app
