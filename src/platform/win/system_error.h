// System error codes: their message texts, and the mapping from the C library's errno values.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace win {

// Error codes the file services report beyond those every layer uses.
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_DIRECTORY = 267;

// The message text of a system error code, one sentence without a line end, as FormatMessage
// gives it for the codes this platform reports; any other code gives "Unknown error.".
[[nodiscard]] std::u16string GetSystemErrorText(DWORD code);

// The system error code for an errno value (ENOENT gives ERROR_FILE_NOT_FOUND; callers that know
// the missing part is a folder report ERROR_PATH_NOT_FOUND themselves).
[[nodiscard]] DWORD ErrorFromErrno(int errnoValue);

}  // namespace win
