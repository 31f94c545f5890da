// Game-mode list files: typed views for readers and the few edits that keep the list's order.
#include "profile/game_mode_lists.h"

#include "platform/win/folders.h"
#include "profile/data_files.h"
#include "profile/item_identifier.h"
#include "profile/json_value_access.h"

namespace profile {

namespace {

// Leading entries marked hardware, at most five.
int CountHardwareEntries(const Json::Value& entries) {
    // Counting stops at the first entry that is not marked, so marks 1, 1, 0, 1 give 2 and the
    // last one is ignored. The loop has no size check of its own: on a short list it relies on a
    // position past the end reading as unmarked.
    int count = 0;
    while (count < kMaxHardwareGameModes &&
           JsonGetBool(JsonAt(entries, static_cast<Json::ArrayIndex>(count)), "GamePosition")) {
        ++count;
    }
    return count;
}

}  // namespace

GameModeInfo ParseGameModeInfo(const Json::Value& entry) {
    GameModeInfo info;
    // The identifier later becomes a file name, so it is the one text filtered here; the other
    // texts are taken as stored.
    info.strGameUuid = ValidItemIdOrEmpty(JsonGetString(entry, "game_uuid"));
    info.strGameMode = JsonGetString(entry, "game_mode");
    info.bAppLink = JsonGetBool(entry, "AppLink");
    info.strAppPath = JsonGetString(entry, "AppPath");
    info.strAppName = JsonGetString(entry, "AppName");
    info.bHardware = JsonGetBool(entry, "GamePosition");
    info.strImagePath = JsonGetString(entry, "GameImagePath");
    info.byRed = JsonGetByte(entry, "GameLEDColourRed");
    info.byGreen = JsonGetByte(entry, "GameLEDColourGreen");
    info.byBlue = JsonGetByte(entry, "GameLEDColourBlue");
    return info;
}

// Uses the same member names as ParseGameModeInfo, so the two must change together. The identifier
// is written without a check; it is filtered when the entry is parsed again.
Json::Value GameModeInfoToJson(const GameModeInfo& info) {
    Json::Value entry(Json::objectValue);
    entry["game_uuid"] = info.strGameUuid;
    entry["game_mode"] = info.strGameMode;
    entry["AppLink"] = info.bAppLink ? 1 : 0;
    entry["AppPath"] = info.strAppPath;
    entry["AppName"] = info.strAppName;
    entry["GamePosition"] = info.bHardware ? 1 : 0;
    entry["GameImagePath"] = info.strImagePath;
    entry["GameLEDColourRed"] = info.byRed;
    entry["GameLEDColourGreen"] = info.byGreen;
    entry["GameLEDColourBlue"] = info.byBlue;
    return entry;
}

GameModeList ParseGameModeList(const Json::Value& document) {
    const Json::Value& entries = JsonMember(document, "gamemodeinfo");
    GameModeList list;
    list.vecGameModes = JsonReadArray(entries, ParseGameModeInfo);
    // The count comes from the JSON entries, while the parsed ones still carry their own marks.
    // With marks 1, 1, 0, 1 the count is 2, and the loop below clears the mark of entry 3, so
    // bHardware and nHardwareCount agree.
    list.nHardwareCount = CountHardwareEntries(entries);
    for (std::size_t i = static_cast<std::size_t>(list.nHardwareCount);
         i < list.vecGameModes.size(); ++i) {
        list.vecGameModes[i].bHardware = false;
    }
    list.nSelectIndex = JsonGetIndex(document, "GmHardwareSelectIndex", kGameModeSelectIndexCount);
    return list;
}

SmartEyesInfo ParseSmartEyesInfo(const Json::Value& info) {
    SmartEyesInfo result;
    result.bActivate = JsonGetBool(info, "ActivateSmartEyes");
    result.bStarted = JsonGetBool(info, "StarteSmartEyes");
    const Json::Value& sense = JsonMember(info, "SmartEyesSense");
    // Reads a fixed five positions whatever the array's length, so further elements in the file
    // are ignored.
    for (int i = 0; i < kSmartEyesSenseCount; ++i) {
        result.bSense[static_cast<std::size_t>(i)] =
            JsonGetBool(JsonAt(sense, static_cast<Json::ArrayIndex>(i)), "SenseFlags");
    }
    result.nHour = JsonGetInt(info, "SmartEyeswHour");
    result.nMinute = JsonGetInt(info, "SmartEyeswMinute");
    return result;
}

// Unlike ParseGameModeList, this leaves each bHardware as stored and reads the select index
// without a bound, so a caller must check the index before using it as a position.
SpecialGameModeList ParseSpecialGameModeList(const Json::Value& document) {
    SpecialGameModeList list;
    list.vecGameModes = JsonReadArray(JsonMember(document, "gamemodeinfo"), ParseGameModeInfo);
    list.nSelectIndex = JsonGetInt(document, "SpecialGmSelectIndex");
    list.smartEyes = ParseSmartEyesInfo(JsonMember(document, "SmartEyesInfo"));
    return list;
}

std::u16string GameModeProfilePath(std::u16string_view userFolder, const GameModeInfo& info) {
    return ItemFilePath(userFolder, info.strGameUuid, kProfileExtension);
}

int InsertGameMode(Json::Value& listDocument, Json::Value entry) {
    Json::Value& entries = JsonMutableMember(listDocument, "gamemodeinfo");
    // A member that is missing or of another type is replaced by an empty array, so the first game
    // mode can be added to a document without a list.
    if (!entries.isArray()) {
        entries = Json::Value(Json::arrayValue);
    }
    const int hardwareCount = CountHardwareEntries(entries);
    const bool hardware = JsonGetBool(entry, "GamePosition");
    if (!hardware || hardwareCount >= kMaxHardwareGameModes) {
        // The mark must go when five hardware entries exist. If a sixth kept it and an earlier one
        // were removed, it would move up into the leading run and be counted as hardware.
        JsonMutableMember(entry, "GamePosition") = 0;
        JsonAppend(entries, std::move(entry));
        return static_cast<int>(entries.size()) - 1;
    }
    // The list is rebuilt with the new entry at index hardwareCount. For marks 1, 1, 0 a new
    // hardware entry lands at position 2 and the software one moves to 3.
    Json::Value reordered(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        if (i == static_cast<Json::ArrayIndex>(hardwareCount)) {
            reordered.append(entry);
        }
        reordered.append(JsonAt(entries, i));
    }
    // The loop never reaches an index equal to the size, so a list that is empty or holds only
    // hardware entries gets the new one here.
    if (entries.size() == static_cast<Json::ArrayIndex>(hardwareCount)) {
        reordered.append(entry);
    }
    entries = std::move(reordered);
    return hardwareCount;
}

// The shortened list is saved before the profile is deleted. If that save fails, the profile is
// still there for the entry that remains in the file.
bool RemoveGameMode(const CJsonFile& file, std::u16string_view userFolder, int position) {
    const std::u16string listPath = DataFilePath(userFolder, kGameModeListFile);
    Json::Value document;
    if (file.ReadJson(listPath, document) != JsonReadResult::Parsed || position < 0) {
        return false;
    }
    Json::Value& entries = JsonMutableMember(document, "gamemodeinfo");
    if (!entries.isArray() || static_cast<Json::ArrayIndex>(position) >= entries.size()) {
        return false;
    }
    Json::Value removed;
    // Later entries move up by one, so removing a hardware game mode also changes the device slot
    // that each hardware one behind it stands for.
    entries.removeIndex(static_cast<Json::ArrayIndex>(position), &removed);
    if (file.WriteJson(listPath, document) != 0) {
        return false;
    }
    const GameModeInfo info = ParseGameModeInfo(removed);
    // The removed entry is already gone from the array, so a match means a different entry shares
    // the identifier and its profile has to stay.
    for (const GameModeInfo& other : JsonReadArray(entries, ParseGameModeInfo)) {
        if (other.strGameUuid == info.strGameUuid) {
            return true;  // another entry still uses the profile
        }
    }
    const std::u16string profilePath = GameModeProfilePath(userFolder, info);
    // No path means no file to delete. The deletion's result is ignored: true reports that the
    // list was saved, even if the profile file remains.
    if (!profilePath.empty()) {
        (void)win::DeleteFileW(profilePath.c_str());
    }
    return true;
}

bool CreateGameModeProfile(const CJsonFile& file, std::u16string_view sourcePath,
                           const GameModeInfo& info, std::u16string_view userFolder) {
    const std::u16string targetPath = GameModeProfilePath(userFolder, info);
    // The source is read completely before the target is written, so both may be the same file
    // when a game mode is edited.
    Json::Value document = file.ReadJson(sourcePath);
    if (document.isNull() || targetPath.empty()) {
        return false;
    }
    // Only these six members are replaced; everything else in the source carries over. The colour
    // and "GamePosition" of info are not copied into the profile.
    JsonMutableMember(document, "GameImagePath") = info.strImagePath;
    JsonMutableMember(document, "game_mode") = info.strGameMode;
    JsonMutableMember(document, "game_uuid") = info.strGameUuid;
    JsonMutableMember(document, "AppLink") = info.bAppLink ? 1 : 0;
    JsonMutableMember(document, "AppName") = info.strAppName;
    JsonMutableMember(document, "AppPath") = info.strAppPath;
    return file.WriteJson(targetPath, document) == 0;
}

}  // namespace profile
