// The whole program as a user starts it: without a usable display it says why and ends; on an
// X server (Xvfb) its window maps once, and when the server goes away under it or a signal asks
// it to end, the program stops in order. Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "support/real_time_waits.h"
#include "support/xvfb_server.h"

// Xlib last (through the process helper): its macros clash with names in the headers above.
#include "program_process.h"

namespace app {
namespace {

using namespace std::chrono_literals;
using testing::ProgramProcess;

// Generous: the checked build with its sanitizers starts slowly on a loaded machine.
constexpr auto kStartLimit = 60s;
// How long an orderly stop may take, from its cause to the process's end: the program's own work
// takes about 200 ms of the 1 s it is allowed; on a loaded 2-core machine the sanitizers' teardown
// can take the rest and more, so the test allows three times the bound.
constexpr auto kStopLimit = 3s * test_support::kSanitizerSlowdown;

// The program's own lines on its standard error; a sanitizer's runtime may add lines of its own.
int OwnLines(const std::string& errors) {
    int count = 0;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        count += line.starts_with("velmo: ") ? 1 : 0;
    return count;
}

// A sanitizer's report in the program's standard error (its exit status may not show it: a
// report met while the process exits, or one that does not halt).
bool HasSanitizerReport(const std::string& errors) {
    return errors.find("Sanitizer") != std::string::npos ||
           errors.find("runtime error:") != std::string::npos;
}

// The broadcast sockets in the program's private runtime folder.
int BroadcastSockets(const std::string& runtime) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runtime + "/velmo", error)) {
        const std::string name = entry.path().filename().string();
        count += name.starts_with("broadcast-") && name.ends_with(".sock") ? 1 : 0;
    }
    return count;
}

// Waits for the end of a program that was asked to stop; its exit status, with a failure when it
// took longer than the bound (or never ended).
std::optional<int> WaitStopped(ProgramProcess& program) {
    const auto asked = ProgramProcess::Clock::now();
    auto status = program.WaitExit(kStopLimit);
    if (!status) {
        status = program.WaitExit(30s);
        ADD_FAILURE() << "still running past its bound after it was asked to stop; it ended after "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(
                             ProgramProcess::Clock::now() - asked)
                             .count()
                      << " ms";
    }
    return status;
}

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
        EXPECT_EQ(OwnLines(errors), 1) << errors;
        EXPECT_NE(errors.find(c.what), std::string::npos) << errors;
        EXPECT_NE(errors.find("VELMO_DISPLAY=headless"), std::string::npos) << errors;
        EXPECT_NE(errors.find("make run"), std::string::npos) << errors;
    }
}

class ProgramOnXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!dui::testing::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server.Start());
    }
    // Starts the program and waits until its window is on the screen.
    void StartShown(ProgramProcess& program) {
        ASSERT_TRUE(program.Start(VELMO_PROGRAM));
        ASSERT_TRUE(program.WaitMapped(kStartLimit).has_value()) << program.Errors();
    }

    dui::testing::XvfbServer server;
};

// The foreground watch and the input settings hold connections of their own besides the
// windows': whichever notices the loss first, the program stops in order, once.
TEST_F(ProgramOnXvfb, ItsWindowMapsOnceAndALostServerEndsIt) {
    ProgramProcess program(server.Name());
    StartShown(program);
    program.Drain();
    EXPECT_EQ(program.Maps(), 1);
    EXPECT_EQ(program.Unmaps(), 0);

    program.StopWatching();
    server.Stop();
    const auto status = WaitStopped(program);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    const std::string errors = program.Errors();
    EXPECT_NE(errors.find("connection to the X server"), std::string::npos) << errors;
    EXPECT_EQ(OwnLines(errors), 1) << errors;
    EXPECT_FALSE(HasSanitizerReport(errors)) << errors;
}

// A logout, `kill` and Ctrl-C stop the program as the tray menu's Exit does, with status 0 and
// nothing of it left in the runtime folder.
TEST_F(ProgramOnXvfb, ATerminatingSignalStopsItInOrder) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ProgramProcess program(server.Name());
        StartShown(program);
        ASSERT_EQ(BroadcastSockets(program.RuntimeFolder()), 1);
        ASSERT_EQ(kill(program.Pid(), signal), 0);
        const auto status = WaitStopped(program);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(BroadcastSockets(program.RuntimeFolder()), 0);
        const std::string errors = program.Errors();
        EXPECT_EQ(OwnLines(errors), 0) << errors;
        EXPECT_FALSE(HasSanitizerReport(errors)) << errors;
    }
}

// A second signal while the stop runs ends the process at once, as the signal does by itself.
TEST_F(ProgramOnXvfb, ASecondSignalDuringTheStopEndsItAtOnce) {
    ProgramProcess program(server.Name());
    StartShown(program);
    // Two kinds: a second signal of one kind still pending would merge with the first.
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    ASSERT_EQ(kill(program.Pid(), SIGINT), 0);
    const auto status = WaitStopped(program);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(*status == -SIGTERM || *status == -SIGINT) << *status;
}

}  // namespace
}  // namespace app
