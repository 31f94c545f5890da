// Identifier check that keeps names taken from files (the cloud writes them too) inside one folder.
#include "profile/item_identifier.h"

namespace profile {

bool IsValidItemId(std::string_view id) {
    if (id.empty() || id == "." || id.size() > kMaxItemIdLength ||
        id.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

std::string ValidItemIdOrEmpty(std::string_view id) {
    return IsValidItemId(id) ? std::string(id) : std::string();
}

}  // namespace profile
