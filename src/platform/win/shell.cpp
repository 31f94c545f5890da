// Shell seam: launch planning, the double-fork launcher and the recording fake.
#include "platform/win/shell.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "platform/win/no_case.h"
#include "platform/win/path.h"
#include "platform/win/system_error.h"
#include "platform/win/trace.h"

namespace win {

namespace {

// Opens files, programs and links for the Windows shell calls on a POSIX system. ShellExecuteExW
// goes through ShellExecuteW, which packs its arguments into a request and hands it to the
// installed shell service through Run. The process-backed service first turns the request into a
// program, arguments and folder with PlanShellLaunch, which starts nothing, and then passes the
// plan to Spawn. The fake service records the request and returns a preset result instead. Errors
// travel as Windows error codes and become the old small-number results only at the outer call.
struct InstalledShell {
    std::mutex mutex;
    std::shared_ptr<ShellService> shell;
};

InstalledShell& TheInstalledShell() {
    static InstalledShell* installed = new InstalledShell;  // never destroyed: used until exit
    return *installed;
}

bool IsExecutableFile(const std::string& path) {
    // The regular-file test matters because folders usually carry the execute bit as well, where
    // it means permission to enter.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// "scheme:" with a scheme of two or more characters ("C:" would be a drive).
std::string_view UrlScheme(std::u16string_view file, std::string& storage) {
    const auto colon = file.find(u':');
    if (colon == std::u16string_view::npos || colon < 2) {
        return {};
    }
    for (size_t i = 0; i < colon; ++i) {
        const char16_t c = file[i];
        const bool alpha = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!alpha && !(i > 0 && other)) {
            return {};
        }
    }
    storage = Utf16ToUtf8(file.substr(0, colon));
    return storage;
}

// Folds an error code into the few values the old interface knows, so several codes share one
// result and unlisted ones become SE_ERR_NOASSOC. ShellExecuteW stores the exact code as the last
// error before using this.
int ShellErrorValue(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return SE_ERR_FNF;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
            return SE_ERR_PNF;
        case ERROR_ACCESS_DENIED:
            return SE_ERR_ACCESSDENIED;
        case ERROR_NOT_ENOUGH_MEMORY:
            return SE_ERR_OOM;
        default:
            return SE_ERR_NOASSOC;
    }
}

// A signal handler may interrupt the read before any data arrives, and that must not be taken for
// an answer from the launch.
ssize_t RetryRead(int fd, void* buf, size_t size) {
    ssize_t n;
    do {
        n = ::read(fd, buf, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Starts the launch in a grandchild so that it is never our zombie, and learns through a pipe
// that closes on exec whether exec succeeded. Between fork and exec only async-signal-safe calls.
DWORD Spawn(const ShellLaunch& launch) {
    // The argument array is built before the fork because allocating memory afterwards is not
    // async-signal-safe. The strings are all in place before their addresses are taken, since a
    // growing vector would move them and leave dangling pointers.
    std::vector<std::string> strings;
    strings.push_back(launch.program);
    strings.insert(strings.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    const char* directory = launch.directory.empty() ? nullptr : launch.directory.c_str();

    std::array<int, 2> pipeFds{};
    if (::pipe2(pipeFds.data(), O_CLOEXEC) != 0) {
        return ErrorFromErrno(errno);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            // The signal mask survives exec, so without this reset the new program would start
            // with whatever signals the calling thread had blocked.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // our descriptors stay ours
            int err = 0;
            if (directory != nullptr && ::chdir(directory) != 0) {
                err = errno;
            } else {
                ::execv(argv[0], argv.data());
                err = errno;
            }
            // Reached only when chdir or exec failed. A successful exec closes the pipe without
            // writing, so the parent tells the cases apart by the byte count: 0 for started, the
            // size of an int for an errno.
            [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    // Saved at once because the close that follows may overwrite errno. The parent has to close
    // its write end before reading, or the read would never see the end of the pipe.
    const int forkErrno = errno;
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        return ErrorFromErrno(forkErrno);
    }
    int status = 0;
    // Waits only for the middle process, which exits right after the second fork. The launched
    // program is adopted by another process and reaped there.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int childErrno = 0;
    // Blocks until the grandchild has either replaced itself through exec or reported why it could
    // not, so the launch result is known before returning, without waiting for the program to
    // finish.
    const ssize_t got = RetryRead(pipeFds[0], &childErrno, sizeof childErrno);
    ::close(pipeFds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return ERROR_NOT_ENOUGH_MEMORY;  // the second fork failed
    }
    if (got == static_cast<ssize_t>(sizeof childErrno)) {
        Trace("ShellExecute: cannot start %s: errno %d", launch.program.c_str(), childErrno);
        return ErrorFromErrno(childErrno);
    }
    return ERROR_SUCCESS;
}

// The path made absolute against the current folder; empty when that cannot be read.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
        return {};
    }
    // Joins the two without resolving "." or "..", which are left to the system calls that use the
    // path.
    return std::string(cwd) + "/" + path;
}

// Building a string from a null pointer is undefined, so null arguments become empty here and the
// planning code tests only for empty.
std::u16string OrEmpty(const WCHAR* text) {
    return text != nullptr ? text : u"";
}

// Creates the default service on first use, under the lock, so that two threads cannot each make
// one. The launch itself runs after the lock is released, on a shared pointer that keeps the
// service alive even if it is replaced meanwhile.
DWORD Run(const ShellRequest& request) {
    std::shared_ptr<ShellService> shell;
    {
        InstalledShell& installed = TheInstalledShell();
        std::lock_guard lock(installed.mutex);
        if (!installed.shell) {
            installed.shell = std::make_shared<ProcessShell>();
        }
        shell = installed.shell;
    }
    return shell->Execute(request);
}

}  // namespace

// Returns the first executable match in PATH order, or an empty string. The built-in list applies
// only when PATH is unset; a PATH that is set but empty finds nothing.
std::string FindInPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // Cuts off the entry just read: "/a:/b" gives "/a" and leaves "/b", and the last entry,
        // which has no colon, leaves an empty view that ends the loop.
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty() || dir.front() != '/') {
            continue;  // relative entries would make the choice depend on the current folder
        }
        std::string candidate = std::string(dir) + "/" + program;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

// Splits parameters at spaces and tabs outside double quotes, with the Windows treatment of
// backslashes before a quote. The text holds no program name, so the first word gets no special
// handling. A quote that is never closed runs to the end of the text.
std::vector<std::string> SplitCommandLine(std::u16string_view parameters) {
    std::vector<std::string> args;
    std::u16string current;
    // Kept apart from current.empty() so that a quoted empty string still counts as an argument.
    bool inArg = false;
    bool quoted = false;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const char16_t c = parameters[i];
        if (c == u'\\') {
            size_t slashes = 0;
            while (i < parameters.size() && parameters[i] == u'\\') {
                ++slashes;
                ++i;
            }
            // Backslashes are special only in front of a quote. Three and a quote give one
            // backslash and a literal quote (3 / 2 = 1, odd); two and a quote give one backslash,
            // and the quote opens or closes quoting. Elsewhere, as in C:\dir, they are kept as
            // they are.
            if (i < parameters.size() && parameters[i] == u'"') {
                current.append(slashes / 2, u'\\');
                if (slashes % 2 == 1) {
                    current += u'"';
                } else {
                    quoted = !quoted;
                }
            } else {
                current.append(slashes, u'\\');
                // The inner loop has already moved to the character after the backslashes;
                // stepping back lets the outer loop's ++i land on it. In the quote branch the
                // index stays put, because the quote has been dealt with.
                --i;
            }
            inArg = true;
        } else if (c == u'"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            if (inArg) {
                args.push_back(Utf16ToUtf8(current));
                current.clear();
                inArg = false;
            }
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg) {
        args.push_back(Utf16ToUtf8(current));
    }
    return args;
}

// Decides what to run without running it. Links go to the opener, executable files run directly
// with the split parameters, and other existing paths go to the opener without parameters. The
// launch is written only on success; on a refusal it keeps its old contents.
DWORD PlanShellLaunch(const ShellRequest& request, const std::string& opener, ShellLaunch* launch) {
    if (launch == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (!request.verb.empty() && !EqualsNoCase(request.verb, u"open")) {
        return ERROR_NO_ASSOCIATION;
    }
    if (request.file.empty()) {
        return ERROR_FILE_NOT_FOUND;
    }
    std::string storage;
    const std::string_view scheme = UrlScheme(request.file, storage);
    if (!scheme.empty()) {
        // Checked before any path handling, so text with another scheme is refused and not tried
        // as a file name. With an accepted scheme the request's folder is ignored and the launch
        // folder stays empty, which leaves the current folder in force.
        if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https") &&
            !EqualsNoCase(scheme, "mailto")) {
            return ERROR_NO_ASSOCIATION;
        }
        if (opener.empty()) {
            return ERROR_NO_ASSOCIATION;
        }
        *launch = ShellLaunch{opener, {Utf16ToUtf8(request.file)}, {}};
        return ERROR_SUCCESS;
    }

    std::string directory;
    if (!request.directory.empty()) {
        directory = Absolute(ToNativePath(request.directory));
        struct stat st {};
        // The folder is checked now so that a bad one is reported as ERROR_DIRECTORY, not as a
        // failure to start the program.
        if (directory.empty() || ::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return ERROR_DIRECTORY;
        }
    }
    // Absolute, so that a name starting with '-' can never read as an option of the opener.
    std::string path = ToNativePath(request.file);
    if (path.front() != '/') {
        // A relative file is taken from the requested folder when there is one: "/tmp" and "a.txt"
        // give "/tmp/a.txt". Otherwise it is taken from the current folder, and an empty result
        // means that folder could not be read.
        path = directory.empty() ? Absolute(path) : directory + "/" + path;
        if (path.empty()) {
            return ERROR_PATH_NOT_FOUND;
        }
    }
    struct stat st {};
    // Comes before the executable test, which answers false for a missing file too; without it a
    // mistyped name would be handed to the opener.
    if (::stat(path.c_str(), &st) != 0) {
        return ErrorFromErrno(errno);
    }
    if (IsExecutableFile(path)) {
        *launch = ShellLaunch{path, SplitCommandLine(request.parameters), directory};
        return ERROR_SUCCESS;
    }
    if (opener.empty()) {
        return ERROR_NO_ASSOCIATION;
    }
    *launch = ShellLaunch{opener, {path}, directory};
    return ERROR_SUCCESS;
}

// The opener is looked up once, at construction, so later changes to PATH do not affect this
// object. If none is found, links and documents are refused with ERROR_NO_ASSOCIATION, while
// executable files still start.
ProcessShell::ProcessShell() : m_opener(FindInPath("xdg-open")) {}

ProcessShell::ProcessShell(std::string opener) : m_opener(std::move(opener)) {}

DWORD ProcessShell::Execute(const ShellRequest& request) {
    ShellLaunch launch;
    const DWORD planned = PlanShellLaunch(request, m_opener, &launch);
    if (planned != ERROR_SUCCESS) {
        Trace("ShellExecute: %s refused with error %u", Utf16ToUtf8(request.file).c_str(),
              static_cast<unsigned>(planned));
        return planned;
    }
    return Spawn(launch);
}

// Records the request before returning the preset result, so a test can inspect requests that were
// made to fail as well.
DWORD FakeShell::Execute(const ShellRequest& request) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    return m_result;
}

