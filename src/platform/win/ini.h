// Settings files in the INI format, read and written with the private-profile calls. Section and
// key names compare without case; lines the calls do not touch (comments, unknown lines, other
// sections) are kept as they are. Files are UTF-8; changes replace the file atomically; the file
// is created by the first write. All calls are thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/file_contents.h"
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

// One change of WritePrivateProfileChanges: without a key the section goes, without a value the
// key goes, else the key takes the value.
struct IniChange {
    std::u16string section;
    std::optional<std::u16string> key;
    std::optional<std::u16string> value;
};

// The changes in order, with one read and one replacement of the file: a batch of any size costs
// about what one write does, and a reader sees all of it or none. The same checks as
// WritePrivateProfileStringW; one refused change refuses the batch and writes nothing. `access`
// says whether the file may keep permission bits it has (FileAccess::kOwnerOnly for a file that
// holds a secret).
BOOL WritePrivateProfileChanges(const WCHAR* file, const std::vector<IniChange>& changes,
                                FileAccess access = FileAccess::kKeep);

// A file's values read once, for a caller that looks up many: each GetPrivateProfileStringW
// reads the whole file again. What it finds is what that call would find at the time of the read.
class IniValues {
  public:
    // The values of `file`; a missing or unreadable file has none.
    [[nodiscard]] static IniValues Read(const WCHAR* file);
    // The value of `key` in `section`, or `fallback` with its trailing blanks removed.
    [[nodiscard]] std::u16string Get(std::u16string_view section, std::u16string_view key,
                                     std::u16string_view fallback) const;

  private:
    std::unordered_map<std::string, std::string> m_values;  // section NUL key, folded -> value
};

// The value's leading decimal number (with an optional sign); `defaultValue` when the key is
// missing or empty; 0 when the value does not start with a number.
UINT GetPrivateProfileIntW(const WCHAR* section, const WCHAR* key, INT defaultValue,
                           const WCHAR* file);

}  // namespace win
