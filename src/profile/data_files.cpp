// Path building for data files; identifiers taken from files are checked before they name a file.
#include "profile/data_files.h"

#include "profile/item_identifier.h"
#include "profile/text_conversion.h"

namespace profile {

std::u16string DataFilePath(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    path += name;
    return path;
}

std::u16string ItemFilePath(std::u16string_view folder, std::string_view id,
                            std::u16string_view extension) {
    if (!IsValidItemId(id)) {
        return {};
    }
    return DataFilePath(folder, Utf8ToDuiString(id) + std::u16string(extension));
}

std::u16string FolderOfPath(std::u16string_view path) {
    const std::size_t separator = path.find_last_of(u"\\/");
    return separator == std::u16string_view::npos ? std::u16string()
                                                  : std::u16string(path.substr(0, separator + 1));
}

}  // namespace profile
