// Only names this program makes are matched, so no file of the user's own is ever removed.
#include "app/data/stale_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/win/path.h"
#include "platform/win/trace.h"

namespace app {

namespace {

constexpr std::size_t kRandomChars = 6;
constexpr std::string_view kTempSuffix = ".tmp";
// Data files, and the waiting files and record of an update of several files.
constexpr std::array<std::string_view, 7> kDataExtensions = {
    ".json", ".mac", ".light", ".config", ".ini", ".pending", ".intent"};

bool IsDataFileName(std::string_view name) {
    for (const std::string_view extension : kDataExtensions) {
        if (name.size() > extension.size() && name.ends_with(extension))
            return true;
    }
    return false;
}

// "<data file>.XXXXXX", the random part as mkstemp makes it.
bool EndsInRandomPart(std::string_view name) {
    if (name.size() <= kRandomChars + 1 || name[name.size() - kRandomChars - 1] != '.')
        return false;
    for (std::size_t i = name.size() - kRandomChars; i < name.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(name[i])) == 0)
            return false;
    }
    return IsDataFileName(name.substr(0, name.size() - kRandomChars - 1));
}

bool IsStale(std::string_view name) {
    if (name.ends_with(kTempSuffix))
        name.remove_suffix(kTempSuffix.size());
    return EndsInRandomPart(name);
}

// Removes the file unless a writer holds it; only what was opened is removed.
bool RemoveUnlessHeld(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

}  // namespace

int RemoveStaleFiles(std::u16string_view folder) {
    const std::string native = win::ToNativePath(folder);
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(native, error)) {
        const std::string name = entry.path().filename().string();
        if (!IsStale(name) || !entry.is_regular_file(error))
            continue;
        if (RemoveUnlessHeld(entry.path().string())) {
            win::Trace("start: removed the stale file %s", name.c_str());
            ++removed;
        }
    }
    return removed;
}

}  // namespace app
