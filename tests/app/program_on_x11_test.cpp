// The whole program as a user starts it: without a usable display it says why and ends; on an
// X server (Xvfb) its window maps once, and when the server goes away under it the program ends
// on its own. Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include "support/xvfb_server.h"

// Xlib last (through the process helper): its macros clash with names in the headers above.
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
        // The program's own lines; a sanitizer's runtime may add lines of its own.
        int ownLines = 0;
        std::istringstream lines(errors);
        for (std::string line; std::getline(lines, line);)
            ownLines += line.starts_with("velmo: ") ? 1 : 0;
        EXPECT_EQ(ownLines, 1) << errors;
        EXPECT_NE(errors.find(c.what), std::string::npos) << errors;
        EXPECT_NE(errors.find("VELMO_DISPLAY=headless"), std::string::npos) << errors;
        EXPECT_NE(errors.find("make run"), std::string::npos) << errors;
    }
}

TEST(ProgramOnX11, ItsWindowMapsOnceAndALostServerEndsIt) {
    if (!dui::testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    dui::testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    ProgramProcess program(server.Name());
    ASSERT_TRUE(program.Start(VELMO_PROGRAM));
    ASSERT_TRUE(program.WaitMapped(kStartLimit).has_value()) << program.Errors();
    program.Drain();
    EXPECT_EQ(program.Maps(), 1);
    EXPECT_EQ(program.Unmaps(), 0);

    program.StopWatching();
    server.Stop();
    const auto stopped = ProgramProcess::Clock::now();
    auto status = program.WaitExit(1s);
    if (!status) {
        status = program.WaitExit(30s);
        ADD_FAILURE() << "still running a second after the server went; it ended after "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(
                             ProgramProcess::Clock::now() - stopped)
                             .count()
                      << " ms";
    }
    ASSERT_TRUE(status.has_value());
    EXPECT_GE(*status, 0) << "ended by a signal";
    const std::string errors = program.Errors();
    EXPECT_NE(errors.find("connection to the X server"), std::string::npos) << errors;
    // The program's own lines; a sanitizer's runtime may add lines of its own.
    int ownLines = 0;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        ownLines += line.starts_with("velmo: ") ? 1 : 0;
    EXPECT_EQ(ownLines, 1) << errors;
}

}  // namespace
}  // namespace app
