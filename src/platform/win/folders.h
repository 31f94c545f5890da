// Well-known folders (program, per-user data and settings, temp) and the file-system calls the
// program makes on files and folders. Every path argument may use backslashes.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace win {

struct SECURITY_ATTRIBUTES;

// The folder holding the running program, with a trailing '/'; empty when it cannot be read.
[[nodiscard]] std::string GetProgramFolder();
// $XDG_DATA_HOME, else ~/.local/share; no trailing separator. Created (0700) when missing, as the
// per-user folders always exist where the program came from. Empty when there is no home.
[[nodiscard]] std::string GetLocalAppDataFolder();
// $XDG_CONFIG_HOME, else ~/.config; otherwise as GetLocalAppDataFolder.
[[nodiscard]] std::string GetAppDataFolder();
// $XDG_STATE_HOME, else ~/.local/state; otherwise as GetLocalAppDataFolder.
[[nodiscard]] std::string GetStateFolder();
// $TMPDIR, else /tmp; with a trailing '/'.
[[nodiscard]] std::string GetTempFolder();

// True when a file or folder exists at the path.
[[nodiscard]] bool FileExists(std::string_view path);
[[nodiscard]] bool DirectoryExists(std::string_view path);
// True for an existing regular file that the user may not change: its owner (the user) removed
// its own write permission, or the user is someone else without write access. Saves respect it.
[[nodiscard]] bool IsReadOnlyFile(std::string_view path);
// Creates the folder and its missing parents; true when the folder exists afterwards.
bool CreateDirectories(std::string_view path);

// Only the running program (module null) is known. Returns the length written without the
// terminator; when the buffer is too small the path is cut to size - 1 characters plus the
// terminator, size is returned and the last error is ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size);

// CSIDL_LOCAL_APPDATA and CSIDL_APPDATA; buffer holds MAX_PATH characters. FALSE with the last
// error set for another folder id (ERROR_INVALID_PARAMETER), no home folder (ERROR_PATH_NOT_FOUND)
// or a path of MAX_PATH characters or more (ERROR_FILENAME_EXCED_RANGE).
BOOL SHGetSpecialFolderPathW(HWND owner, WCHAR* buffer, int csidl, BOOL create);

// Returns the length without the terminator; when `size` is too small nothing is written and the
// size needed including the terminator is returned.
DWORD GetTempPathW(DWORD size, WCHAR* buffer);

BOOL PathFileExistsW(const WCHAR* path);
// ERROR_ALREADY_EXISTS when something exists at the path, ERROR_PATH_NOT_FOUND when the parent
// folder is missing.
BOOL CreateDirectoryW(const WCHAR* path, SECURITY_ATTRIBUTES* attributes);
// ERROR_FILE_NOT_FOUND when missing, ERROR_ACCESS_DENIED for a folder.
BOOL DeleteFileW(const WCHAR* path);
// ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY for a file, ERROR_FILE_NOT_FOUND when missing.
BOOL RemoveDirectoryW(const WCHAR* path);

}  // namespace win
