// Starts a server a test needs (Xvfb, a bus daemon, a window manager, the program under test) so
// that it dies with the test: a test process killed abruptly (a sanitizer halt, ctest's time-out)
// must not leave it running, where it keeps ctest's output pipe open and ctest waits for ever.
#pragma once

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace test_support {

// posix_spawnp through `setpriv --pdeathsig KILL`, which execs the program in the same process,
// so `*pid` is the program's. Without setpriv the program starts untied. The signal follows the
// calling thread: start servers from a thread that lives as long as they do.
inline int SpawnTiedToParent(pid_t* pid, const char* program,
                             const posix_spawn_file_actions_t* actions, char* const argv[],
                             char* const envp[]) {
    std::string setpriv = "setpriv";
    std::string option = "--pdeathsig";
    std::string signal = "KILL";
    std::string end = "--";
    std::string target = program;
    std::vector<char*> tied = {setpriv.data(), option.data(), signal.data(), end.data(),
                               target.data()};
    for (char* const* a = argv + 1; *a != nullptr; ++a)
        tied.push_back(*a);
    tied.push_back(nullptr);
    const int r = posix_spawnp(pid, setpriv.c_str(), actions, nullptr, tied.data(), envp);
    if (r != ENOENT)
        return r;
    return posix_spawnp(pid, program, actions, nullptr, argv, envp);
}

}  // namespace test_support
