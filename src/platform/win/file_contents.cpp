// Whole-file read and the temp-file-and-rename write.
#include "platform/win/file_contents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

FileRead ReadFileContents(const std::string& nativePath) {
    FileRead result;
    Fd fd(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.errnoValue = errno;
        return result;
    }
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n > 0) {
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

int ReplaceFileContents(const std::string& nativePath, std::string_view data) {
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    }
    std::string temp = nativePath + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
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
    if (fd.Close() != 0 && err == 0) {
        err = errno;
    }
    if (err == 0 && ::rename(temp.c_str(), nativePath.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        return err;
    }
    return 0;
}

}  // namespace win
