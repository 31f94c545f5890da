// Custom light-effect references over the profiles of both game-mode lists.
#include "profile/light_purge.h"

#include <algorithm>
#include <cstdint>

#include "profile/game_mode_profile_paths.h"
#include "profile/json_value_access.h"

namespace profile {

bool PurgeLightReferences(Json::Value& profileDocument, int deviceIndex, int builtinCount,
                          const std::vector<int>& deleted) {
    if (deleted.empty() || deviceIndex < 0)
        return false;
    const auto at = static_cast<Json::ArrayIndex>(deviceIndex);
    if (!JsonMember(JsonAt(JsonMember(profileDocument, "Device"), at), "LightInfo").isObject())
        return false;
    // Each step down was checked to be of its type, so none of these replaces anything.
    Json::Value& light = JsonMutableMember(
        JsonMutableAt(JsonMutableMember(profileDocument, "Device"), at), "LightInfo");
    const Json::Value& select = JsonMember(light, "SelectItem");
    if (!select.isIntegral())
        return false;
    // 64 bits: a stored selection at the end of the int range must not overflow.
    const std::int64_t selected = JsonInt64(select);
    const std::int64_t custom = selected - builtinCount;
    if (custom < 0)
        return false;
    if (std::find(deleted.begin(), deleted.end(), custom) != deleted.end()) {
        JsonMutableMember(light, "SelectItem") = 0;
        return true;
    }
    const auto before = std::count_if(deleted.begin(), deleted.end(),
                                      [custom](int d) { return d >= 0 && d < custom; });
    if (before == 0)
        return false;
    JsonMutableMember(light, "SelectItem") = static_cast<Json::Int64>(selected - before);
    return true;
}

int PurgeLightsFromProfiles(const CJsonFile& file, std::u16string_view userFolder, int deviceIndex,
                            int builtinCount, const std::vector<int>& deleted) {
    if (deleted.empty())
        return 0;
    int rewritten = 0;
    for (const std::u16string& path : GameModeProfilePaths(file, userFolder)) {
        Json::Value document;
        if (file.ReadJson(path, document) != JsonReadResult::Parsed)
            continue;
        if (PurgeLightReferences(document, deviceIndex, builtinCount, deleted) &&
            file.WriteJson(path, document) == 0)
            ++rewritten;
    }
    return rewritten;
}

}  // namespace profile
