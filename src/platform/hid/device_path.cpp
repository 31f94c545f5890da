// Device path synthesis and parsing.
#include "platform/hid/device_path.h"

#include <cstdio>
#include <vector>

#include "platform/win/no_case.h"

namespace hid {

namespace {

// Converts between DevicePathParts and the text of a HID device path: prefix, vendor and product,
// optional interface and collection, instance, class suffix. MakeDevicePath checks the ranges
// first and returns an empty string when one fails. ParseDevicePath consumes the same pieces from
// left to right and returns nothing at the first mismatch. Both apply ValidInstance, so a path
// built here parses back, with the instance in lower case.
constexpr std::string_view kPrefix = "\\\\?\\hid#";
constexpr std::string_view kClassSuffix = "{4d1e55b2-f16f-11cf-88cb-001111000030}";

// '#' is left out of the accepted set because it ends the instance in a path; letting it through
// would make the parser cut the instance short.
bool ValidInstance(std::string_view instance) {
    if (instance.empty() || instance.size() > kMaxInstanceLength)
        return false;
    for (char c : instance) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '&' || c == '_' || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Exactly `digits` hexadecimal digits at the front of `text`, consumed.
std::optional<unsigned> TakeHex(std::string_view& text, std::size_t digits) {
    if (text.size() < digits)
        return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = win::FoldAscii(text[i]);
        unsigned d = 0;
        if (c >= '0' && c <= '9') {
            d = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<unsigned>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
        // Each digit shifts the earlier ones up by one place: "1a2b" goes 0x1, 0x1a, 0x1a2,
        // 0x1a2b.
        value = value * 16 + d;
    }
    text.remove_prefix(digits);
    return value;
}

// On a mismatch the text is left untouched, which lets the parser try the optional "&mi_" and
// "&col" parts and simply move on.
bool TakeKey(std::string_view& text, std::string_view key) {
    if (text.size() < key.size() || !win::EqualsNoCase(text.substr(0, key.size()), key))
        return false;
    text.remove_prefix(key.size());
    return true;
}

}  // namespace

std::u16string MakeDevicePath(const DevicePathParts& parts) {
    if (!ValidInstance(parts.instance))
        return {};
    // The field has two hex digits; 0x100 would print three, and the parser would not read it
    // back.
    if (parts.interfaceNumber && (*parts.interfaceNumber < 0 || *parts.interfaceNumber > 0xFF))
        return {};
    if (parts.collection && (*parts.collection < 1 || *parts.collection > 0xFF))
        return {};
    char id[64];
    // n tracks where the next part goes: "vid_1234&pid_abcd" is 17 characters, so "&mi_01" starts
    // at id + 17 and "&col01" at id + 23.
    int n = std::snprintf(id, sizeof id, "vid_%04x&pid_%04x", parts.vendorId, parts.productId);
    if (parts.interfaceNumber)
        n += std::snprintf(id + n, sizeof id - static_cast<std::size_t>(n), "&mi_%02x",
                           *parts.interfaceNumber);
    if (parts.collection)
        std::snprintf(id + n, sizeof id - static_cast<std::size_t>(n), "&col%02x",
                      *parts.collection);
    std::string instance;
    for (char c : parts.instance)
        instance.push_back(win::FoldAscii(c));
    const std::string text =
        std::string(kPrefix) + id + "#" + instance + "#" + std::string(kClassSuffix);
    return std::u16string(text.begin(), text.end());
}

std::optional<DevicePathParts> ParseDevicePath(std::u16string_view path) {
    std::string text;
    text.reserve(path.size());
    for (char16_t c : path) {
        // Checked before narrowing, since U+0176 would otherwise shrink to 0x76 and pass for a
        // 'v'.
        if (c > 0x7F)
            return std::nullopt;
        text.push_back(static_cast<char>(c));
    }
    std::string_view rest = text;
    if (!TakeKey(rest, kPrefix))
        return std::nullopt;
    DevicePathParts parts;
    if (!TakeKey(rest, "vid_"))
        return std::nullopt;
    auto vid = TakeHex(rest, 4);
    if (!vid || !TakeKey(rest, "&pid_"))
        return std::nullopt;
    auto pid = TakeHex(rest, 4);
    if (!pid)
        return std::nullopt;
    parts.vendorId = static_cast<USHORT>(*vid);
    parts.productId = static_cast<USHORT>(*pid);
    if (TakeKey(rest, "&mi_")) {
        auto mi = TakeHex(rest, 2);
        if (!mi)
            return std::nullopt;
        parts.interfaceNumber = static_cast<int>(*mi);
    }
    if (TakeKey(rest, "&col")) {
        auto col = TakeHex(rest, 2);
        // Collections count from 1, the same lower bound MakeDevicePath applies.
        if (!col || *col == 0)
            return std::nullopt;
        parts.collection = static_cast<int>(*col);
    }
    if (!TakeKey(rest, "#"))
        return std::nullopt;
    const std::size_t end = rest.find('#');
    if (end == std::string_view::npos)
        return std::nullopt;
    // Paths compare without case; instances are kept in lower case.
    for (char c : rest.substr(0, end))
        parts.instance.push_back(win::FoldAscii(c));
    rest.remove_prefix(end + 1);
    // The whole remainder must equal the suffix, so trailing text fails the parse.
    if (!ValidInstance(parts.instance) || !win::EqualsNoCase(rest, kClassSuffix))
        return std::nullopt;
    return parts;
}

}  // namespace hid
