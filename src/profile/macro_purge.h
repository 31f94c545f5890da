// Renumbering of macro references in profiles after a macro is deleted from the library.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

#include "profile/json_file.h"

namespace profile {

// In every keyboard and mouse node of a profile document: a key whose "Assignment" is a macro
// (type 112 or 113) at `position` falls back to its "DefaultAssignment"; one at a later position
// moves down one, its type and p2 kept. True when the document changed.
bool PurgeMacroReferences(Json::Value& profileDocument, int position);

// Every key of a profile document assigned a macro (type 112 or 113) gets its "DefaultAssignment"
// back: a profile from another computer names macros of a library this one does not hold.
// Returns the number of keys reset.
int ResetMacroReferences(Json::Value& profileDocument);

// Purges every profile file named by the game-mode list, by the special game-mode list and in
// `alsoPaths` (each file once) and writes back each one that changed. Files that do not parse
// are left alone. Returns the number of files rewritten.
int PurgeMacroFromProfiles(const CJsonFile& file, std::u16string_view userFolder, int position,
                           const std::vector<std::u16string>& alsoPaths = {});

}  // namespace profile
