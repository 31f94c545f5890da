// The game-mode writers of keyboards, mice and mouse pads.
#include "gamemode/game_mode_writer.h"

#include <algorithm>
#include <optional>

#include "profile/json_value_access.h"
#include "profile/key_code.h"
#include "profile/keyboard_profile_data.h"
#include "profile/mouse_profile_data.h"
#include "profile/profile_document.h"
#include "profile/record_json.h"
#include "profile/settings_records.h"

namespace gamemode {

namespace {

using profile::KeyAssignmentEntry;

// Turns the profile files of the hardware game modes into key tables, settings records and a macro
// upload for one device. ApplyGameModes first has LoadNodes fetch every device node, then writes
// slot by slot, and for devices with keys sends the key tables a second time once the macros in
// use are known. The list of used macros is shared by both passes and the final upload: a key
// stores a position in that list, so its order must not change in between.
bool IsMacroAssignment(const KeyAssignmentEntry& key) {
    return key.byType == profile::KEYTYPE_MACRO || key.byType == profile::KEYTYPE_MACRO_REPEAT;
}

// Gives the key back its built-in function; used where its macro does not exist or does not fit.
void TakeDefault(KeyAssignmentEntry& key) {
    key.byType = key.byDefaultType;
    key.byP1 = key.byDefaultP1;
    key.byP2 = key.byDefaultP2;
}

// The number of macros in the list file, used as the exclusive upper bound for the macro numbers
// that keys refer to.
int MacroCount(const profile::CJsonFile& file, const std::u16string& path) {
    return static_cast<int>(
        profile::JsonSize(profile::JsonMember(file.ReadJson(path), "MacroInfo")));
}

// The device node of every game mode, in slot order; a game mode without one is null. Missing
// profile files are made from the default first; nullopt when one cannot be made.
std::optional<std::vector<Json::Value>> LoadNodes(const ApplyContext& context, int deviceIndex,
                                                  bool withDefault, std::size_t count,
                                                  const profile::CJsonFile& file) {
    // All documents are read and checked before the first one is written, so a nullopt return
    // leaves no profile half filled in from the default.
    std::vector<Json::Value> documents(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string& path = context.gameModes[i].profilePath;
        if (path.empty())
            continue;  // no valid identifier: nothing to read or write
        // The default may replace it below: a damaged file is kept aside first (the user is told).
        documents[i] = file.ReadJsonForUpdate(path);
        // Pads get no replacement from the default profile: one missing document ends the whole
        // upload.
        if (documents[i].isNull() && !withDefault)
            return std::nullopt;
    }
    Json::Value defaults;
    if (withDefault) {
        defaults = file.ReadJson(context.defaultProfilePath);
        for (std::size_t i = 0; i < count; ++i) {
            // An unreadable default matters only if some game mode with a path has no document of
            // its own.
            if (documents[i].isNull() && !context.gameModes[i].profilePath.empty() &&
                defaults.isNull())
                return std::nullopt;
        }
    }
    std::vector<Json::Value> nodes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string& path = context.gameModes[i].profilePath;
        if (path.empty())
            continue;
        Json::Value& document = documents[i];
        bool write = false;
        if (document.isNull()) {
            document = defaults;
            write = true;
        }
        // The node stays null here, and ApplyGameModes passes over that slot.
        if (!document.isObject())
            continue;
        Json::Value node = profile::ProfileDeviceNode(document, deviceIndex);
        if (node.isNull() && withDefault) {
            // A profile can exist and still lack this device; its node is then copied from the
            // default and stored in the file, so the next upload finds it there.
            node = profile::ProfileDeviceNode(defaults, deviceIndex);
            if (!node.isNull()) {
                profile::JsonMutableAt(profile::JsonMutableMember(document, "Device"),
                                       static_cast<Json::ArrayIndex>(deviceIndex)) = node;
                write = true;
            }
        }
        // The result of the write is not needed for the upload, which works from the node in
        // memory.
        if (write)
            (void)file.WriteJson(path, document);
        nodes[i] = std::move(node);
    }
    return nodes;
}

std::vector<win::BYTE> BuildRecord(GameModeDeviceKind kind, const Json::Value& node,
                                   int deviceIndex, const ApplyContext& context,
                                   const HardwareGameMode& gameMode, int hardwareCount) {
    // The profile byte is the selected game mode and is the same in every record; the slot a
    // record belongs to is passed separately to WriteRecord.
    const auto profileByte = static_cast<win::BYTE>(context.selectedGm);
    switch (kind) {
        case GameModeDeviceKind::kKeyboard: {
            profile::CKeyboardProfiledata data;
            data.SetDefaultProfilePath(context.defaultProfilePath);
            data.SetDeviceIndex(deviceIndex);
            data.SetDeviceNode(node);
            const auto record = profile::BuildKeyboardSettingsRecord(
                profileByte, data.GetLightInfo(), data.GetSystemStages(), true);
            return {record.begin(), record.end()};
        }
        case GameModeDeviceKind::kMouse: {
            profile::CMouseProfiledata data;
            data.SetDefaultProfilePath(context.defaultProfilePath);
            data.SetDeviceIndex(deviceIndex);
            data.SetDeviceNode(node);
            const std::vector<profile::DPIStageRecord> stages = data.GetDPIStages();
            profile::MouseRecordExtras extras;
            // The length of the whole hardware list, even for a single-profile device that
            // receives only one record.
            extras.byHardwareModeCount = static_cast<win::BYTE>(hardwareCount);
            extras.wScreenWidth = static_cast<win::WORD>(context.screenWidth);
            extras.wScreenHeight = static_cast<win::WORD>(context.screenHeight);
            extras.dwProfileColor = gameMode.color;
            const auto record = profile::BuildMouseSettingsRecord(
                profileByte, data.GetLightInfo(), data.GetSystemStages(), stages,
                data.GetActiveDPIStage(), data.GetCorrectInfo(), extras);
            return {record.begin(), record.end()};
        }
        case GameModeDeviceKind::kPad: {
            profile::CBasicProfiledata data;
            data.SetDefaultProfilePath(context.defaultProfilePath);
            data.SetDeviceIndex(deviceIndex);
            data.SetDeviceNode(node);
            const auto record = profile::BuildPadSettingsRecord(profileByte, data.GetLightInfo());
            return {record.begin(), record.end()};
        }
    }
    return {};
}

}  // namespace

