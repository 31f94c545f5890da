// Starting a downloaded installer safely: only a file whose SHA-256 matches the digest the
// service gave for it, out of the program's private update folder, as the program itself with
// an argument vector (no shell), never hidden; and telling whether a process is that installer
// or one of its children, so that only its reports are heard.
#pragma once

#include <sys/types.h>

#include <string>

namespace app {

// A new private folder for this run's downloads (0700, an unguessable name) under the user's
// runtime folder, else the cache folder; with a trailing '/'. Empty when none could be made.
[[nodiscard]] std::string MakePrivateUpdateFolder();

// A name fit to stand in that folder: letters, digits, '.', '-' and '_' kept, others '_'.
[[nodiscard]] std::string SafeFileName(std::u16string_view name);

enum class InstallerStart { kStarted, kNoDigest, kMismatch, kNotStarted };

// Checks `path` against `sha256` (lower-case hex), makes it executable by its owner only and
// starts it; `pid` receives the process. Nothing runs unless the digest matches. The process is
// reaped by a thread of its own.
InstallerStart StartVerifiedInstaller(const std::string& path, const std::string& sha256,
                                      pid_t& pid);

// True when `pid` is `root` or a descendant of it (followed through /proc).
[[nodiscard]] bool IsProcessOrDescendant(pid_t pid, pid_t root);
// False once the process has gone (and its parent has reaped it).
[[nodiscard]] bool ProcessExists(pid_t pid);

}  // namespace app
