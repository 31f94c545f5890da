// The profile document: one JSON file per game mode, a node per device and the synchronised light.
#pragma once

#include <json/value.h>

#include "profile/profile_records.h"

namespace profile {

// "Device" holds one node per profile index.
constexpr int kProfileDeviceCount = 10;

enum class ProfileDeviceKind { Keyboard, Mouse, MousePad, Headset, Hub };

// The device catalogue row of profile index `index` (0 .. 9), and back; -1 when out of range.
int CatalogueRowOfProfileIndex(int index);
int ProfileIndexOfCatalogueRow(int row);
// The kind of device whose node stands at `index` (0 .. 9; others give Keyboard).
ProfileDeviceKind ProfileDeviceKindOf(int index);
// Keyboard and mouse nodes hold "KeyList".
bool ProfileNodeHasKeyList(int index);

// "Device"[index] of a document, null when missing.
const Json::Value& ProfileDeviceNode(const Json::Value& document, int index);
// "Device"[index]."KeyList"[key] of a document, null when missing.
const Json::Value& ProfileKeyEntry(const Json::Value& document, int index, int key);
// "Device"[index] of a document about to be written, created when missing; a "Device" or a node
// of another type is replaced by an empty one. Null for an index outside 0 .. 9.
Json::Value* MutableProfileDeviceNode(Json::Value& document, int index);

// Effects of synchronised lighting.
constexpr int kSynchroLightEffectCount = 5;

// "SynchroLight"."LightInfo" (no "Direction"), an effect out of range as 0; zero when missing.
LightInfoRecord ReadSynchroLightInfo(const Json::Value& document);
// Whether the device of catalogue row `row` takes part in synchronised lighting
// ("SynchroLight"."deviceinfo"[row]."SynchroFlags"); false when missing.
bool IsSynchroLightDevice(const Json::Value& document, int row);

}  // namespace profile
