// The single-instance mutex across processes: a second copy sees "already exists" while the first
// runs, and a crashed first copy leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/last_error.h"
#include "platform/win/scoped_env.h"
#include "platform/win/sync.h"
#include "platform/win/temp_dir.h"

namespace win {
namespace {

constexpr const WCHAR* kInstanceName = u"DrennockTessaloom_VELMO";
constexpr int kReportFd = 9;

// The other process: this same test program, started to run only this disabled test, takes the
// mutex, says so on descriptor 9 and waits to be killed.
TEST(SingleInstanceChild, DISABLED_HoldInstance) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceName);
    char answer = GetLastError() == ERROR_ALREADY_EXISTS ? 'E' : 'H';
    (void)!write(kReportFd, &answer, 1);
    for (;;)
        pause();
    CloseHandle(mutex);
}

// Starts the holder and waits until it reports; returns its pid, or -1.
pid_t StartHolder(char* state) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=SingleInstanceChild.DISABLED_HoldInstance";
    std::string enable = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), enable.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    ssize_t n;
    do {
        n = read(fds[0], state, 1);
    } while (n < 0 && errno == EINTR);
    close(fds[0]);
    return n == 1 ? pid : -1;
}

TEST(SingleInstanceTest, SecondCopySeesTheFirstAndACrashReleasesIt) {
    testing_support::TempDir runtime;
    testing_support::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());

    char state = 0;
    pid_t holder = StartHolder(&state);
    ASSERT_GT(holder, 0);
    EXPECT_EQ(state, 'H') << "the first copy owns the instance";

    HANDLE second = CreateMutexW(nullptr, TRUE, kInstanceName);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);

    // A crash (no clean-up at all) must not leave the name taken.
    kill(holder, SIGKILL);
    int status = 0;
    while (waitpid(holder, &status, 0) < 0 && errno == EINTR) {
    }
    HANDLE first = CreateMutexW(nullptr, TRUE, kInstanceName);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // And now a new copy sees us.
    holder = StartHolder(&state);
    ASSERT_GT(holder, 0);
    EXPECT_EQ(state, 'E');
    kill(holder, SIGKILL);
    while (waitpid(holder, &status, 0) < 0 && errno == EINTR) {
    }
    CloseHandle(first);
}

}  // namespace
}  // namespace win