// Reads the key list and renumbers its macro keys. A key's macro number is replaced by its
// position in `used`, where each macro is entered once: with an empty list, keys on macros 7, 3
// and 7 leave used as {7, 3} and the keys carrying 0, 1 and 0. Keys whose macro number is not
// below macroCount, or for which `fits` says no, fall back to their default.
std::vector<KeyAssignmentEntry> BuildGameModeKeys(const Json::Value& node, int keyCount,
                                                  int macroCount, std::vector<int>& used,
                                                  const std::function<bool()>& fits) {
    const Json::Value& list = profile::JsonMember(node, "KeyList");
    std::vector<KeyAssignmentEntry> keys;
    keys.reserve(profile::JsonSize(list));
    for (Json::ArrayIndex j = 0; j < profile::JsonSize(list); ++j) {
        KeyAssignmentEntry key =
            profile::ReadKeyAssignment(profile::JsonAt(list, j), static_cast<win::WORD>(j));
        if (IsMacroAssignment(key)) {
            // The range test comes first, so `fits` is asked only about macros that exist.
            if (key.byP1 < macroCount && fits()) {
                auto found = std::find(used.begin(), used.end(), key.byP1);
                // Inserting can move the vector's storage, so `found` is taken anew from the
                // insert before the position is computed.
                if (found == used.end())
                    found = used.insert(used.end(), key.byP1);
                key.byP1 = static_cast<win::BYTE>(found - used.begin());
            } else {
                TakeDefault(key);
            }
        }
        keys.push_back(key);
    }
    // The table has exactly keyCount entries: a longer list is cut, a shorter one is filled with
    // default-constructed entries, and a negative count gives an empty table.
    keys.resize(static_cast<std::size_t>(std::max(keyCount, 0)));
    return keys;
}

ApplyOutcome ApplyGameModes(IGameModeDevice& device, const ApplyContext& context,
                            const profile::CJsonFile& file) {
    ApplyOutcome outcome;
    const GameModeDeviceKind kind = device.Kind();
    const bool multi = device.IsMultiProfile();
    const int deviceIndex = device.DeviceIndex();
    const int hardwareCount = static_cast<int>(context.gameModes.size());
    // A single-profile device carries hardware game mode 0 alone.
    const std::size_t count =
        multi ? context.gameModes.size() : std::min<std::size_t>(context.gameModes.size(), 1);
    // Pads have no keys, so for them the key tables, the macros and the filling in from the
    // default profile are all left out.
    const bool withKeys = kind != GameModeDeviceKind::kPad;
    const std::optional<std::vector<Json::Value>> nodes =
        LoadNodes(context, deviceIndex, withKeys, count, file);
    if (!nodes) {
        outcome.missingProfile = true;
        return outcome;
    }
    const int macroCount = withKeys ? MacroCount(file, context.macroListPath) : 0;
    std::vector<int> used;
    for (std::size_t i = 0; i < count; ++i) {
        const Json::Value& node = (*nodes)[i];
        // The slot number is the game mode's own position, so passing over one does not shift
        // those behind it.
        if (node.isNull() || (withKeys && profile::JsonMember(node, "KeyList").isNull()))
            continue;
        const int slot = static_cast<int>(i);
        // This pass accepts every existing macro, because its purpose is also to collect the
        // complete `used` list across all slots.
        if (withKeys)
            (void)device.UploadKeyTable(slot, BuildGameModeKeys(node, device.KeyCount(), macroCount,
                                                                used, [] { return true; }));
        const std::vector<win::BYTE> record =
            BuildRecord(kind, node, deviceIndex, context, context.gameModes[i], hardwareCount);
        (void)device.WriteRecord(slot, record);
        ++outcome.slotsWritten;
    }
    if (!withKeys)
        return outcome;
    // Second pass: the key tables again, their macros kept only when the used ones fit. The
    // positions stay those of the first pass, which the macro upload follows.
    std::optional<bool> fit;
    // The device is asked at most once, at the first macro key of the second pass, when `used` is
    // already complete; the answer then holds for all slots. If no key uses a macro, it is not
    // asked at all.
    const auto fits = [&] {
        if (!fit)
            fit = device.CheckMacroCapacity(used) == 1;
        return *fit;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const Json::Value& node = (*nodes)[i];
        if (node.isNull() || profile::JsonMember(node, "KeyList").isNull())
            continue;
        (void)device.UploadKeyTable(static_cast<int>(i), BuildGameModeKeys(node, device.KeyCount(),
                                                                           macroCount, used, fits));
    }
    // Sent after the key tables and in the order of `used`, so position 0 in a key means the first
    // macro uploaded here. ShowApplyOutcome turns the result into a message.
    outcome.macroResult = device.UploadMacros(used);
    return outcome;
}

}  // namespace gamemode
