// A per-user lock named by a string, held by one process at a time: the single-instance test.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace win {

// An exclusive flock on `<folder>/<name>.lock`. The folder is $XDG_RUNTIME_DIR/velmo, or
// /tmp/velmo-<uid> when there is no usable runtime folder. The kernel releases the lock when the
// holder exits or crashes, so a copy started right after another ended always gets it. The
// descriptor is close-on-exec: programs we start never inherit the lock. Locks are per open, so
// a second Acquire of the same name in the same process also finds it held.
class NamedLock {
  public:
    // Takes the lock. *alreadyHeld (may be null) tells whether another holder has it; then the
    // returned object is valid but does not own the lock. Returns null only when no lock file
    // can be created in any candidate folder; callers then start as the first copy.
    [[nodiscard]] static std::unique_ptr<NamedLock> Acquire(std::string_view name,
                                                            bool* alreadyHeld);

    // Same, in the given folder, which is created with mode 0700 when missing. The folder is
    // refused (null result) when it is a symlink, not a folder, or owned by another user; an
    // owned folder open to others is set back to 0700.
    [[nodiscard]] static std::unique_ptr<NamedLock> AcquireIn(const std::string& folder,
                                                              std::string_view name,
                                                              bool* alreadyHeld);

    // The folder Acquire uses first (created and checked as above); empty when none is usable.
    // Sockets that our processes open for one another live there too.
    [[nodiscard]] static std::string PrivateFolder();

    // The lock file name for `name`: characters outside [A-Za-z0-9_.-] become '_', a leading
    // '.' becomes '_', an empty name becomes "_", a name too long for a file name is cut and
    // given a hash of the whole, then ".lock" is appended. Never a path.
    [[nodiscard]] static std::string FileNameFor(std::string_view name);

    ~NamedLock();  // releases the lock; the file stays so that no holder races its removal

    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    [[nodiscard]] bool Owns() const { return m_fd >= 0; }
    [[nodiscard]] const std::string& Path() const { return m_path; }

  private:
    NamedLock(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}

    std::string m_path;
    int m_fd = -1;  // open and locked while we own the lock, -1 otherwise
};

}  // namespace win
