// Macro list and macro files; identifiers from the list are checked before they name a file.
#include "profile/macro_library.h"

#include "profile/data_files.h"
#include "profile/item_identifier.h"
#include "profile/json_value_access.h"
#include "profile/macro_purge.h"
#include "profile/record_json.h"

namespace profile {

// Reads the macro list and the macro files, and changes both. The list pairs names with
// identifiers; loading turns a list position into an identifier, then into a path whose file holds
// the events. Each identifier passes ValidItemIdOrEmpty as it leaves the list, and ReadMacroEvents
// stops at an empty path. Adding writes the macro file before the list entry, while deleting goes
// through ReplaceMacroLibrary, because a removal shifts the positions that key codes in profiles
// hold.
std::vector<MacroLibraryEntry> ParseMacroLibrary(const Json::Value& document) {
    const Json::Value& macros = JsonMember(document, "MacroInfo");
    return JsonReadArray(macros, [](const Json::Value& macro) {
        return MacroLibraryEntry{JsonGetString(macro, "MacroName"),
                                 ValidItemIdOrEmpty(JsonGetString(macro, "Guid"))};
    });
}

std::vector<MacroActionRecord> ReadMacroEvents(const CJsonFile& file,
                                               std::u16string_view userFolder,
                                               std::string_view guid) {
    const std::u16string path = ItemFilePath(userFolder, guid, kMacroExtension);
    if (path.empty()) {
        return {};
    }
    const Json::Value macro = file.ReadJson(path);
    const Json::Value& events = JsonMember(macro, "Events");
    return JsonReadArray(events, ParseMacroAction);
}

std::optional<MacroEventLists> LoadMacroEventLists(const CJsonFile& file,
                                                   std::u16string_view userFolder,
                                                   const std::vector<int>& positions) {
    const Json::Value document = file.ReadJson(DataFilePath(userFolder, kMacroListFile));
    // Tested on the document, not on the parsed list: a document that is present but names no
    // macros still gives a result, with an empty macro for each position.
    if (document.isNull()) {
        return std::nullopt;
    }
    const std::vector<MacroLibraryEntry> library = ParseMacroLibrary(document);
    MacroEventLists lists;
    lists.reserve(positions.size());
    for (const int position : positions) {
        // The sign test comes first, since -1 cast to size_t would be a huge number. With three
        // entries, positions {2, 5} give the events of the third macro, then an empty list.
        const bool listed = position >= 0 && static_cast<std::size_t>(position) < library.size();
        lists.push_back(listed
                            ? ReadMacroEvents(file, userFolder,
                                              library[static_cast<std::size_t>(position)].strGuid)
                            : std::vector<MacroActionRecord>());
    }
    return lists;
}

std::string AddMacro(const CJsonFile& file, std::u16string_view userFolder, std::string_view name,
                     const Json::Value& events) {
    const std::string guid = file.GetTimeStampText();
    Json::Value macro(Json::objectValue);
    macro["MacroName"] = std::string(name);
    macro["Guid"] = guid;
    // Anything but an array is stored as an empty array, so "Events" has one type in the file.
    macro["Events"] = events.isArray() ? events : Json::Value(Json::arrayValue);
    macro["Version"] = kMacroFileVersion;
    // On failure the list has not been touched yet, so it never names a macro whose file could not
    // be written.
    if (file.WriteJson(ItemFilePath(userFolder, guid, kMacroExtension), macro) != 0) {
        return {};
    }
    const std::u16string listPath = DataFilePath(userFolder, kMacroListFile);
    Json::Value list = file.ReadJsonForUpdate(listPath);
    Json::Value entry(Json::objectValue);
    entry["MacroName"] = std::string(name);
    entry["Guid"] = guid;
    JsonAppend(JsonMutableMember(list, "MacroInfo"), std::move(entry));
    return file.WriteJson(listPath, list) == 0 ? guid : std::string();
}

bool DeleteMacro(const CJsonFile& file, std::u16string_view userFolder, int position) {
    const std::u16string listPath = DataFilePath(userFolder, kMacroListFile);
    Json::Value list;
    if (file.ReadJson(listPath, list) != JsonReadResult::Parsed || position < 0 ||
        static_cast<Json::ArrayIndex>(position) >= JsonSize(JsonMember(list, "MacroInfo"))) {
        return false;
    }
    // Later entries move down one: with position 1 removed from four, entries 2 and 3 become 1 and
    // 2. The same position goes to ReplaceMacroLibrary so the key codes follow.
    JsonMutableMember(list, "MacroInfo")
        .removeIndex(static_cast<Json::ArrayIndex>(position), nullptr);
    // 0 is success as well: the list was replaced and no profile needed a new number.
    return ReplaceMacroLibrary(file, userFolder, listPath, list, position) >= 0;
}

}  // namespace profile
