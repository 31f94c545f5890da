// Game-mode list files: the user's game modes, the special ones and the Rozur Eviz settings.
#pragma once

#include <json/value.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "profile/json_file.h"
#include "profile/profile_records.h"

namespace profile {

// Hardware game modes take the devices' profile slots 0 .. 4.
constexpr int kMaxHardwareGameModes = 5;
// "GmHardwareSelectIndex": 0 .. 4 a hardware game mode, 5 .. 8 a special one.
constexpr int kGameModeSelectIndexCount = 9;
constexpr int kSmartEyesSenseCount = 5;
inline constexpr char kNoGameImage[] = "gamemode/no_image.png";

// One game mode, a "gamemodeinfo" element. Texts are UTF-8 as in the file.
struct GameModeInfo {
    std::string strGameUuid;  // "game_uuid"; empty when the file's value cannot name a file
    std::string strGameMode;  // "game_mode", the name shown
    bool bAppLink = false;
    std::string strAppPath;
    std::string strAppName;
    bool bHardware = false;    // "GamePosition": stored in the devices' slot equal to its position
    std::string strImagePath;  // "GameImagePath"
    BYTE byRed = 0;            // "GameLEDColourRed", ...
    BYTE byGreen = 0;
    BYTE byBlue = 0;
};

GameModeInfo ParseGameModeInfo(const Json::Value& entry);
// The entry as the editor writes it ("AppLink" and "GamePosition" as integers 0 or 1).
Json::Value GameModeInfoToJson(const GameModeInfo& info);

// "velmo_gm.config". Hardware game modes stand ahead of the software ones; only the leading
// entries marked hardware, at most five, count as hardware (bHardware is cleared on the others,
// since only those positions are device slots).
struct GameModeList {
    std::vector<GameModeInfo> vecGameModes;
    int nHardwareCount = 0;
    int nSelectIndex = 0;  // "GmHardwareSelectIndex", 0 .. 8
};
GameModeList ParseGameModeList(const Json::Value& document);

// "SmartEyesInfo" of the special list.
struct SmartEyesInfo {
    bool bActivate = false;                           // "ActivateSmartEyes"
    bool bStarted = false;                            // "StarteSmartEyes"
    std::array<bool, kSmartEyesSenseCount> bSense{};  // "SmartEyesSense"[i]."SenseFlags"
    int nHour = 0;    // "SmartEyeswHour" as stored (its setter checks the range)
    int nMinute = 0;  // "SmartEyeswMinute"
};
SmartEyesInfo ParseSmartEyesInfo(const Json::Value& info);

// "velmo_special_gm.config": entry i goes with the mouse's profile slot 5 + i.
struct SpecialGameModeList {
    std::vector<GameModeInfo> vecGameModes;
    int nSelectIndex = 0;  // "SpecialGmSelectIndex"
    SmartEyesInfo smartEyes;
};
SpecialGameModeList ParseSpecialGameModeList(const Json::Value& document);

// The profile file of a game mode; empty when it has no valid identifier.
std::u16string GameModeProfilePath(std::u16string_view userFolder, const GameModeInfo& info);

// Adds `entry` to the "gamemodeinfo" of a game-mode list document so that the hardware game
// modes stay ahead of the software ones: a hardware one goes behind the last hardware entry, or
// becomes a software one (its "GamePosition" set to 0) when five exist; a software one goes to
// the end. Returns its position.
int InsertGameMode(Json::Value& listDocument, Json::Value entry);

// Removes entry `position` of the user's game-mode list and deletes its profile file. False when
// the list does not read or has no such entry.
bool RemoveGameMode(const CJsonFile& file, std::u16string_view userFolder, int position);

// Makes a game mode's profile: reads `sourcePath` ("DefaultGame.json", or the game mode's own
// profile when it is edited), sets the six identity members from `info` and writes the document
// to the game mode's profile file. Nothing is written, and false returned, when the source reads
// as null or the game mode has no valid identifier.
bool CreateGameModeProfile(const CJsonFile& file, std::u16string_view sourcePath,
                           const GameModeInfo& info, std::u16string_view userFolder);

}  // namespace profile
