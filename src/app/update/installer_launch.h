// Starting a downloaded installer safely: only a file whose SHA-256 matches the digest the
// service gave for it, out of the program's private update folder, as the program itself with
// an argument vector (no shell), never hidden; and telling whether a process is that installer
// or one of its children, so that only its reports are heard.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/win/types.h"

namespace app {

// A new private folder for this run's downloads (0700, an unguessable name) under the user's
// runtime folder, else the cache folder; with a trailing '/'. Empty when none could be made.
[[nodiscard]] std::string MakePrivateUpdateFolder();

// A name fit to stand in that folder: letters, digits, '.', '-' and '_' kept, others '_'.
[[nodiscard]] std::string SafeFileName(std::u16string_view name);

// Removes the folder MakePrivateUpdateFolder made, with what was downloaded into it.
void RemovePrivateUpdateFolder(const std::string& folder);

// A started installer. A thread of its own waits for the process to end, so it never stays a
// zombie and nobody has to wait for it; the thread holds the watch, so its owner may go first.
class CInstallerWatch {
  public:
    // Watches the child `pid` from now on.
    [[nodiscard]] static std::shared_ptr<CInstallerWatch> Start(pid_t pid);
    ~CInstallerWatch();
    CInstallerWatch(const CInstallerWatch&) = delete;
    CInstallerWatch& operator=(const CInstallerWatch&) = delete;

    [[nodiscard]] pid_t Pid() const { return m_pid; }
    // Manual-reset; signalled once the process has ended.
    [[nodiscard]] win::HANDLE Ended() const { return m_hEnded; }
    // Once ended: the code the process exited with, -1 when a signal ended it.
    [[nodiscard]] int ExitCode() const;

  private:
    explicit CInstallerWatch(pid_t pid);

    pid_t m_pid;
    win::HANDLE m_hEnded;
    std::atomic<int> m_exitCode{-1};
};

enum class InstallerStart { kStarted, kNoDigest, kMismatch, kNotStarted };

// Checks `path` against `sha256` (lower-case hex), makes it executable by its owner only and
// starts it; `watch` receives the process. Nothing runs unless the digest matches, and a file that
// failed the check (or gave none to check against) is deleted.
InstallerStart StartVerifiedInstaller(const std::string& path, const std::string& sha256,
                                      std::shared_ptr<CInstallerWatch>& watch);

// True when `pid` is `root` or a descendant of it (followed through /proc).
[[nodiscard]] bool IsProcessOrDescendant(pid_t pid, pid_t root);
// False once the process has gone (and its parent has reaped it).
[[nodiscard]] bool ProcessExists(pid_t pid);

}  // namespace app
