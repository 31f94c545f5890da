// Where an added or edited game mode goes in the list, so that hardware game modes stay in front
// (their positions are the devices' profile slots) and no entry is lost or made up.
#pragma once

#include <json/value.h>

namespace gamemode {

enum class PlaceUse { kAdd, kEdit };

struct PlaceRequest {
    PlaceUse use = PlaceUse::kAdd;
    int index = 0;          // the edited entry (edit only)
    bool hardware = false;  // the kind chosen
    int checkedRow = -1;    // the hardware slot it is to replace; -1 none
};

struct PlaceResult {
    bool placed = false;  // false: the list is unchanged (no place for a new hardware entry)
    int position = -1;    // where the entry now stands
    bool hardware = false;
};

// Places `entry` in the array `entries` (hardware entries first, at most five, as the list keeps
// them). Edited, a hardware entry keeps or leaves its slot and a software one swaps with the
// checked (or first software) slot; added, a hardware entry takes the checked slot or the first
// free one, the entry there moving to the end as software. With five hardware entries and no slot
// checked, an edited entry keeps its kind and an added hardware one finds no place.
PlaceResult PlaceGameMode(Json::Value& entries, Json::Value entry, const PlaceRequest& request);

}  // namespace gamemode
