// Placing an added or edited game mode in the list.
#include "gamemode/game_mode_placement.h"

#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"

namespace gamemode {

namespace {

// Places an entry in the list while keeping hardware entries as one unbroken run at the front. The
// length of that run, counted up to the first entry whose "GamePosition" is not true, is the
// border between the kinds, so a hardware entry behind a software one would not be counted.
// PlaceGameMode takes this count before changing anything and derives slots and results from it,
// and it rewrites the kind of whatever it moves across the border.
int HardwareCount(const Json::Value& entries) {
    int count = 0;
    while (count < static_cast<int>(profile::JsonSize(entries)) &&
           profile::JsonGetBool(profile::JsonAt(entries, static_cast<Json::ArrayIndex>(count)),
                                "GamePosition"))
        ++count;
    return count;
}

void SetKind(Json::Value& entry, bool hardware) {
    profile::JsonMutableMember(entry, "GamePosition") = hardware ? 1 : 0;
}

}  // namespace

PlaceResult PlaceGameMode(Json::Value& entries, Json::Value entry, const PlaceRequest& request) {
    // Anything but an array becomes an empty list: an edit then fails the range check below, while
    // an added entry lands at position 0.
    if (!entries.isArray())
        entries = Json::Value(Json::arrayValue);
    const int count = static_cast<int>(entries.size());
    const int hardwareCount = HardwareCount(entries);
    const bool full = hardwareCount >= profile::kMaxHardwareGameModes;
    const bool rowChecked = request.checkedRow >= 0 && request.checkedRow < hardwareCount;
    const int index = request.index;
    if (request.use == PlaceUse::kEdit && (index < 0 || index >= count))
        return {};

    if (request.use == PlaceUse::kEdit) {
        const auto at = static_cast<Json::ArrayIndex>(index);
        const bool wasHardware = index < hardwareCount;
        bool hardware = request.hardware;
        // Five hardware game modes and no slot to replace: the entry keeps its kind.
        if (hardware && !wasHardware && full && !rowChecked)
            hardware = false;
        // A hardware entry that stays hardware is replaced in its own slot; the checked row is not
        // considered.
        if (wasHardware && hardware) {
            SetKind(entry, true);
            profile::JsonMutableAt(entries, at) = std::move(entry);
            return {true, index, true};
        }
        // Removal closes the gap, so later hardware entries move up one slot. With 3 hardware
        // entries among 6, editing entry 1 to software moves entry 2 to 1 and puts the edited one
        // at 5.
        if (wasHardware) {
            SetKind(entry, false);
            Json::Value removed;
            entries.removeIndex(at, &removed);
            profile::JsonAppend(entries, std::move(entry));
            return {true, count - 1, false};
        }
        if (!hardware) {
            SetKind(entry, false);
            profile::JsonMutableAt(entries, at) = std::move(entry);
            return {true, index, false};
        }
        // Software into a hardware slot: it swaps place and kind with the slot's game mode.
        const int slot = rowChecked ? request.checkedRow : hardwareCount;
        const auto to = static_cast<Json::ArrayIndex>(slot);
        SetKind(entry, true);
        // With 2 hardware entries, no row checked and entry 4 edited, slot is 2 and its occupant
        // moves to 4. Editing entry 2 itself needs no swap.
        if (slot != index) {
            Json::Value displaced = profile::JsonAt(entries, to);
            SetKind(displaced, false);
            profile::JsonMutableAt(entries, at) = std::move(displaced);
        }
        profile::JsonMutableAt(entries, to) = std::move(entry);
        return {true, slot, true};
    }

    if (!request.hardware) {
        SetKind(entry, false);
        profile::JsonAppend(entries, std::move(entry));
        return {true, count, false};
    }
    if (full && !rowChecked)
        return {};  // every slot is taken and none was chosen to be replaced
    const int slot = full ? request.checkedRow : hardwareCount;
    SetKind(entry, true);
    // Holds when the list has hardware entries only, or none at all: nobody stands in the slot, so
    // nothing is displaced.
    if (slot >= count) {
        profile::JsonAppend(entries, std::move(entry));
        return {true, slot, true};
    }
    const auto to = static_cast<Json::ArrayIndex>(slot);
    Json::Value displaced = profile::JsonAt(entries, to);
    SetKind(displaced, false);
    profile::JsonMutableAt(entries, to) = std::move(entry);
    profile::JsonAppend(entries, std::move(displaced));
    return {true, slot, true};
}

}  // namespace gamemode
