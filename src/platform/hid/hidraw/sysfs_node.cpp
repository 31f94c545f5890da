// Reading hidraw nodes from sysfs.
#include "platform/hid/hidraw/sysfs_node.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/win/file_contents.h"

namespace hid::hidraw {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxDescriptorBytes = 4096;

// strtoul skips leading blanks and stops at the first character that is no digit, so the newline
// ending a sysfs file does no harm: " 2\n" in base 10 gives 2. Text without a leading number gives
// nothing rather than 0.
std::optional<unsigned long> ParseNumber(const std::string& text, int base) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const unsigned long value = std::strtoul(begin, &end, base);
    if (end == begin)
        return std::nullopt;
    return value;
}

// A number file of sysfs ("01\n", " 2\n").
std::optional<unsigned long> ReadNumber(const fs::path& file, int base) {
    const win::FileRead text = win::ReadFileContents(file.string());
    if (!text.ok())
        return std::nullopt;
    return ParseNumber(text.data, base);
}

// HID_ID=0003:00003938:00001168 -> bus, vendor, product.
bool ParseHidId(const std::string& uevent, unsigned long* bus, USHORT* vid, USHORT* pid) {
    std::istringstream lines(uevent);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first line that starts with the key counts; if that line is malformed the
        // search ends in failure instead of going on.
        if (line.rfind("HID_ID=", 0) != 0)
            continue;
        const std::string value = line.substr(7);
        const auto first = value.find(':');
        // When there is no first colon, npos is passed on as the start, so this search finds
        // nothing either and one check below covers both.
        const auto second = value.find(':', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos)
            return false;
        auto b = ParseNumber(value.substr(0, first), 16);
        auto v = ParseNumber(value.substr(first + 1, second - first - 1), 16);
        auto p = ParseNumber(value.substr(second + 1), 16);
        // The ranges are checked before narrowing, so an id such as 0x12345 is refused rather than
        // cut to 0x2345. The outputs are written only once all three parts are good.
        if (!b || !v || !p || *v > 0xFFFF || *p > 0xFFFF)
            return false;
        *bus = *b;
        *vid = static_cast<USHORT>(*v);
        *pid = static_cast<USHORT>(*p);
        return true;
    }
    return false;
}

constexpr unsigned long kBusUsb = 0x03;

}  // namespace

bool IsHidrawNodeName(const std::string& name) {
    constexpr std::string_view kPrefix = "hidraw";
    // Lengths 7 to 12 pass, which is the prefix and one to six digits.
    if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 6)
        return false;
    if (name.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    return std::all_of(name.begin() + kPrefix.size(), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> ListHidrawNodes(const std::string& sysRoot) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields an empty range, and so an
    // empty list.
    for (const auto& entry : fs::directory_iterator(fs::path(sysRoot) / "class" / "hidraw", ec)) {
        std::string name = entry.path().filename().string();
        if (IsHidrawNodeName(name))
            names.push_back(std::move(name));
    }
    // Shorter names sort first, so hidraw9 comes before hidraw10; plain text order would turn them
    // round.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

// Ids and descriptor are required, and failing to read either gives nothing. The USB facts further
// down are optional: a missing one leaves its member at the default.
std::optional<HidrawNode> ReadHidrawNode(const std::string& sysRoot, const std::string& name) {
    if (!IsHidrawNodeName(name))
        return std::nullopt;
    const fs::path device = fs::path(sysRoot) / "class" / "hidraw" / name / "device";
    HidrawNode node;
    node.name = name;
    const win::FileRead uevent = win::ReadFileContents((device / "uevent").string());
    unsigned long bus = 0;
    if (!uevent.ok() || !ParseHidId(uevent.data, &bus, &node.vendorId, &node.productId))
        return std::nullopt;
    const win::FileRead descriptor = win::ReadFileContents((device / "report_descriptor").string());
    // An oversized descriptor is refused whole, since a cut one would describe other reports.
    if (!descriptor.ok() || descriptor.data.empty() || descriptor.data.size() > kMaxDescriptorBytes)
        return std::nullopt;
    node.descriptor.assign(descriptor.data.begin(), descriptor.data.end());

    if (bus == kBusUsb) {
        // The HID device sits below its USB interface, which sits below the USB device.
        std::error_code ec;
        // parent_path only cuts text, so the links of the class folder must be resolved first;
        // otherwise the parent would be the node's class entry, not the USB interface.
        const fs::path hidDevice = fs::canonical(device, ec);
        if (!ec) {
            const fs::path usbInterface = hidDevice.parent_path();
            const fs::path usbDevice = usbInterface.parent_path();
            const auto n = ReadNumber(usbInterface / "bInterfaceNumber", 16);
            const auto c = ReadNumber(usbDevice / "bNumInterfaces", 10);
            const auto r = ReadNumber(usbDevice / "bcdDevice", 16);
            // A device with a single interface leaves the number unset, even though sysfs has one
            // for it.
            if (n && c && *c > 1 && *n <= 0xFF)
                node.interfaceNumber = static_cast<int>(*n);
            if (r && *r <= 0xFFFF)
                node.versionNumber = static_cast<USHORT>(*r);
        }
    }
    return node;
}

}  // namespace hid::hidraw
