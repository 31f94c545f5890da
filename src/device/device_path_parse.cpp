// Parsing of the "vid_", "pid_", "&mi_" and "&col" components of a device path.
#include "device/device_path_parse.h"

#include <cstddef>

namespace device {

namespace {

char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    c = Lower(c);
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// `key` is lower case. Only the low 16 bits are kept while reading, so an over-long number
// cannot overflow.
win::WORD ParseAfterKey(std::u16string_view path, std::u16string_view key) {
    if (path.size() < key.size())
        return 0;
    for (std::size_t start = 0; start + key.size() <= path.size(); ++start) {
        std::size_t i = 0;
        while (i < key.size() && Lower(path[start + i]) == key[i])
            ++i;
        if (i != key.size())
            continue;
        unsigned value = 0;
        for (std::size_t p = start + key.size(); p < path.size(); ++p) {
            int digit = HexDigit(path[p]);
            if (digit < 0)
                break;
            value = ((value << 4) | static_cast<unsigned>(digit)) & 0xFFFFu;
        }
        return static_cast<win::WORD>(value);
    }
    return 0;
}

}  // namespace

win::WORD ParsePathVid(std::u16string_view path) {
    return ParseAfterKey(path, u"vid_");
}
win::WORD ParsePathPid(std::u16string_view path) {
    return ParseAfterKey(path, u"pid_");
}
win::WORD ParsePathInterface(std::u16string_view path) {
    return ParseAfterKey(path, u"&mi_");
}
win::WORD ParsePathCollection(std::u16string_view path) {
    return ParseAfterKey(path, u"&col");
}

}  // namespace device
