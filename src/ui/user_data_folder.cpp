// The per-user data folder.
#include "ui/user_data_folder.h"

#include "platform/win/folders.h"

namespace ui {

// An empty result means that either step failed, so callers must test for it before they append a
// file name.
dui::CDuiString GetUserDataFolder() {
    const std::string base = win::GetLocalAppDataFolder();
    if (base.empty())
        return {};
    const std::string folder = base + "/DoRirudu_R57";
    if (!win::CreateDirectories(folder))
        return {};
    return dui::CDuiString::FromUtf8(folder + "/");
}

}  // namespace ui
