// The verified start of an installer and the process-tree check of its reports.
#include "app/update/installer_launch.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "cloud/file_digest.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"
#include "platform/win/thread_routine.h"

// Covers an installer's way from a private download folder through the digest check and the start
// to watching its end. StartVerifiedInstaller spawns the file only when its SHA-256 matches, then
// hands the process to a CInstallerWatch. The watch is shared by the caller and a detached thread
// that waits for the process, stores the exit code and signals an event. The process checks rely
// on /proc.
extern char** environ;

namespace app {

namespace {

// Making and removing the folder both use this prefix; it is how a folder is recognised as one to
// delete.
constexpr std::string_view kUpdateFolderPrefix = "velmo-update-";

// A variable that is set but empty counts as unset, and the next one is tried.
std::string BaseFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime)
        return runtime;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache)
        return cache;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home)
        return std::string(home) + "/.cache";
    return {};
}

// The parent of `pid` from /proc/<pid>/stat; 0 when it cannot be read.
pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command name may hold spaces and brackets: the fields follow its last ')'.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    char state = 0;
    long parent = 0;
    // After the bracket come the state and the parent, as in " S 700 ...", which gives 700.
    if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) != 2)
        return 0;
    return static_cast<pid_t>(parent);
}

}  // namespace

std::string MakePrivateUpdateFolder() {
    const std::string base = BaseFolder();
    if (base.empty())
        return {};
    ::mkdir(base.c_str(), 0700);
    // The mkdir result is ignored since the base usually exists; a real failure shows up in
    // mkdtemp.
    std::string pattern = base + "/" + std::string(kUpdateFolderPrefix) + "XXXXXX";
    // mkdtemp replaces the X's in place, hence the writable buffer, and creates the folder for its
    // owner only.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    // The trailing slash matters: RemovePrivateUpdateFolder takes the parent path to strip it.
    return pattern + "/";
}

std::string SafeFileName(std::u16string_view name) {
    std::string safe;
    for (char16_t c : name) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                          (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
        safe.push_back(keep ? static_cast<char>(c) : '_');
    }
    // "../a" first becomes ".._a" and then "_.._a", so the result is never empty, "." or "..".
    if (safe.empty() || safe.front() == '.')
        safe.insert(safe.begin(), '_');
    return safe;
}

void RemovePrivateUpdateFolder(const std::string& folder) {
    // Only a folder of the form this file makes: nothing else is ever removed whole.
    const std::filesystem::path path = std::filesystem::path(folder).parent_path();
    if (folder.empty() || !path.filename().string().starts_with(kUpdateFolderPrefix))
        return;
    // With an error code remove_all does not throw for file system errors; whatever cannot be
    // deleted stays.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::shared_ptr<CInstallerWatch> CInstallerWatch::Start(pid_t pid) {
    std::shared_ptr<CInstallerWatch> watch(new CInstallerWatch(pid));
    // The thread holds its own reference, so the watch outlives a caller that lets go early.
    std::thread([watch] {
        win::RunThreadRoutine("installer watch", [&watch] {
            int status = 0;
            pid_t ended = -1;
            // A signal can interrupt the wait without the process having ended, so EINTR repeats
            // it.
            while ((ended = ::waitpid(watch->m_pid, &status, 0)) < 0 && errno == EINTR) {
            }
            // A process ended by a signal has no exit code, and m_exitCode keeps its initial
            // value.
            if (ended == watch->m_pid && WIFEXITED(status))
                watch->m_exitCode = WEXITSTATUS(status);
            // Signalled after the exit code is stored, so whoever wakes on the event reads the
            // final value.
            win::SetEvent(watch->m_hEnded);
        });
    }).detach();
    return watch;
}

// The event is manual-reset and starts unsignalled: once set it stays set for later waiters.
CInstallerWatch::CInstallerWatch(pid_t pid)
    : m_pid(pid), m_hEnded(win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr)) {}

CInstallerWatch::~CInstallerWatch() {
    win::CloseHandle(m_hEnded);
}

int CInstallerWatch::ExitCode() const {
    return m_exitCode.load();
}

InstallerStart StartVerifiedInstaller(const std::string& path, const std::string& sha256,
                                      std::shared_ptr<CInstallerWatch>& watch) {
    // Cleared first, so that a failed start never leaves the caller with an earlier installer's
    // watch.
    watch.reset();
    // A file that cannot be trusted is of no use: it does not stay (an installer may be large).
    if (sha256.empty()) {
        ::unlink(path.c_str());
        return InstallerStart::kNoDigest;
    }
    // The comparison is exact, letter case included.
    if (cloud::FileSha256Hex(path) != sha256) {
        ::unlink(path.c_str());
        return InstallerStart::kMismatch;
    }
    // posix_spawn needs the execute permission. From here on a failure leaves the file in place.
    if (::chmod(path.c_str(), 0700) != 0)
        return InstallerStart::kNotStarted;
    std::vector<char*> argv = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so any value but 0 is a failure.
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return InstallerStart::kNotStarted;
    watch = CInstallerWatch::Start(pid);
    return InstallerStart::kStarted;
}

bool ProcessExists(pid_t pid) {
    // An ended child keeps its /proc entry until it is waited for, so it still counts as existing
    // until then.
    return pid > 0 && ::access(("/proc/" + std::to_string(pid)).c_str(), F_OK) == 0;
}

bool IsProcessOrDescendant(pid_t pid, pid_t root) {
    if (root <= 0)
        return false;
    // Climbs from parent to parent, at most 64 steps; an unreadable parent gives 0 and ends the
    // climb.
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        if (pid == root)
            return true;
        pid = ParentOf(pid);
    }
    return false;
}

}  // namespace app
