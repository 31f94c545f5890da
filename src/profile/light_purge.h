// Renumbering of custom light-effect references in profiles after effects leave the library:
// "SelectItem" numbers custom effects by position, so every later effect moves down.
#pragma once

#include <json/value.h>

#include <string_view>
#include <vector>

#include "profile/json_file.h"

namespace profile {

// In the node `deviceIndex` of a profile document: a "LightInfo"."SelectItem" naming one of the
// deleted custom effects (positions in the library before the deletion) falls back to built-in
// effect 0; one naming a later custom effect moves down by the number of deleted effects before
// it. Built-in effects (below `builtinCount`) stay. True when the document changed.
bool PurgeLightReferences(Json::Value& profileDocument, int deviceIndex, int builtinCount,
                          const std::vector<int>& deleted);

// The same over every profile file both game-mode lists name; files that do not parse are left
// alone. Returns the number of files rewritten.
int PurgeLightsFromProfiles(const CJsonFile& file, std::u16string_view userFolder, int deviceIndex,
                            int builtinCount, const std::vector<int>& deleted);

}  // namespace profile
