// Whole-file read and the temp-file-and-rename write.
#include "platform/win/file_contents.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace win {

namespace {

// Closes the descriptor on every path out of a function.
class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    // Closes now and reports the result (a failed close can mean lost data on some filesystems).
    int Close() {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }

  private:
    int m_fd;
};

// A temporary file is the target's name, a dot, six random characters and this.
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempRandomChars = 6;
// As many links as the kernel follows in one path.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The real path of the folder holding `path`, without a trailing '/'; empty when it cannot be
// resolved.
std::string RealFolderOf(const std::string& path) {
    char* real = ::realpath(FolderOf(path).c_str(), nullptr);
    if (real == nullptr) {
        return {};
    }
    std::string folder(real);
    std::free(real);
    return folder;
}

// True when `path` lies in `folder` (a real path) or below it.
bool IsWithin(const std::string& path, const std::string& folder) {
    const std::string parent = RealFolderOf(path);
    return !folder.empty() && !parent.empty() &&
           (parent == folder || (parent.size() > folder.size() && parent.starts_with(folder) &&
                                 (folder == "/" || parent[folder.size()] == '/')));
}

// The file a save of `path` replaces. A symbolic link (or a chain of them) whose final target lies
// in the link's own folder or below it is followed, so the save lands at the target and the link
// stays; a link that leads anywhere else is replaced itself, so a save never writes a file outside
// the folder it was meant for. *replacesLink tells which. 0 or errno.
int FollowLinks(const std::string& path, std::string& target, bool& replacesLink) {
    target = path;
    replacesLink = false;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            // Not a link, or nothing there yet: the save creates it.
            if (target != path && !IsWithin(target, RealFolderOf(path))) {
                target = path;
                replacesLink = true;
            }
            return 0;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            return n < 0 ? errno : ENAMETOOLONG;
        }
        link.resize(static_cast<std::size_t>(n));
        target = link.front() == '/' ? link : FolderOf(target) + link;
    }
    return ELOOP;
}

bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    const std::size_t length = name.size() + 1 + kTempRandomChars + kTempSuffix.size();
    return entry.size() == length && entry.substr(0, name.size()) == name &&
           entry[name.size()] == '.' && entry.substr(length - kTempSuffix.size()) == kTempSuffix;
}

// Removes the temporary files that earlier saves of `target` left when they were killed. A save
// in progress holds a lock on its temporary file, so it is never removed under its writer.
void RemoveStaleTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name)) {
            continue;
        }
        const std::string path = folder + entry->d_name;
        Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        // The name may have been renamed over the target meanwhile: remove only what was locked.
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd.get(), &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            S_ISREG(named.st_mode) && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            ::unlink(path.c_str());
        }
    }
    ::closedir(dir);
}

// Creates and locks a new temporary file beside `target`. -1 with errno set when it cannot.
int CreateTemporary(const std::string& target, std::string& temp) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        temp = target + "." + std::string(kTempRandomChars, 'X') + std::string(kTempSuffix);
        const int fd = ::mkostemps(temp.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        // Another save's clean-up may have removed the file before the lock was taken.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace

FileRead ReadFileContents(const std::string& nativePath, std::size_t maxBytes) {
    FileRead result;
    Fd fd(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.errnoValue = errno;
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.errnoValue = EFBIG;
        return result;
    }
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n > 0) {
            if (static_cast<std::size_t>(n) > maxBytes - result.data.size()) {
                // A file that grew while it was read, or one without a size (a pipe, /proc).
                result.errnoValue = EFBIG;
                result.data.clear();
                break;
            }
            result.data.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            result.errnoValue = errno;
            result.data.clear();
            break;
        }
    }
    return result;
}

int ReplaceFileContents(const std::string& nativePath, std::string_view data, FileAccess access) {
    std::string target;
    bool replacesLink = false;
    if (const int err = FollowLinks(nativePath, target, replacesLink); err != 0) {
        return err;
    }
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat st {};
    if (access == FileAccess::kKeep && !replacesLink && ::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    }
    RemoveStaleTemporaries(target);
    std::string temp;
    Fd fd(CreateTemporary(target, temp));
    if (fd.get() < 0) {
        return errno;
    }
    int err = 0;
    if (::fchmod(fd.get(), mode) != 0) {
        err = errno;
    }
    size_t done = 0;
    while (err == 0 && done < data.size()) {
        const ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n >= 0) {
            done += static_cast<size_t>(n);
        } else if (errno != EINTR) {
            err = errno;
        }
    }
    if (err == 0 && ::fsync(fd.get()) != 0) {
        err = errno;
    }
    // Renamed while still open, so its lock keeps other saves' clean-up away until it is in
    // place; the data is already on disk, so the close that follows cannot lose it.
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
    }
    if (fd.Close() != 0 && err == 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        return err;
    }
    return 0;
}

}  // namespace win
