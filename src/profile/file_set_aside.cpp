// Data files are kept aside through the platform's one implementation, with UI-string paths.
#include "profile/file_set_aside.h"

#include "platform/win/codepage.h"
#include "platform/win/file_set_aside.h"
#include "platform/win/path.h"

namespace profile {

std::u16string KeepFileAside(std::u16string_view path, std::string_view stamp) {
    if (path.empty())
        return {};
    const std::string kept = win::KeepFileAside(win::ToNativePath(path), stamp);
    if (kept.empty())
        return {};
    // The name keeps the caller's form of the path (separators included): only the suffix is new.
    return std::u16string(path) + win::Utf8ToUtf16(kept.substr(win::ToNativePath(path).size()));
}

}  // namespace profile
