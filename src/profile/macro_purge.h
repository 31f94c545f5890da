// Renumbering of macro references in profiles after a macro is deleted from the library.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

#include "profile/file_set_update.h"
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

// Every profile file named by the game-mode list, by the special game-mode list and in
// `alsoPaths` (each file once) that changes when macro `position` leaves the library, with its new
// document. A profile that exists but cannot be read as a document is kept aside now (the user is
// told): its references cannot be renumbered, and it would give way to defaults at its next use.
std::vector<FileReplacement> MacroPurgeReplacements(
    const CJsonFile& file, std::u16string_view userFolder, int position,
    const std::vector<std::u16string>& alsoPaths = {});

// Writes the replacements of MacroPurgeReplacements as one update (ReplaceFileSet). Returns the
// number of files rewritten; 0 when nothing changed or the update failed.
int PurgeMacroFromProfiles(const CJsonFile& file, std::u16string_view userFolder, int position,
                           const std::vector<std::u16string>& alsoPaths = {});

// Macro `position` leaves the library: the list file `listPath` becomes `list` (the library
// without it) and every profile is renumbered, as one update, so a crash leaves either the old
// library with the old numbers or the new one with the new numbers. Returns the number of
// profiles renumbered, or -1, with nothing changed, when the update could not be written.
int ReplaceMacroLibrary(const CJsonFile& file, std::u16string_view userFolder,
                        std::u16string_view listPath, const Json::Value& list, int position,
                        const std::vector<std::u16string>& alsoPaths = {});

}  // namespace profile
