// Settings files in the INI format, read and written with the private-profile calls. Section and
// key names compare without case; lines the calls do not touch (comments, unknown lines, other
// sections) are kept as they are. Files are UTF-8; changes replace the file atomically; the file
// is created by the first write. All calls are thread-safe.
#pragma once

#include "platform/win/types.h"

namespace win {

// With a section and key: the value (surrounding blanks and one pair of matching quotes removed),
// or `defaultValue` (trailing blanks removed; null is empty) when the key or file is missing. The
// text is cut to size - 1 characters; returns the characters written without the terminator.
// A null section lists the section names, a null key the section's key names: each name ends with
// a terminator and the list with a second one; when the list does not fit it is cut to size - 2
// characters, two terminators follow and size - 2 is returned.
DWORD GetPrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue,
                               WCHAR* out, DWORD size, const WCHAR* file);

// A null value deletes the key, a null key deletes the section with its lines. Names and values
// that would change the file's structure (a line break anywhere, ']' in a section name, '=' in a
// key or a key starting with '[' or ';') are refused with ERROR_INVALID_PARAMETER. A write error
// gives FALSE with the error's code (ERROR_PATH_NOT_FOUND when the folder is missing).
BOOL WritePrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* value,
                                const WCHAR* file);

// The value's leading decimal number (with an optional sign); `defaultValue` when the key is
// missing or empty; 0 when the value does not start with a number.
UINT GetPrivateProfileIntW(const WCHAR* section, const WCHAR* key, INT defaultValue,
                           const WCHAR* file);

}  // namespace win
