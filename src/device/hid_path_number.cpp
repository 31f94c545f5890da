// Hexadecimal numbers after keys in device paths.
#include "device/hid_path_number.h"

#include <string_view>

#include "platform/win/no_case.h"

namespace device {

namespace {

// Finds the first occurrence of a key in a device path, ignoring ASCII case, and parses the
// hexadecimal digits behind it. The pointer overload screens out null and passes on to the view
// overload, which does the scan. Reads past the end yield NUL, which is no digit and so ends the
// parse.
int HexDigit(win::WCHAR c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    const win::WCHAR lower = win::FoldAscii(c);
    if (lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return -1;
}

bool MatchesAt(std::u16string_view at, std::string_view key) {
    if (at.size() < key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        if (win::FoldAscii(at[i]) != win::FoldAscii(static_cast<win::WCHAR>(key[i])))
            return false;
    }
    return true;
}

// The character at `i`, NUL past the end, as a terminated string would give it.
win::WCHAR At(std::u16string_view text, size_t i) {
    return i < text.size() ? text[i] : win::WCHAR{0};
}

}  // namespace

win::ULONG HidPathHexNumber(const win::WCHAR* path, const char* key) {
    if (path == nullptr)
        return 0;
    return HidPathHexNumber(std::u16string_view(path), key);
}

win::ULONG HidPathHexNumber(std::u16string_view path, const char* key) {
    if (key == nullptr || *key == 0)
        return 0;
    const std::string_view keyText(key);
    path = path.substr(0, path.find(u'\0'));
    for (size_t at = 0; at < path.size(); ++at) {
        if (!MatchesAt(path.substr(at), keyText))
            continue;
        size_t p = at + keyText.size();
        while (At(path, p) == u' ' || At(path, p) == u'\t')
            ++p;
        // The prefix is skipped only when a hex digit follows it; otherwise "0xg" parses its
        // leading 0 and gives 0.
        if (At(path, p) == u'0' && (At(path, p + 1) == u'x' || At(path, p + 1) == u'X') &&
            HexDigit(At(path, p + 2)) >= 0)
            p += 2;
        win::ULONG value = 0;
        // Eight digits fill the 32 bits of a ULONG, so the value cannot overflow. For "02#" it
        // goes 0, 2, then stops at '#'.
        for (int digits = 0; digits < 8 && HexDigit(At(path, p)) >= 0; ++digits, ++p)
            value = value * 16 + static_cast<win::ULONG>(HexDigit(At(path, p)));
        // The first match decides, even without digits; later occurrences are not tried.
        return value;
    }
    return 0;
}

}  // namespace device
