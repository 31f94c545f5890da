// Starts a fresh copy of the running test program to play "another process": it runs one
// DISABLED_ helper test and may report on descriptor 3. A fresh program, not a bare fork: a forked
// child of a threaded process can hang in the allocator under the sanitizers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace win::testing_support {

// The path of the running program, or empty.
inline std::string SelfPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    return std::string(path, static_cast<std::size_t>(n));
}

// This process's environment without GoogleTest's shard choice: the helper's one test may belong
// to another shard than the test that starts it.
inline std::vector<char*> UnshardedEnvironment() {
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("GTEST_TOTAL_SHARDS=") && !entry.starts_with("GTEST_SHARD_INDEX="))
            env.push_back(*e);
    }
    env.push_back(nullptr);
    return env;
}

// Runs a program to its end with its output discarded; its exit status, -errno when it cannot
// start, -1 when it was killed.
inline int RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    std::vector<char*> env = UnshardedEnvironment();
    const int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0)
        return -r;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs one (disabled) test of this program in a fresh copy of it to its end; its exit status as
// RunProgram gives it, or -1 when this program's path is unknown.
inline int RunTestInCopy(const std::string& test) {
    const std::string self = SelfPath();
    if (self.empty())
        return -1;
    return RunProgram({self, "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"});
}

// Reads one byte, giving up after a generous deadline instead of hanging the test; -1 on failure.
inline int ReadByte(int fd) {
    pollfd pfd{fd, POLLIN, 0};
    int r = 0;
    do {
        r = poll(&pfd, 1, 10000);
    } while (r < 0 && errno == EINTR);
    char byte = 0;
    if (r != 1 || read(fd, &byte, 1) != 1)
        return -1;
    return static_cast<unsigned char>(byte);
}

// A running copy of this test program that runs `suite.DISABLED_name`. Its descriptor 3 is the
// report pipe, its standard input stays open until the object goes (or CloseInput), and it is
// killed and reaped whatever way the test ends.
class HelperProcess {
  public:
    explicit HelperProcess(const std::string& test) {
        int report[2];
        int input[2];
        if (pipe2(report, O_CLOEXEC) != 0)
            return;
        if (pipe2(input, O_CLOEXEC) != 0) {
            close(report[0]);
            close(report[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, report[1], 3);
        std::string self = SelfPath();
        std::string filter = "--gtest_filter=" + test;
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
        std::vector<char*> env = UnshardedEnvironment();
        const int spawned = posix_spawn(&m_pid, self.c_str(), &actions, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy(&actions);
        close(report[1]);
        close(input[0]);
        if (spawned != 0)
            m_pid = -1;
        m_report = report[0];
        m_input = input[1];
    }
    ~HelperProcess() {
        Kill();
        if (m_report >= 0)
            close(m_report);
        CloseInput();
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    [[nodiscard]] bool Started() const { return m_pid > 0; }
    // The next byte the helper reports, or -1.
    int ReadReport() { return ReadByte(m_report); }
    // Writes one byte to the helper's standard input.
    bool Tell(char byte) { return m_input >= 0 && write(m_input, &byte, 1) == 1; }
    void CloseInput() {
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
    }
    // Kills it without any chance to clean up, as a crash would.
    void Kill() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    // Waits for its end; its exit status, or -1.
    int Wait() {
        if (m_pid <= 0)
            return -1;
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t m_pid = -1;
    int m_report = -1;
    int m_input = -1;
};

// Used by a helper test: reports one byte to the parent.
inline bool Report(char byte) {
    return write(3, &byte, 1) == 1;
}

}  // namespace win::testing_support
