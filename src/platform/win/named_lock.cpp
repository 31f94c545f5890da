// Per-user named lock on a lock file in a private runtime folder.
#include "platform/win/named_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace win {

namespace {

// Longest file name stem we produce; with ".lock" it stays far below NAME_MAX.
constexpr std::size_t kMaxStem = 200;
constexpr std::string_view kLockSuffix = ".lock";

bool IsFileNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

void CloseRetainingErrno(int fd) {
    const int saved = errno;
    close(fd);
    errno = saved;
}

// Opens a folder that only this user can use, creating it (0700) when missing. A symlink, a
// non-folder or another user's folder is refused: whoever controls it could take or fake our lock.
int OpenPrivateFolder(std::string folder) {
    // A trailing slash would make the kernel follow a symlink in the last component.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (mkdir(folder.c_str(), 0700) < 0 && errno != EEXIST) {
        return -1;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) < 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        CloseRetainingErrno(fd);
        return -1;
    }
    // mkdir's mode passes through the umask, and an old folder may have been opened up.
    if ((st.st_mode & 07777) != 0700 && fchmod(fd, 0700) < 0) {
        CloseRetainingErrno(fd);
        return -1;
    }
    return fd;
}

std::vector<std::string> CandidateFolders() {
    std::vector<std::string> folders;
    // secure_getenv: a program running with raised rights must not take this path from outside.
    const char* runtime = secure_getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        folders.push_back(std::string(runtime) + "/velmo");
    }
    folders.push_back("/tmp/velmo-" + std::to_string(geteuid()));
    return folders;
}

std::unique_ptr<NamedLock> TryFolders(std::string_view name, bool* alreadyHeld) {
    for (const std::string& folder : CandidateFolders()) {
        if (auto lock = NamedLock::AcquireIn(folder, name, alreadyHeld)) {
            return lock;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<NamedLock> NamedLock::Acquire(std::string_view name, bool* alreadyHeld) {
    if (alreadyHeld != nullptr) {
        *alreadyHeld = false;
    }
    try {
        return TryFolders(name, alreadyHeld);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string NamedLock::PrivateFolder() {
    try {
        for (std::string folder : CandidateFolders()) {
            const int fd = OpenPrivateFolder(folder);
            if (fd >= 0) {
                close(fd);
                return folder;
            }
        }
    } catch (const std::exception&) {
    }
    return {};
}

std::unique_ptr<NamedLock> NamedLock::AcquireIn(const std::string& folder, std::string_view name,
                                                bool* alreadyHeld) {
    if (alreadyHeld != nullptr) {
        *alreadyHeld = false;
    }
    try {
        const std::string fileName = FileNameFor(name);
        std::string path = folder;
        if (path.empty() || path.back() != '/') {
            path += '/';
        }
        path += fileName;

        const int dirFd = OpenPrivateFolder(folder);
        if (dirFd < 0) {
            return nullptr;
        }
        const int fd =
            openat(dirFd, fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        close(dirFd);
        if (fd < 0) {
            return nullptr;
        }
        struct stat st {};
        if (fstat(fd, &st) < 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return nullptr;
        }
        int r = 0;
        do {
            r = flock(fd, LOCK_EX | LOCK_NB);
        } while (r < 0 && errno == EINTR);
        const bool held = r < 0 && errno == EWOULDBLOCK;
        if (r < 0) {
            close(fd);
            if (!held) {
                return nullptr;
            }
        }
        std::unique_ptr<NamedLock> lock(new (std::nothrow)
                                            NamedLock(std::move(path), r < 0 ? -1 : fd));
        if (!lock) {
            if (r == 0) {
                close(fd);
            }
            return nullptr;
        }
        if (alreadyHeld != nullptr) {
            *alreadyHeld = held;
        }
        return lock;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string NamedLock::FileNameFor(std::string_view name) {
    std::string stem;
    stem.reserve(name.size() + kLockSuffix.size());
    for (char c : name) {
        stem += IsFileNameChar(c) ? c : '_';
    }
    if (stem.empty()) {
        stem = "_";
    }
    // No hidden files, and "." or ".." can never come out as a whole component.
    if (stem.front() == '.') {
        stem.front() = '_';
    }
    if (stem.size() > kMaxStem) {
        // Cut names stay distinct through a hash of the full original.
        static constexpr char kHex[] = "0123456789abcdef";
        const std::uint64_t hash = Fnv1a(name);
        stem.resize(kMaxStem - 17);
        stem += '-';
        for (int shift = 60; shift >= 0; shift -= 4) {
            stem += kHex[(hash >> shift) & 0xF];
        }
    }
    stem += kLockSuffix;
    return stem;
}

NamedLock::~NamedLock() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

}  // namespace win
