// Opening web pages, documents and programs the way the shell does, behind a seam. The real shell
// hands URLs and documents to xdg-open and starts programs itself; nothing goes through a command
// interpreter, and every argument reaches the child as its own argv entry.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace win {

constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

// ShellExecute results at or below 32 are these error values.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;

constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;  // accepted; no process handle is given
constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFOW {
    DWORD cbSize = sizeof(SHELLEXECUTEINFOW);
    ULONG fMask = SEE_MASK_DEFAULT;
    HWND hwnd = nullptr;
    const WCHAR* lpVerb = nullptr;
    const WCHAR* lpFile = nullptr;
    const WCHAR* lpParameters = nullptr;
    const WCHAR* lpDirectory = nullptr;
    int nShow = 0;
    HINSTANCE hInstApp = nullptr;  // out: greater than 32 on success, else an SE_ERR_ value
};

struct ShellRequest {
    HWND owner = nullptr;
    std::u16string verb;  // empty means "open"
    std::u16string file;
    std::u16string parameters;
    std::u16string directory;
    int show = 0;
};

class ShellService {
  public:
    virtual ~ShellService() = default;
    // ERROR_SUCCESS once the target was started (without waiting for it), else an error code.
    virtual DWORD Execute(const ShellRequest& request) = 0;
};

// What the real shell starts for a request.
struct ShellLaunch {
    std::string program;                 // absolute path
    std::vector<std::string> arguments;  // argv[1..]
    std::string directory;               // working folder; empty keeps ours
};

// Only the verb "open". An http, https or mailto URL goes to `opener`; another scheme gives
// ERROR_NO_ASSOCIATION. A file (relative ones against the request's folder, else the current one)
// that is an executable regular file is started with the parameters split as a Windows command
// line; any other file or folder goes to `opener` by its absolute path. ERROR_FILE_NOT_FOUND for
// a missing file, ERROR_DIRECTORY for a bad folder, ERROR_NO_ASSOCIATION without an opener.
[[nodiscard]] DWORD PlanShellLaunch(const ShellRequest& request, const std::string& opener,
                                    ShellLaunch* launch);

// The absolute path of an executable regular file named `program` in the folders of PATH (the
// usual system folders when PATH is unset); empty when there is none. Relative PATH entries are
// skipped so the choice never depends on the current folder.
[[nodiscard]] std::string FindInPath(const char* program);

// Splits parameters as Windows programs split their command line: blanks separate, double quotes
// group, backslashes escape a quote.
[[nodiscard]] std::vector<std::string> SplitCommandLine(std::u16string_view parameters);

class ProcessShell final : public ShellService {
  public:
    // `opener` is the xdg-open to use; by default the one found in PATH.
    ProcessShell();
    explicit ProcessShell(std::string opener);
    DWORD Execute(const ShellRequest& request) override;

  private:
    std::string m_opener;
};

// Records each request and answers with a set result.
class FakeShell final : public ShellService {
  public:
    DWORD Execute(const ShellRequest& request) override;
    void SetResult(DWORD result);
    [[nodiscard]] std::vector<ShellRequest> Requests() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<ShellRequest> m_requests;
    DWORD m_result = 0;
};

// Installs the process's shell and returns the previous one; null restores the real one.
std::shared_ptr<ShellService> InstallShell(std::shared_ptr<ShellService> shell);

// Greater than 32 on success; otherwise an SE_ERR_ value, with the last error set.
HINSTANCE ShellExecuteW(HWND owner, const WCHAR* verb, const WCHAR* file, const WCHAR* parameters,
                        const WCHAR* directory, int show);
// FALSE with the last error set (ERROR_INVALID_PARAMETER for a bad structure).
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);

}  // namespace win
