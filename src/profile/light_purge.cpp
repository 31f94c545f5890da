// Custom light-effect references over the profiles of both game-mode lists.
#include "profile/light_purge.h"

#include <algorithm>
#include <cstdint>

#include "profile/game_mode_profile_paths.h"
#include "profile/json_value_access.h"

namespace profile {

// Keeps the light selections stored in profiles in step with a library that lost custom effects.
// PurgeLightReferences edits one document in memory, and LightPurgeReplacements runs it over the
// listed profiles and gathers the changed ones. The last two functions hand that set to
// ReplaceFileSet, one with the profiles alone and the other with the library in front.
bool PurgeLightReferences(Json::Value& profileDocument, int deviceIndex, int builtinCount,
                          const std::vector<int>& deleted) {
    if (deleted.empty() || deviceIndex < 0)
        return false;
    const auto at = static_cast<Json::ArrayIndex>(deviceIndex);
    // Tested through the reading accessors, as the writing ones would add the missing nodes to a
    // profile without light settings for this device.
    if (!JsonMember(JsonAt(JsonMember(profileDocument, "Device"), at), "LightInfo").isObject())
        return false;
    // Each step down was checked to be of its type, so none of these replaces anything.
    Json::Value& light = JsonMutableMember(
        JsonMutableAt(JsonMutableMember(profileDocument, "Device"), at), "LightInfo");
    const Json::Value& select = JsonMember(light, "SelectItem");
    // Text, null and 2.5 are left as they stand; a whole real such as 12.0 passes.
    if (!select.isIntegral())
        return false;
    // 64 bits: a stored selection at the end of the int range must not overflow.
    const std::int64_t selected = JsonInt64(select);
    const std::int64_t custom = selected - builtinCount;
    if (custom < 0)
        return false;
    // Tested before the renumbering, since a deleted effect has no new position to move to.
    if (std::find(deleted.begin(), deleted.end(), custom) != deleted.end()) {
        JsonMutableMember(light, "SelectItem") = 0;
        return true;
    }
    // With 10 built-in effects and 1 and 3 deleted, selection 15 is custom effect 5; two deleted
    // ones lie before it, so it becomes 13. Positions in `deleted` must be distinct, as one listed
    // twice would be counted twice.
    const auto before = std::count_if(deleted.begin(), deleted.end(),
                                      [custom](int d) { return d >= 0 && d < custom; });
    if (before == 0)
        return false;
    JsonMutableMember(light, "SelectItem") = static_cast<Json::Int64>(selected - before);
    return true;
}

std::vector<FileReplacement> LightPurgeReplacements(const CJsonFile& file,
                                                    std::u16string_view userFolder, int deviceIndex,
                                                    int builtinCount,
                                                    const std::vector<int>& deleted) {
    std::vector<FileReplacement> replacements;
    if (deleted.empty())
        return replacements;
    for (const std::u16string& path : GameModeProfilePaths(file, userFolder)) {
        Json::Value document = file.ReadJsonForUpdate(path);
        if (PurgeLightReferences(document, deviceIndex, builtinCount, deleted))
            replacements.push_back({path, std::move(document)});
    }
    return replacements;
}

int PurgeLightsFromProfiles(const CJsonFile& file, std::u16string_view userFolder, int deviceIndex,
                            int builtinCount, const std::vector<int>& deleted) {
    const std::vector<FileReplacement> replacements =
        LightPurgeReplacements(file, userFolder, deviceIndex, builtinCount, deleted);
    // A failed update also gives 0, so the result cannot tell it from having nothing to change.
    return ReplaceFileSet(userFolder, replacements) ? static_cast<int>(replacements.size()) : 0;
}

int ReplaceLightLibrary(const CJsonFile& file, std::u16string_view userFolder,
                        std::u16string_view libraryPath, const Json::Value& library,
                        int deviceIndex, int builtinCount, const std::vector<int>& deleted) {
    // The library is in the set even when no profile changes, so it is still written then; the
    // return value subtracts this one element.
    std::vector<FileReplacement> replacements{{std::u16string(libraryPath), library}};
    for (FileReplacement& profile :
         LightPurgeReplacements(file, userFolder, deviceIndex, builtinCount, deleted))
        replacements.push_back(std::move(profile));
    if (!ReplaceFileSet(userFolder, replacements))
        return -1;
    return static_cast<int>(replacements.size()) - 1;
}

}  // namespace profile