void FakeShell::SetResult(DWORD result) {
    std::lock_guard lock(m_mutex);
    m_result = result;
}

std::vector<ShellRequest> FakeShell::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Null installs a new process-backed service. The result is the previous service, or null if none
// had been installed or created by a first launch yet. The replacement is built before the lock is
// taken, which keeps its PATH search outside it.
std::shared_ptr<ShellService> InstallShell(std::shared_ptr<ShellService> shell) {
    if (!shell) {
        shell = std::make_shared<ProcessShell>();
    }
    InstalledShell& installed = TheInstalledShell();
    std::lock_guard lock(installed.mutex);
    std::swap(installed.shell, shell);
    return shell;
}

HINSTANCE ShellExecuteW(HWND owner, const WCHAR* verb, const WCHAR* file, const WCHAR* parameters,
                        const WCHAR* directory, int show) {
    const DWORD result = Run(ShellRequest{owner, OrEmpty(verb), OrEmpty(file), OrEmpty(parameters),
                                          OrEmpty(directory), show});
    if (result != ERROR_SUCCESS) {
        SetLastError(result);
        return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(ShellErrorValue(result)));
    }
    // Callers of this old interface treat results above 32 as success and lower ones as error
    // values; 42 is simply one above that limit and not a real instance handle.
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The raw result is stored for callers that read hInstApp, and then compared with the same
    // limit of 32. On failure ShellExecuteW has already set the last error, so it is not set again
    // here.
    info->hInstApp = ShellExecuteW(info->hwnd, info->lpVerb, info->lpFile, info->lpParameters,
                                   info->lpDirectory, info->nShow);
    return reinterpret_cast<std::intptr_t>(info->hInstApp) > 32 ? TRUE : FALSE;
}

}  // namespace win
