// The game-mode list file "velmo_gm.config" as every game-mode operation reads and writes it:
// read anew for each operation, brought into the list's order, written back whole and atomically.
#pragma once

#include <json/value.h>

#include <functional>
#include <string_view>

#include "profile/json_file.h"

namespace gamemode {

// Brings a list document into order: hardware entries ("GamePosition" true) ahead of the software
// ones, keeping their relative order; at most five hardware entries (later ones become software,
// with a trace line); "GmHardwareSelectIndex" outside 0..8 becomes 0; "gamemodeinfo" that is not
// an array becomes empty. True when something changed.
bool NormaliseGameModeList(Json::Value& document);

// The number of hardware entries of a normalised document.
[[nodiscard]] int HardwareGameModeCount(const Json::Value& document);

// The list as it stands in the file, normalised; a missing or broken file gives an empty list.
[[nodiscard]] Json::Value ReadGameModeList(const profile::CJsonFile& file,
                                           std::u16string_view path);

// Reads the file anew, lets `change` edit the document, normalises and writes it. False when the
// write failed. A file that exists but does not parse is moved aside before it is replaced.
bool UpdateGameModeList(const profile::CJsonFile& file, std::u16string_view path,
                        const std::function<void(Json::Value&)>& change);

// The document written whole (normalised first). False when the write failed.
bool WriteGameModeList(const profile::CJsonFile& file, std::u16string_view path,
                       Json::Value document);

}  // namespace gamemode
