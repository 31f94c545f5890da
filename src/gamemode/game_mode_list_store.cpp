// Reading, ordering and writing the game-mode list.
#include "gamemode/game_mode_list_store.h"

#include "platform/win/trace.h"
#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"

namespace gamemode {

using profile::JsonGetBool;
using profile::JsonMutableMember;

// Puts the list document into a fixed shape, with the hardware entries first, so that an entry's
// index can serve as its slot. Reading normalises the copy in memory without writing it back.
// Updating reads the file anew, normalises, runs the caller's change and hands the document to the
// writer, which normalises once more because the change may have disturbed the order.
bool NormaliseGameModeList(Json::Value& document) {
    bool changed = false;
    if (!document.isObject()) {
        document = Json::Value(Json::objectValue);
        changed = true;
    }
    Json::Value& entries = JsonMutableMember(document, "gamemodeinfo");
    if (!entries.isArray()) {
        entries = Json::Value(Json::arrayValue);
        changed = true;
    }
    Json::Value hardware(Json::arrayValue);
    Json::Value software(Json::arrayValue);
    bool moved = false;
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        Json::Value& entry = profile::JsonMutableAt(entries, i);
        if (!entry.isObject()) {
            entry = Json::Value(Json::objectValue);
            changed = true;
        }
        if (JsonGetBool(entry, "GamePosition")) {
            if (hardware.size() >= static_cast<Json::ArrayIndex>(profile::kMaxHardwareGameModes)) {
                win::Trace("velmo_gm.config: hardware game mode %u beyond five kept as software",
                           i);
                // A sixth hardware entry loses its flag and joins the software list at the point
                // where it was met, so the entry itself is kept.
                JsonMutableMember(entry, "GamePosition") = 0;
                software.append(entry);
                changed = true;
                continue;
            }
            // A hardware entry met after a software one shows the order is wrong: software,
            // hardware, software becomes hardware, software, software.
            moved = moved || software.size() > 0;
            hardware.append(entry);
        } else {
            software.append(entry);
        }
    }
    if (moved) {
        win::Trace("%s", "velmo_gm.config: hardware game modes moved ahead of software ones");
        changed = true;
    }
    if (changed) {
        for (Json::ArrayIndex i = 0; i < software.size(); ++i)
            hardware.append(profile::JsonAt(software, i));
        entries = std::move(hardware);
    }
    const Json::Value& select = profile::JsonMember(document, "GmHardwareSelectIndex");
    if (!select.isNull()) {
        const int index = profile::JsonInt(select);
        // An index of 9 or the text "3" becomes 0, while a null index is left alone and does not
        // count as a change.
        if (!select.isNumeric() || index < 0 || index >= profile::kGameModeSelectIndexCount) {
            JsonMutableMember(document, "GmHardwareSelectIndex") = 0;
            changed = true;
        }
    }
    return changed;
}

// In a normalised list the count is also the index of the first software entry: with 2 hardware
// entries, software starts at 2.
int HardwareGameModeCount(const Json::Value& document) {
    const Json::Value& entries = profile::JsonMember(document, "gamemodeinfo");
    int count = 0;
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(entries); ++i) {
        if (JsonGetBool(profile::JsonAt(entries, i), "GamePosition"))
            ++count;
    }
    return count;
}

Json::Value ReadGameModeList(const profile::CJsonFile& file, std::u16string_view path) {
    Json::Value document = file.ReadJson(path);
    NormaliseGameModeList(document);
    return document;
}

bool UpdateGameModeList(const profile::CJsonFile& file, std::u16string_view path,
                        const std::function<void(Json::Value&)>& change) {
    Json::Value document = file.ReadJsonForUpdate(path);
    // Normalised before the change as well, so the callback can rely on an object whose entries
    // are an array in order.
    NormaliseGameModeList(document);
    change(document);
    return WriteGameModeList(file, path, std::move(document));
}

bool WriteGameModeList(const profile::CJsonFile& file, std::u16string_view path,
                       Json::Value document) {
    NormaliseGameModeList(document);
    return file.WriteJson(path, document) == 0;
}

}  // namespace gamemode
