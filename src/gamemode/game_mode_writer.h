// Writing every hardware game mode's profile into one device: key tables, settings records and
// the macros the key tables use. Runs on the device's worker; the interface thread only shows
// the outcome.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <json/value.h>
#include "gamemode/game_mode_device.h"

#include "profile/json_file.h"

namespace gamemode {

// One hardware game mode as the writers need it.
struct HardwareGameMode {
    std::u16string profilePath;  // empty when the game mode's identifier names no file
    win::DWORD color = 0;        // 0xFFRRGGBB
};

struct ApplyContext {
    std::vector<HardwareGameMode> gameModes;  // slot order
    std::u16string defaultProfilePath;        // "DefaultGame.json"
    std::u16string macroListPath;             // "velmo_macro.config"
    int selectedGm = 0;
    int screenWidth = 0;
    int screenHeight = 0;
};

struct ApplyOutcome {
    // A profile file was missing with nothing to make it from: nothing was written.
    bool missingProfile = false;
    // What the macro upload answered (keyboard and mouse).
    int macroResult = 0;
    // Slots whose key table or record was sent.
    int slotsWritten = 0;
};

// Keyboards and mice: missing profile files are made from the default profile first (when that
// is missing too, nothing at all is written); then each game mode's key table and record, the key
// tables again with the macros that fit, and the used macros. Pads: records only, no default.
// A single-profile device gets hardware game mode 0 alone.
ApplyOutcome ApplyGameModes(IGameModeDevice& device, const ApplyContext& context,
                            const profile::CJsonFile& file);

// The key list of a device node for the device, with macro assignments renumbered into `used`
// (macro positions in first-use order). An assignment whose macro does not exist, or for which
// `fits` says no, takes the key's default assignment. Sized to `keyCount`.
std::vector<profile::KeyAssignmentEntry> BuildGameModeKeys(const Json::Value& node, int keyCount,
                                                           int macroCount, std::vector<int>& used,
                                                           const std::function<bool()>& fits);

}  // namespace gamemode
