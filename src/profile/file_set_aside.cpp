// Damaged files are renamed, never deleted, so what the user had can still be recovered by hand.
#include "profile/file_set_aside.h"

#include <cstdio>

#include "platform/win/codepage.h"
#include "platform/win/folders.h"
#include "platform/win/path.h"
#include "platform/win/trace.h"

namespace profile {

namespace {

// Enough tries for any number of damaged files within one millisecond.
constexpr int kMaxNameTries = 1000;

}  // namespace

std::u16string KeepFileAside(std::u16string_view path, std::string_view stamp) {
    const std::string from = win::ToNativePath(path);
    if (path.empty() || !win::FileExists(from)) {
        return {};
    }
    const std::u16string base = std::u16string(path) + u"." + win::Utf8ToUtf16(stamp);
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        std::u16string target = base;
        if (attempt > 0) {
            target += u"_" + win::Utf8ToUtf16(std::to_string(attempt));
        }
        target += u".bak";
        const std::string to = win::ToNativePath(target);
        if (win::FileExists(to)) {
            continue;
        }
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            win::Trace("KeepFileAside %s: rename failed", from.c_str());
            return {};
        }
        win::Trace("KeepFileAside %s: kept as %s", from.c_str(), to.c_str());
        return target;
    }
    return {};
}

}  // namespace profile
