// Default data folder path building.
#include "app/data/data_folders.h"

namespace app {

// Builds the default data folder's path purely as text: "/opt/app" and "/opt/app/" both give
// "/opt/app/DefaultData/", and an empty program folder gives an empty path.
bool IsUsableFolder(std::u16string_view folder) {
    return !folder.empty() && (folder.back() == u'/' || folder.back() == u'\\');
}

std::u16string DefaultDataFolderOf(std::u16string_view programFolder) {
    if (programFolder.empty()) {
        return {};
    }
    std::u16string folder(programFolder);
    if (!IsUsableFolder(folder)) {
        folder += u'/';
    }
    folder += kDefaultDataFolderName;
    folder += u'/';
    return folder;
}

}  // namespace app
