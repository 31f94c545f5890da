// Listing the present HID interfaces through a HidChannel record.
#include "device/hid_interface_list.h"

#include <memory>

#include "device/hid_channel.h"
#include "platform/win/codepage.h"

namespace device {

// Takes one temporary HidChannel record through init, enumeration, path iteration and destroy,
// copying each path into its own string. The printing function builds on that list and converts
// the paths to UTF-8.
std::vector<std::u16string> ListHidInterfacePaths() {
    auto record = std::make_unique<HidChannel>();
    HidChannelInit(record.get());
    std::vector<std::u16string> paths;
    if (HidEnumerateInterfaces(record.get())) {
        while (const WCHAR* path = HidNextInterfacePath(record.get()))
            paths.emplace_back(path);
    }
    // Runs after a failed enumeration too, since the record was initialised either way.
    HidChannelDestroy(record.get());
    return paths;
}

int PrintHidInterfacePaths(std::FILE* out) {
    const std::vector<std::u16string> paths = ListHidInterfacePaths();
    std::fprintf(out, "hid: %zu interfaces\n", paths.size());
    for (const std::u16string& path : paths)
        std::fprintf(out, "  %s\n", win::Utf16ToUtf8(path).c_str());
    return static_cast<int>(paths.size());
}

}  // namespace device
