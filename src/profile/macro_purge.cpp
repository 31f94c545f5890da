// Macro purge over the profiles of both game-mode lists, so no key points at the wrong macro.
#include "profile/macro_purge.h"

#include "profile/game_mode_profile_paths.h"
#include "profile/json_value_access.h"
#include "profile/key_code.h"
#include "profile/profile_document.h"

namespace profile {

namespace {

// Keeps the macro positions in profile key codes in step with the library when an entry leaves it.
// ForEachKeyList finds the key lists of a document, PurgeKeyList edits one, and
// PurgeMacroReferences reports whether anything changed. MacroPurgeReplacements collects the
// changed documents without writing them; PurgeMacroFromProfiles and ReplaceMacroLibrary hand that
// set to ReplaceFileSet, the latter with the new list in front. A written purge must happen once
// per deletion, since another run would move later positions down again.
bool PurgeKeyList(Json::Value& keyList, int position) {
    bool changed = false;
    for (Json::ArrayIndex i = 0; i < keyList.size(); ++i) {
        Json::Value& key = JsonMutableAt(keyList, i);
        const auto code = static_cast<win::DWORD>(JsonGetInt(key, "Assignment")) & kKeyCodeMask;
        if (!key.isObject() || !IsMacroKeyCode(code)) {
            continue;
        }
        const int macro = KeyCodeP1(code);
        // With position 2, a key on macro 2 returns to its default, macro 5 becomes 4, and macro 1
        // matches neither branch and stays.
        if (macro == position) {
            JsonMutableMember(key, "Assignment") = JsonGetInt(key, "DefaultAssignment");
            changed = true;
        } else if (macro > position) {
            // For a position of 0 or more, macro is at least 1 here, so macro - 1 cannot wrap
            // around in the byte.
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
    // Tested through the read-only accessor first: JsonMutableMember can create the member or
    // replace one of another type, and a document without a device array must stay as it is.
    if (!profileDocument.isObject() || !JsonMember(profileDocument, "Device").isArray()) {
        return;
    }
    Json::Value& devices = JsonMutableMember(profileDocument, "Device");
    for (int index = 0; index < kProfileDeviceCount; ++index) {
        const auto at = static_cast<Json::ArrayIndex>(index);
        // The size test keeps a short array from being extended by JsonMutableAt; an element that
        // is not an object is passed over unchanged.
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
        // PurgeKeyList stands to the left of || so that it runs for each list. The other way
        // round, the first change would short-circuit the rest and leave their old numbers in
        // place.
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
            // Same macro test as in PurgeKeyList, but without a position: the whole library is
            // foreign to this profile, so no number is worth keeping.
            if (key.isObject() && IsMacroKeyCode(code)) {
                JsonMutableMember(key, "Assignment") = JsonGetInt(key, "DefaultAssignment");
                ++reset;
            }
        }
    });
    return reset;
}

std::vector<FileReplacement> MacroPurgeReplacements(const CJsonFile& file,
                                                    std::u16string_view userFolder, int position,
                                                    const std::vector<std::u16string>& alsoPaths) {
    // The set merges the paths, so a profile named by several lists is read once and enters the
    // replacements once.
    std::set<std::u16string> paths = GameModeProfilePaths(file, userFolder);
    paths.insert(alsoPaths.begin(), alsoPaths.end());
    std::vector<FileReplacement> replacements;
    for (const std::u16string& path : paths) {
        Json::Value document = file.ReadJsonForUpdate(path);
        if (PurgeMacroReferences(document, position)) {
            replacements.push_back({path, std::move(document)});
        }
    }
    return replacements;
}

int PurgeMacroFromProfiles(const CJsonFile& file, std::u16string_view userFolder, int position,
                           const std::vector<std::u16string>& alsoPaths) {
    const std::vector<FileReplacement> replacements =
        MacroPurgeReplacements(file, userFolder, position, alsoPaths);
    return ReplaceFileSet(userFolder, replacements) ? static_cast<int>(replacements.size()) : 0;
}

int ReplaceMacroLibrary(const CJsonFile& file, std::u16string_view userFolder,
                        std::u16string_view listPath, const Json::Value& list, int position,
                        const std::vector<std::u16string>& alsoPaths) {
    std::vector<FileReplacement> replacements{{std::u16string(listPath), list}};
    for (FileReplacement& profile : MacroPurgeReplacements(file, userFolder, position, alsoPaths)) {
        replacements.push_back(std::move(profile));
    }
    if (!ReplaceFileSet(userFolder, replacements)) {
        return -1;
    }
    // The list file is part of the set and is not counted: with three changed profiles the set
    // holds four files and the result is 3.
    return static_cast<int>(replacements.size()) - 1;
}

}  // namespace profile
