// Custom light-effect references over the profiles of both game-mode lists.
#include "profile/light_purge.h"

#include <algorithm>

#include "profile/game_mode_profile_paths.h"
#include "profile/json_value_access.h"

namespace profile {

bool PurgeLightReferences(Json::Value& profileDocument, int deviceIndex, int builtinCount,
                          const std::vector<int>& deleted) {
    if (deleted.empty() || deviceIndex < 0 || !profileDocument.isObject() ||
        !JsonMember(profileDocument, "Device").isArray())
        return false;
    Json::Value& devices = profileDocument["Device"];
    const auto at = static_cast<Json::ArrayIndex>(deviceIndex);
    if (at >= devices.size() || !devices[at].isObject() ||
        !JsonMember(devices[at], "LightInfo").isObject())
        return false;
    Json::Value& light = devices[at]["LightInfo"];
    const Json::Value& select = JsonMember(light, "SelectItem");
    if (!select.isIntegral())
        return false;
    const int custom = select.asInt() - builtinCount;
    if (custom < 0)
        return false;
    if (std::find(deleted.begin(), deleted.end(), custom) != deleted.end()) {
        light["SelectItem"] = 0;
        return true;
    }
    const auto before = std::count_if(deleted.begin(), deleted.end(),
                                      [custom](int d) { return d >= 0 && d < custom; });
    if (before == 0)
        return false;
    light["SelectItem"] = select.asInt() - static_cast<int>(before);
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
