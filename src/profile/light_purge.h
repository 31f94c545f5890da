// Renumbering of custom light-effect references in profiles after effects leave the library:
// "SelectItem" numbers custom effects by position, so every later effect moves down.
#pragma once

#include <json/value.h>

#include <string_view>
#include <vector>

#include "profile/file_set_update.h"
#include "profile/json_file.h"

namespace profile {

// In the node `deviceIndex` of a profile document: a "LightInfo"."SelectItem" naming one of the
// deleted custom effects (positions in the library before the deletion) falls back to built-in
// effect 0; one naming a later custom effect moves down by the number of deleted effects before
// it. Built-in effects (below `builtinCount`) stay. True when the document changed.
bool PurgeLightReferences(Json::Value& profileDocument, int deviceIndex, int builtinCount,
                          const std::vector<int>& deleted);

// Every profile file both game-mode lists name that changes, with its new document. A profile
// that exists but cannot be read as a document is kept aside now (the user is told), as its
// references cannot be renumbered.
std::vector<FileReplacement> LightPurgeReplacements(const CJsonFile& file,
                                                    std::u16string_view userFolder, int deviceIndex,
                                                    int builtinCount,
                                                    const std::vector<int>& deleted);

// Writes the replacements of LightPurgeReplacements as one update (ReplaceFileSet). Returns the
// number of files rewritten; 0 when nothing changed or the update failed.
int PurgeLightsFromProfiles(const CJsonFile& file, std::u16string_view userFolder, int deviceIndex,
                            int builtinCount, const std::vector<int>& deleted);

// The light-effect list `libraryPath` becomes `library`, from which the effects `deleted` of
// device `deviceIndex` are gone, and every profile is renumbered, as one update. Returns the
// number of profiles renumbered, or -1, with nothing changed, when the update could not be
// written.
int ReplaceLightLibrary(const CJsonFile& file, std::u16string_view userFolder,
                        std::u16string_view libraryPath, const Json::Value& library,
                        int deviceIndex, int builtinCount, const std::vector<int>& deleted);

}  // namespace profile
