// libFuzzer target: any text as the update service's answer for a device (hexadecimal versions)
// and for the application (dotted versions), through the reader both update checks use. Nothing
// may crash or throw; an answer that gives no verdict has no name, a verdict is "newer" or "not
// newer", and the texts kept stay within what a row shows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cloud/update_answer.h"

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const bool hex : {true, false}) {
        for (const int installed : {0, 0x0105, 1002010, 2147483647}) {
            const cloud::UpdateInfo info = cloud::ReadUpdateAnswer(text, installed, hex);
            Check(info.nStatus == 0 || info.nStatus == 1 || info.nStatus == 7);
            if (info.nStatus == 0)
                Check(info.strName.empty() && info.strNewVersion.empty());
            // Nothing is newer than the greatest version there is.
            if (installed == 2147483647)
                Check(info.nStatus != 1);
            // Cut by characters of at most four bytes, each byte at most one UTF-16 unit.
            Check(info.strName.size() <= 4 * 64 && info.strVersionName.size() <= 4 * 32);
            Check(info.strDownloadPath.size() <= 2048);
            Check(info.strSha256.empty() || info.strSha256.size() == 64);
        }
    }
    return 0;
}
