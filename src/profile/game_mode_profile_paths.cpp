// Profile paths of both game-mode lists.
#include "profile/game_mode_profile_paths.h"

#include "profile/data_files.h"
#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"

namespace profile {
namespace {

// Parses every entry for its identifier and skips those that give no path. The set merges entries
// that share a profile.
void AddProfilesOf(const Json::Value& listDocument, std::u16string_view userFolder,
                   std::set<std::u16string>& paths) {
    const Json::Value& entries = JsonMember(listDocument, "gamemodeinfo");
    for (Json::ArrayIndex i = 0; i < JsonSize(entries); ++i) {
        std::u16string path =
            GameModeProfilePath(userFolder, ParseGameModeInfo(JsonAt(entries, i)));
        if (!path.empty()) {
            paths.insert(std::move(path));
        }
    }
}

}  // namespace

// Both lists fill one set, so a profile named in both appears once. Paths begin with userFolder
// exactly as given and are compared as plain text, so a lookup must spell the folder the same way.
std::set<std::u16string> GameModeProfilePaths(const CJsonFile& file,
                                              std::u16string_view userFolder) {
    std::set<std::u16string> paths;
    AddProfilesOf(file.ReadJson(DataFilePath(userFolder, kGameModeListFile)), userFolder, paths);
    AddProfilesOf(file.ReadJson(DataFilePath(userFolder, kSpecialGameModeListFile)), userFolder,
                  paths);
    return paths;
}

}  // namespace profile
