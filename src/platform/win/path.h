// The one place where the backslash paths the program builds become Linux paths.
#pragma once

#include <string>
#include <string_view>

namespace win {

// "skin\\XML\\a.xml" -> "skin/XML/a.xml". Only separators change; case and everything else stay.
[[nodiscard]] std::string ToNativePath(std::string_view path);
// The same for a UTF-16 path; the result is UTF-8, ready for the C library.
[[nodiscard]] std::string ToNativePath(std::u16string_view path);

}  // namespace win
