// Conversions between profile members in JSON and their records; every reader here never fails.
#pragma once

#include <json/value.h>

#include <vector>

#include "profile/profile_records.h"

namespace profile {

// A macro event object: "Action" "down" sets the press flag over the type's seven bits ("Type"
// is masked first, so a release never turns into a press); "Button" is cut to a byte; "Delay" is
// decimal text (or a number), 0 when it has no digits, clamped to 0..65535.
MacroActionRecord ParseMacroAction(const Json::Value& event);

// Fills entries 0 .. n - 1 from the elements of a "LightList" array: a null element gives an
// all-zero entry (present flag 0); any other one its light members with the present flag 1,
// bytes 8 and 9 as they were. `entries` grows to n when shorter. Always true.
bool ParseLightList(const Json::Value& list, std::vector<LightListEntry>& entries, std::size_t n);

// "LightInfo" ("SelectItem", "Light", ...) or a light-list element ("LEDREGMode", ...), with
// brightness and speed clamped to their ranges; all zero for a null or non-object value. The
// present flag stays 0.
LightInfoRecord ReadLightInfoRecord(const Json::Value& lightInfo);
LightInfoRecord ReadLightListMembers(const Json::Value& element);
// The eight members that a light setting stores, as integers.
Json::Value LightInfoToJson(const LightInfoRecord& light);

// A step object of "LEDEffectList".
LightEffectStep ReadLightEffectStep(const Json::Value& step);
// The step object as the editor writes it, with its "CyleTime" and "ActualCyle".
Json::Value LightEffectStepToJson(const LightEffectStep& step, int cycleTime, int actualCycle);
// The step the animation editor adds: effect 0, level 3, speed 2, direction and multicolour on,
// colour 0, 153, 255, 5000 ms, "Cyle" 0.
LightEffectStep DefaultLightEffectStep();

// A "StageDPIs" element.
DPIStageRecord ReadDPIStage(const Json::Value& stage);
// Sets the seven members of a "StageDPIs" element, leaving its other members.
void StoreDPIStageMembers(const DPIStageRecord& stage, Json::Value& element);
// The 9 device bytes of a stage: active, XY, DPI X and Y (low byte first), red, green, blue.
void StoreDPIStage(const DPIStageRecord& stage, BYTE* out);

// A "CorrectInfo" element.
CorrectInfoRecord ReadCorrectInfo(const Json::Value& element);

// A "KeyList" element as the entry of key `index` (codes cut to 24 bits).
KeyAssignmentEntry ReadKeyAssignment(const Json::Value& element, WORD index);

}  // namespace profile
