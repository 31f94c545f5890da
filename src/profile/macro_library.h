// The macro library: the list file naming every macro and one ".mac" file per macro.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/json_file.h"
#include "profile/macro_buffer.h"

namespace profile {

// Format version of a macro file.
constexpr int kMacroFileVersion = 64;

// One "MacroInfo" element; position m is macro number m in key codes.
struct MacroLibraryEntry {
    std::string strName;  // "MacroName"
    std::string strGuid;  // "Guid"; empty when it cannot name a file
};

std::vector<MacroLibraryEntry> ParseMacroLibrary(const Json::Value& document);

// The events of macro `guid` as the device takes them; empty when its file is missing.
std::vector<MacroActionRecord> ReadMacroEvents(const CJsonFile& file,
                                               std::u16string_view userFolder,
                                               std::string_view guid);

// The events of the macros at `positions` of the library, in that order, for the macro buffer;
// a position without an entry or file gives an empty macro, so later macros keep their numbers.
// Nothing when the library reads as null.
std::optional<MacroEventLists> LoadMacroEventLists(const CJsonFile& file,
                                                   std::u16string_view userFolder,
                                                   const std::vector<int>& positions);

// A new macro: its identifier is the time stamp; the macro file ("MacroName", "Guid", "Events",
// "Version") is written first, then the entry appended to the list. Returns the identifier, or
// "" when a file could not be written.
std::string AddMacro(const CJsonFile& file, std::u16string_view userFolder, std::string_view name,
                     const Json::Value& events);

// Removes the entry at `position` from the list and renumbers the key assignments of every
// profile that refers to macros, as one update (ReplaceMacroLibrary). False, with nothing
// changed, when the list has no such entry or the update cannot be written.
bool DeleteMacro(const CJsonFile& file, std::u16string_view userFolder, int position);

}  // namespace profile
