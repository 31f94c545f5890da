// Damaged files are renamed, never deleted, so what the user had can still be recovered by hand.
#include "platform/win/file_set_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/win/clock.h"
#include "platform/win/file_notices.h"
#include "platform/win/trace.h"

namespace win {

namespace {

// Enough tries for any number of damaged files within one millisecond.
constexpr int kMaxNameTries = 1000;

// Renames without replacing what is at `to`: 0, EEXIST when `to` is taken, or another errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link cannot replace either. A folder cannot be
    // linked; it is renamed after a check, which nothing else in the folder races at start.
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode)) {
        if (::lstat(to.c_str(), &st) == 0)
            return EEXIST;
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

std::string LocalTimeStamp() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[64];
    std::snprintf(text, sizeof(text), "%d_%02d_%02d_%02d_%02d_%02d_%03d", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    return text;
}

std::string KeepFileAside(const std::string& path, std::string_view stamp) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return {};
    const std::string base = path + "." + std::string(stamp);
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        std::string target = base;
        if (attempt > 0)
            target += "_" + std::to_string(attempt);
        target += ".bak";
        const int error = RenameNoReplace(path, target);
        if (error == EEXIST)
            continue;
        if (error != 0) {
            Trace("KeepFileAside %s: rename failed, errno %d", path.c_str(), error);
            return {};
        }
        Trace("KeepFileAside %s: kept as %s", path.c_str(), target.c_str());
        NoteFileKeptAside(path, target);
        return target;
    }
    return {};
}

std::string KeepFileAside(const std::string& path) {
    return KeepFileAside(path, LocalTimeStamp());
}

}  // namespace win
