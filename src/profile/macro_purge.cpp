// Macro purge over the profiles of both game-mode lists, so no key points at the wrong macro.
#include "profile/macro_purge.h"

#include "profile/game_mode_profile_paths.h"
#include "profile/json_value_access.h"
#include "profile/key_code.h"
#include "profile/profile_document.h"

namespace profile {

namespace {

bool PurgeKeyList(Json::Value& keyList, int position) {
    bool changed = false;
    for (Json::ArrayIndex i = 0; i < keyList.size(); ++i) {
        Json::Value& key = JsonMutableAt(keyList, i);
        const auto code = static_cast<win::DWORD>(JsonGetInt(key, "Assignment")) & kKeyCodeMask;
        if (!key.isObject() || !IsMacroKeyCode(code)) {
            continue;
        }
        const int macro = KeyCodeP1(code);
        if (macro == position) {
            JsonMutableMember(key, "Assignment") = JsonGetInt(key, "DefaultAssignment");
            changed = true;
        } else if (macro > position) {
            JsonMutableMember(key, "Assignment") = static_cast<int>(
                MakeKeyCode(KeyCodeType(code), static_cast<win::BYTE>(macro - 1), KeyCodeP2(code)));
            changed = true;
        }
    }
    return changed;
}

// Calls `visit` with the key list of every keyboard and mouse node of a profile document.
template <typename Visit>
void ForEachKeyList(Json::Value& profileDocument, Visit visit) {
    if (!profileDocument.isObject() || !JsonMember(profileDocument, "Device").isArray()) {
        return;
    }
    Json::Value& devices = JsonMutableMember(profileDocument, "Device");
    for (int index = 0; index < kProfileDeviceCount; ++index) {
        const auto at = static_cast<Json::ArrayIndex>(index);
        if (!ProfileNodeHasKeyList(index) || at >= devices.size() ||
            !JsonAt(devices, at).isObject()) {
            continue;
        }
        Json::Value& node = JsonMutableAt(devices, at);
        if (JsonMember(node, "KeyList").isArray()) {
            visit(JsonMutableMember(node, "KeyList"));
        }
    }
}

}  // namespace

bool PurgeMacroReferences(Json::Value& profileDocument, int position) {
    bool changed = false;
    ForEachKeyList(profileDocument, [&](Json::Value& keyList) {
        changed = PurgeKeyList(keyList, position) || changed;
    });
    return changed;
}

int ResetMacroReferences(Json::Value& profileDocument) {
    int reset = 0;
    ForEachKeyList(profileDocument, [&](Json::Value& keyList) {
        for (Json::ArrayIndex i = 0; i < keyList.size(); ++i) {
            Json::Value& key = JsonMutableAt(keyList, i);
            const auto code = static_cast<win::DWORD>(JsonGetInt(key, "Assignment")) & kKeyCodeMask;
            if (key.isObject() && IsMacroKeyCode(code)) {
                JsonMutableMember(key, "Assignment") = JsonGetInt(key, "DefaultAssignment");
                ++reset;
            }
        }
    });
    return reset;
}

int PurgeMacroFromProfiles(const CJsonFile& file, std::u16string_view userFolder, int position,
                           const std::vector<std::u16string>& alsoPaths) {
    std::set<std::u16string> paths = GameModeProfilePaths(file, userFolder);
    paths.insert(alsoPaths.begin(), alsoPaths.end());
    int rewritten = 0;
    for (const std::u16string& path : paths) {
        Json::Value document;
        if (file.ReadJson(path, document) != JsonReadResult::Parsed) {
            continue;
        }
        if (PurgeMacroReferences(document, position) && file.WriteJson(path, document) == 0) {
            ++rewritten;
        }
    }
    return rewritten;
}

}  // namespace profile
