// The registry calls the program makes, over one JSON file per user:
// $XDG_CONFIG_HOME/DrennockTessaloom/registry.json (default ~/.config), holding the
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE hives. Key and value names compare without case.
// The file is read once and kept in memory; it is read again only when it changed on disk. Every
// change rewrites it atomically. A file that cannot be read, is larger than the settings can be
// or is not a settings document is kept aside under a unique time-stamped name (the user is told,
// file_notices.h) and the settings start from nothing. A file its owner made read-only is not
// replaced. All calls are thread-safe.
#pragma once

#include "platform/win/types.h"

namespace win {

struct SECURITY_ATTRIBUTES;

constexpr DWORD ERROR_KEY_DELETED = 1018;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key; never creates one. Returns ERROR_SUCCESS, ERROR_FILE_NOT_FOUND when the
// key is missing, ERROR_INVALID_HANDLE for an unknown root, ERROR_INVALID_PARAMETER for a null
// `out`. On failure *out is null. The handle may query values when samDesired holds
// KEY_QUERY_VALUE and set them when it holds KEY_SET_VALUE (else ERROR_ACCESS_DENIED).
LONG RegOpenKeyExW(HKEY root, const WCHAR* subKey, DWORD options, DWORD samDesired, HKEY* out);

// Opens the key, creating it and its missing parents (what an installer or a test does).
// *disposition, when given, tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
LONG RegCreateKeyExW(HKEY root, const WCHAR* subKey, DWORD reserved, WCHAR* keyClass, DWORD options,
                     DWORD samDesired, SECURITY_ATTRIBUTES* attributes, HKEY* out,
                     DWORD* disposition);

// A null or empty name is the key's default value. REG_SZ data is UTF-16 with its terminator.
// data null: *cbData receives the size. *cbData too small: ERROR_MORE_DATA with the size in
// *cbData and nothing written. ERROR_FILE_NOT_FOUND when the value is missing; ERROR_KEY_DELETED
// when the key went away since it was opened; ERROR_INVALID_PARAMETER for data without cbData or
// a non-null `reserved`.
LONG RegQueryValueExW(HKEY key, const WCHAR* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* cbData);

// REG_SZ (UTF-16, up to the first terminator within cbData bytes) or REG_DWORD (cbData 4);
// other types give ERROR_INVALID_PARAMETER. Write failures give the file error's code.
LONG RegSetValueExW(HKEY key, const WCHAR* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD cbData);

// ERROR_INVALID_HANDLE for a handle that is not open; the predefined roots always succeed.
LONG RegCloseKey(HKEY key);

}  // namespace win
