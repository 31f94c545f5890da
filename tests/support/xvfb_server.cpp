// Starting and stopping Xvfb.
#include "support/xvfb_server.h"
#include "support/tied_child.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <sstream>
#include <vector>

// Runs Xvfb as a child process and learns its display number through a pipe. Start finds the
// program, hands it the pipe's write end, and reads digits until a newline to build the name. Stop
// signals the child, reaps it and clears m_pid, so a second call does nothing.
extern char** environ;

namespace dui::testing {

namespace {

// Applies to each wait for a byte, not to the whole start.
constexpr int kStartTimeoutMs = 20000;

std::string XvfbPath() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    // Empty PATH entries are skipped; no match gives an empty string, which callers read as not
    // installed.
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/Xvfb";
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

}  // namespace

bool XvfbServer::Installed() {
    return !XvfbPath().empty();
}

bool XvfbServer::Start(const std::string& screen) {
    const std::string program = XvfbPath();
    if (program.empty())
        return false;
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    // The child inherits this descriptor under the same number, so its number can go on the
    // command line.
    const std::string fdText = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", fdText, "-screen", "0",
                                  screen, "-nolisten",  "tcp",  "-noreset"};
    // Points into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned =
        test_support::SpawnTiedToParent(&m_pid, program.c_str(), &actions, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a child that exits early ends the read at once instead of
    // leaving it to the timeout.
    close(fds[1]);
    if (spawned != 0) {
        m_pid = 0;
        close(fds[0]);
        return false;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, kStartTimeoutMs) <= 0)
            break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    // m_pid stays set here, so Stop still ends the child.
    if (number.empty())
        return false;
    m_name = ":" + number;
    return true;
}

XvfbServer::~XvfbServer() {
    Stop();
}

void XvfbServer::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }
}

}  // namespace dui::testing
