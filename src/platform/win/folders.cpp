// Well-known folders from /proc and the XDG variables; file and folder calls over POSIX.
#include "platform/win/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "platform/win/path.h"
#include "platform/win/system_error.h"

namespace win {

namespace {

// Answers Windows-style folder and file calls with POSIX ones, working on UTF-8 paths inside and
// converting to UTF-16 at the edge. The per-user folders come from XdgFolder, which picks the
// variable or a place under the home folder, and then go through EnsurePrivateFolder, which tries
// to create them. Path arguments pass through ToNativePath before they reach the system. The BOOL
// calls report a failure through FailWith, which sets the last error and returns FALSE, so errno
// has to be read before anything else can change it.
BOOL FailWith(DWORD code) {
    SetLastError(code);
    return FALSE;
}

// An XDG variable counts only when it holds an absolute path.
std::string AbsoluteEnv(const char* name) {
    // An empty value fails the same test, as its first character is the terminator. Unset, empty
    // and relative values thus look alike, and callers need one check before their fallback.
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

// HOME wins; the password entry of the real user id is the fallback. Empty when neither gives an
// absolute path.
std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) {
        return home;
    }
    // getpwuid_r stores the strings that `pw` points to in this buffer, so it must live until
    // pw_dir has been copied into the result. An entry too large for it makes the call fail and
    // counts as no home.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user without an entry also returns 0, with `found` left null, so both are tested.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

// Works out the path without touching the disk. `underHome` must start with '/', since it is
// appended as it is: "/home/u" and "/.config" give "/home/u/.config".
std::string XdgFolder(const char* variable, const char* underHome) {
    std::string folder = AbsoluteEnv(variable);
    if (folder.empty()) {
        const std::string home = HomeFolder();
        if (home.empty()) {
            return {};
        }
        folder = home + underHome;
    }
    // "/data//" becomes "/data", but a lone "/" stays, because an empty result would mean that
    // there is no folder.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// Creates a missing per-user base folder (private, as the XDG rules ask) and its parents.
bool EnsurePrivateFolder(const std::string& folder) {
    std::error_code ec;
    // A folder that already exists returns here and keeps its permissions.
    if (std::filesystem::is_directory(folder, ec)) {
        return true;
    }
    // The error is not looked at, since the last is_directory decides. Parents keep the mode they
    // were created with; the chmod touches the last folder alone.
    std::filesystem::create_directories(folder, ec);
    ::chmod(folder.c_str(), S_IRWXU);
    return std::filesystem::is_directory(folder, ec);
}

// Copies `text` and its terminator when it fits in `size` characters.
bool CopyWithTerminator(std::u16string_view text, WCHAR* buffer, size_t size) {
    // Nothing is written on failure. A text of 5 characters needs a size of 6.
    if (buffer == nullptr || text.size() + 1 > size) {
        return false;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = u'\0';
    return true;
}

std::string NativeArg(const WCHAR* path) {
    return ToNativePath(std::u16string_view(path));
}

// The running program's path; empty (errno set) when /proc cannot tell.
std::string ExecutablePath() {
    std::vector<char> buf(4096);
    for (;;) {
        // readlink adds no terminator and cuts a long path silently. A result that fills the
        // buffer may be cut, so 4096 bytes in a 4096-byte buffer lead to another try with 8192.
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) {
            return {};
        }
        if (static_cast<size_t>(n) < buf.size()) {
            return std::string(buf.data(), static_cast<size_t>(n));
        }
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

std::string GetProgramFolder() {
    const std::string exe = ExecutablePath();
    // Keeps the slash: "/opt/app/run" gives "/opt/app/".
    return exe.empty() ? std::string() : exe.substr(0, exe.rfind('/') + 1);
}

std::string GetLocalAppDataFolder() {
    std::string folder = XdgFolder("XDG_DATA_HOME", "/.local/share");
    if (!folder.empty()) {
        // The result is ignored, so a non-empty return does not prove that the folder exists.
        EnsurePrivateFolder(folder);
    }
    return folder;
}

std::string GetAppDataFolder() {
    std::string folder = XdgFolder("XDG_CONFIG_HOME", "/.config");
    if (!folder.empty()) {
        EnsurePrivateFolder(folder);
    }
    return folder;
}

std::string GetStateFolder() {
    std::string folder = XdgFolder("XDG_STATE_HOME", "/.local/state");
    if (!folder.empty()) {
        EnsurePrivateFolder(folder);
    }
    return folder;
}

std::string GetTempFolder() {
    std::string folder = AbsoluteEnv("TMPDIR");
    if (folder.empty()) {
        folder = "/tmp";
    }
    // The folder cannot be empty here, which back() relies on. Whether it exists is not checked.
    if (folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

// stat follows links, so a dangling link counts as missing, as does a path whose parent may not be
// searched.
bool FileExists(std::string_view path) {
    struct stat st {};
    return ::stat(ToNativePath(path).c_str(), &st) == 0;
}

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    return ::stat(ToNativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnlyFile(std::string_view path) {
    const std::string native = ToNativePath(path);
    struct stat st {};
    // A missing file is not read-only, so a first save can go ahead.
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    // The owner's own write bit decides for the owner, also for root, who could write anyway: a
    // file its owner made read-only is meant to stay as it is.
    if (st.st_uid == ::geteuid()) {
        return (st.st_mode & S_IWUSR) == 0;
    }
    // For another owner's file the system decides, which takes in group rights and read-only
    // mounts.
    return ::access(native.c_str(), W_OK) != 0;
}

bool CreateDirectories(std::string_view path) {
    const std::string native = ToNativePath(path);
    std::error_code ec;
    // create_directories returns false for a folder that was already there, so its result says
    // nothing; the check below does, and gives false when a plain file holds the path.
    std::filesystem::create_directories(native, ec);
    return std::filesystem::is_directory(native, ec);
}

DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) {
    if (module != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::string native = ExecutablePath();
    if (native.empty()) {
        // errno is still the one readlink left in ExecutablePath; a call placed in between could
        // overwrite it.
        SetLastError(ErrorFromErrno(errno));
        return 0;
    }
    const std::u16string exe = Utf8ToUtf16(native);
    // With a size of 10, a path of 10 characters is cut to 9 and 10 is returned. Success returns
    // at most size - 1, so the two cannot be confused.
    if (exe.size() + 1 > size) {
        exe.copy(buffer, size - 1);
        buffer[size - 1] = u'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    CopyWithTerminator(exe, buffer, size);
    return static_cast<DWORD>(exe.size());
}

BOOL SHGetSpecialFolderPathW(HWND /*owner*/, WCHAR* buffer, int csidl, BOOL create) {
    if (buffer == nullptr) {
        return FailWith(ERROR_INVALID_PARAMETER);
    }
    std::string folder;
    if (csidl == CSIDL_LOCAL_APPDATA) {
        folder = XdgFolder("XDG_DATA_HOME", "/.local/share");
    } else if (csidl == CSIDL_APPDATA) {
        folder = XdgFolder("XDG_CONFIG_HOME", "/.config");
    } else {
        return FailWith(ERROR_INVALID_PARAMETER);
    }
    if (folder.empty()) {
        return FailWith(ERROR_PATH_NOT_FOUND);
    }
    // The folder is created even without `create`: callers build their own folders inside it.
    if (!EnsurePrivateFolder(folder) && create) {
        // Without `create` the caller still gets the path, even though the folder may be missing.
        return FailWith(ERROR_PATH_NOT_FOUND);
    }
    if (!CopyWithTerminator(Utf8ToUtf16(folder), buffer, MAX_PATH)) {
        return FailWith(ERROR_FILENAME_EXCED_RANGE);
    }
    return TRUE;
}

DWORD GetTempPathW(DWORD size, WCHAR* buffer) {
    const std::u16string folder = Utf8ToUtf16(GetTempFolder());
    // "/tmp/" has 5 characters: a size of 6 returns 5, while a size of 5, or a null buffer,
    // returns 6. A return below `size` therefore means success.
    if (!CopyWithTerminator(folder, buffer, size)) {
        return static_cast<DWORD>(folder.size() + 1);
    }
    return static_cast<DWORD>(folder.size());
}

BOOL PathFileExistsW(const WCHAR* path) {
    if (path == nullptr) {
        return FailWith(ERROR_INVALID_PARAMETER);
    }
    struct stat st {};
    if (::stat(NativeArg(path).c_str(), &st) != 0) {
        return FailWith(ErrorFromErrno(errno));
    }
    return TRUE;
}

BOOL CreateDirectoryW(const WCHAR* path, SECURITY_ATTRIBUTES* /*attributes*/) {
    if (path == nullptr) {
        return FailWith(ERROR_INVALID_PARAMETER);
    }
    const std::string native = NativeArg(path);
    if (native.empty()) {
        return FailWith(ERROR_PATH_NOT_FOUND);
    }
    // The umask narrows this mode, unlike the fixed 0700 of the per-user folders.
    if (::mkdir(native.c_str(), 0777) != 0) {
        // For mkdir, ENOENT speaks of the parent and not of the new folder, so it is picked out
        // before the general mapping.
        return FailWith(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    }
    return TRUE;
}

BOOL DeleteFileW(const WCHAR* path) {
    if (path == nullptr) {
        return FailWith(ERROR_INVALID_PARAMETER);
    }
    if (::unlink(NativeArg(path).c_str()) != 0) {
        return FailWith(ErrorFromErrno(errno));
    }
    return TRUE;
}

BOOL RemoveDirectoryW(const WCHAR* path) {
    if (path == nullptr) {
        return FailWith(ERROR_INVALID_PARAMETER);
    }
    if (::rmdir(NativeArg(path).c_str()) != 0) {
        const int err = errno;
        if (err == ENOTDIR) {
            return FailWith(ERROR_DIRECTORY);
        }
        // POSIX lets rmdir report a folder that is not empty as EEXIST or ENOTEMPTY. The first
        // would otherwise be mapped as something that already exists.
        return FailWith(err == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(err));
    }
    return TRUE;
}

}  // namespace win
