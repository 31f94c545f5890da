// Parsing of the "vid_", "pid_", "&mi_" and "&col" components of a device path.
#include "device/device_path_parse.h"

#include "device/hid_path_number.h"

namespace device {

namespace {

// The number after `key` as "%x" reads it, cut to the 16 bits the tables hold.
win::WORD ParseAfterKey(std::u16string_view path, const char* key) {
    return static_cast<win::WORD>(HidPathHexNumber(path, key) & 0xFFFFu);
}

}  // namespace

win::WORD ParsePathVid(std::u16string_view path) {
    return ParseAfterKey(path, "vid_");
}
win::WORD ParsePathPid(std::u16string_view path) {
    return ParseAfterKey(path, "pid_");
}
win::WORD ParsePathInterface(std::u16string_view path) {
    return ParseAfterKey(path, "&mi_");
}
win::WORD ParsePathCollection(std::u16string_view path) {
    return ParseAfterKey(path, "&col");
}

}  // namespace device
