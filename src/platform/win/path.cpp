// Backslash-to-slash path translation.
#include "platform/win/path.h"

#include <algorithm>

#include "platform/win/codepage.h"

namespace win {

// Replaces bytes in a copy, which suits UTF-8 since no multibyte character contains a backslash
// byte; the UTF-16 overload converts first.
std::string ToNativePath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ToNativePath(std::u16string_view path) {
    return ToNativePath(Utf16ToUtf8(path));
}

}  // namespace win
