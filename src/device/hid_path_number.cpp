// Hexadecimal numbers after keys in device paths.
#include "device/hid_path_number.h"

#include <cstring>

#include "platform/win/no_case.h"

namespace device {

namespace {

int HexDigit(win::WCHAR c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    const win::WCHAR lower = win::FoldAscii(c);
    if (lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return -1;
}

bool MatchesAt(const win::WCHAR* at, const char* key) {
    for (size_t i = 0; key[i] != 0; ++i) {
        if (at[i] == 0 || win::FoldAscii(at[i]) != win::FoldAscii(static_cast<win::WCHAR>(key[i])))
            return false;
    }
    return true;
}

}  // namespace

win::ULONG HidPathHexNumber(const win::WCHAR* path, const char* key) {
    if (path == nullptr || key == nullptr || *key == 0)
        return 0;
    const size_t keyLength = std::strlen(key);
    for (const win::WCHAR* at = path; *at != 0; ++at) {
        if (!MatchesAt(at, key))
            continue;
        const win::WCHAR* p = at + keyLength;
        while (*p == u' ' || *p == u'\t')
            ++p;
        if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && HexDigit(p[2]) >= 0)
            p += 2;
        win::ULONG value = 0;
        for (int digits = 0; digits < 8 && HexDigit(*p) >= 0; ++digits, ++p)
            value = value * 16 + static_cast<win::ULONG>(HexDigit(*p));
        return value;
    }
    return 0;
}

}  // namespace device
