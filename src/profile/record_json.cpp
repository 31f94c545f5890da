// Profile members to records and back, through the type-tolerant accessors only.
#include "profile/record_json.h"

#include <algorithm>

#include "profile/json_value_access.h"
#include "profile/key_code.h"
#include "profile/text_conversion.h"

namespace profile {

namespace {

// Cut to a byte, as the device's macro events take "Type" and "Button".
BYTE CutByte(const Json::Value& object, const char* key) {
    // Keeps the low 8 bits instead of clamping: 300 becomes 44.
    return static_cast<BYTE>(JsonGetInt(object, key));
}

BYTE Flag(const Json::Value& object, const char* key) {
    // Gives exactly 1 or 0, the two values the flag members of the records hold.
    return JsonGetBool(object, key) ? 1 : 0;
}

WORD Word16(const Json::Value& object, const char* key) {
    // Clamps where CutByte cuts: 70000 gives 65535, while a plain cast would give 4464. A negative
    // value gives 0.
    return static_cast<WORD>(JsonGetClamped(object, key, 0, 0xFFFF));
}

}  // namespace

MacroActionRecord ParseMacroAction(const Json::Value& event) {
    MacroActionRecord record;
    const Json::Value& delay = JsonMember(event, "Delay");
    // The delay may be stored as a number or as text, and text goes through LeadingDecimalValue.
    // The clamp below precedes the cast, so 65537 becomes 65535 and not 1.
    const long long milliseconds =
        delay.isNumeric() ? JsonInt(delay) : LeadingDecimalValue(JsonString(delay));
    record.wDelay = static_cast<WORD>(std::clamp<long long>(milliseconds, 0, 0xFFFF));
    // Bit 7 belongs to the press flag, so it is cleared from the stored type first; otherwise a
    // type of 0x81 would count as a press whatever "Action" says. Type 1 gives 0x81 with "down"
    // and 0x01 with any other action.
    record.byType = static_cast<BYTE>(CutByte(event, "Type") & ~kMacroPressFlag);
    if (JsonGetString(event, "Action") == "down") {
        record.byType |= kMacroPressFlag;
    }
    record.byButton = CutByte(event, "Button");
    return record;
}

// Fills the first n entries from the list. The vector grows to n but never shrinks: with ten
// entries and n = 8, the last two keep their earlier values. The result is true on every path.
bool ParseLightList(const Json::Value& list, std::vector<LightListEntry>& entries, std::size_t n) {
    if (entries.size() < n) {
        entries.resize(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Json::Value& element = JsonAt(list, static_cast<Json::ArrayIndex>(i));
        LightListEntry& entry = entries[i];
        // A null element, which is also what a list shorter than n gives, resets the whole entry
        // including its reserved bytes; byPresent 0 then marks it as absent.
        if (element.isNull()) {
            entry = LightListEntry{};
            continue;
        }
        LightListEntry read = ReadLightListMembers(element);
        // ReadLightListMembers starts from a fresh record, so the reserved bytes already in the
        // entry are carried over before it is overwritten. They have no JSON member and would
        // otherwise be zeroed.
        std::copy(std::begin(entry.byReserved), std::end(entry.byReserved), read.byReserved);
        read.byPresent = 1;
        entry = read;
    }
    return true;
}

LightInfoRecord ReadLightInfoRecord(const Json::Value& lightInfo) {
    LightInfoRecord light;
    light.byEffect = JsonGetByte(lightInfo, "SelectItem");
    // Brightness and speed later index tables, so they are read against their level counts. The
    // effect is read as a plain byte, and its range is the caller's concern, as in
    // ReadSynchroLightInfo.
    light.byBrightness = static_cast<BYTE>(JsonGetIndex(lightInfo, "Light", kBrightnessLevelCount));
    light.bySpeed = static_cast<BYTE>(JsonGetIndex(lightInfo, "Speed", kSpeedLevelCount));
    light.byDirection = Flag(lightInfo, "Direction");
    light.byMultiColor = Flag(lightInfo, "MultiColor");
    light.byRed = JsonGetByte(lightInfo, "Red");
    light.byGreen = JsonGetByte(lightInfo, "Green");
    light.byBlue = JsonGetByte(lightInfo, "Blue");
    return light;
}

// Fills the same record as ReadLightInfoRecord from the member names of a list element, whose
// colours are in lower case. byPresent stays 0 here; ParseLightList sets it.
LightInfoRecord ReadLightListMembers(const Json::Value& element) {
    LightInfoRecord light;
    light.byEffect = JsonGetByte(element, "LEDREGMode");
    light.byBrightness =
        static_cast<BYTE>(JsonGetIndex(element, "LEDBrightness", kBrightnessLevelCount));
    light.bySpeed = static_cast<BYTE>(JsonGetIndex(element, "LEDSpeed", kSpeedLevelCount));
    light.byDirection = Flag(element, "LEDDirection");
    light.byMultiColor = Flag(element, "LEDMultiColor");
    light.byRed = JsonGetByte(element, "red");
    light.byGreen = JsonGetByte(element, "green");
    light.byBlue = JsonGetByte(element, "blue");
    return light;
}

// The names must match those in ReadLightInfoRecord. byReserved and byPresent are not stored, and
// the two flags go out as numbers, whereas LightEffectStepToJson writes booleans.
Json::Value LightInfoToJson(const LightInfoRecord& light) {
    Json::Value object(Json::objectValue);
    object["SelectItem"] = light.byEffect;
    object["Light"] = light.byBrightness;
    object["Speed"] = light.bySpeed;
    object["MultiColor"] = light.byMultiColor;
    object["Direction"] = light.byDirection;
    object["Red"] = light.byRed;
    object["Green"] = light.byGreen;
    object["Blue"] = light.byBlue;
    return object;
}

LightEffectStep ReadLightEffectStep(const Json::Value& step) {
    // A step has the same light members as a list element, so that reader and its limits serve
    // both. The fields are copied one by one because the records differ in layout: a step has four
    // reserved bytes and no presence byte.
    const LightInfoRecord light = ReadLightListMembers(step);
    LightEffectStep result;
    result.byEffect = light.byEffect;
    result.byBrightness = light.byBrightness;
    result.bySpeed = light.bySpeed;
    result.byDirection = light.byDirection;
    result.byMultiColor = light.byMultiColor;
    result.byRed = light.byRed;
    result.byGreen = light.byGreen;
    result.byBlue = light.byBlue;
    result.nTime = JsonGetInt(step, "Time");
    // "Cyle" is the stored spelling, shared with LightEffectStepToJson; both must use the same
    // name.
    result.nCycle = JsonGetInt(step, "Cyle");
    return result;
}

Json::Value LightEffectStepToJson(const LightEffectStep& step, int cycleTime, int actualCycle) {
    Json::Value object(Json::objectValue);
    object["LEDREGMode"] = step.byEffect;
    object["LEDBrightness"] = step.byBrightness;
    object["LEDSpeed"] = step.bySpeed;
    object["LEDDirection"] = step.byDirection != 0;
    object["LEDMultiColor"] = step.byMultiColor != 0;
    object["red"] = step.byRed;
    object["green"] = step.byGreen;
    object["blue"] = step.byBlue;
    object["Time"] = step.nTime;
    object["Cyle"] = step.nCycle;
    // These two values come from the caller and have no field in the step. ReadLightEffectStep
    // does not read them back, so they must be supplied again at each save.
    object["CyleTime"] = cycleTime;
    object["ActualCyle"] = actualCycle;
    return object;
}

// Brightness 3 and speed 2 are the highest levels the readers accept, and the step lasts 5000 ms.
// Effect, red and cycle count keep the zeros of their initialisers, so the colour is (0, 153,
// 255).
LightEffectStep DefaultLightEffectStep() {
    LightEffectStep step;
    step.byBrightness = 3;
    step.bySpeed = 2;
    step.byDirection = 1;
    step.byMultiColor = 1;
    step.byGreen = 153;
    step.byBlue = 255;
    step.nTime = 5000;
    return step;
}

DPIStageRecord ReadDPIStage(const Json::Value& stage) {
    DPIStageRecord record;
    record.byActive = Flag(stage, "StageActive");
    record.byXY = Flag(stage, "StageXY");
    record.wDPIX = Word16(stage, "StageDPIX");
    record.wDPIY = Word16(stage, "StageDPIY");
    record.byRed = JsonGetByte(stage, "StageColorR");
    record.byGreen = JsonGetByte(stage, "StageColorG");
    record.byBlue = JsonGetByte(stage, "StageColorB");
    return record;
}

// Sets members in place, so others in the element survive. The names have to stay equal to those
// in ReadDPIStage.
void StoreDPIStageMembers(const DPIStageRecord& stage, Json::Value& element) {
    JsonMutableMember(element, "StageActive") = stage.byActive;
    JsonMutableMember(element, "StageColorB") = stage.byBlue;
    JsonMutableMember(element, "StageColorG") = stage.byGreen;
    JsonMutableMember(element, "StageColorR") = stage.byRed;
    JsonMutableMember(element, "StageXY") = stage.byXY;
    JsonMutableMember(element, "StageDPIX") = stage.wDPIX;
    JsonMutableMember(element, "StageDPIY") = stage.wDPIY;
}

// `out` must have room for kDPIStageBytes (9) bytes. DPI values go low byte first: 1600 is 0x0640,
// so out[2] is 0x40 and out[3] is 0x06. Writing byte by byte keeps the layout independent of
// padding in the record.
void StoreDPIStage(const DPIStageRecord& stage, BYTE* out) {
    out[0] = stage.byActive;
    out[1] = stage.byXY;
    out[2] = win::LOBYTE(stage.wDPIX);
    out[3] = win::HIBYTE(stage.wDPIX);
    out[4] = win::LOBYTE(stage.wDPIY);
    out[5] = win::HIBYTE(stage.wDPIY);
    out[6] = stage.byRed;
    out[7] = stage.byGreen;
    out[8] = stage.byBlue;
}

CorrectInfoRecord ReadCorrectInfo(const Json::Value& element) {
    CorrectInfoRecord record;
    record.byPixThresh = JsonGetByte(element, "CorrectPixThresh");
    record.byMinSq = JsonGetByte(element, "CorrectMinSq");
    record.bySelect = JsonGetByte(element, "CorrectSelect");
    record.strName = Utf8ToDuiString(JsonGetString(element, "CorrectName"));
    return record;
}

// The index is not read from the element: the caller passes it, and it fills both wIndex and
// wDefaultIndex.
KeyAssignmentEntry ReadKeyAssignment(const Json::Value& element, WORD index) {
    // The code is made unsigned and masked before it is split. An "Assignment" of 7340547 is
    // 0x700203: type 0x70 (112, a macro), p1 2 and p2 3, so the key plays macro number 2.
    const auto assignment =
        static_cast<win::DWORD>(JsonGetInt(element, "Assignment")) & kKeyCodeMask;
    const auto standard =
        static_cast<win::DWORD>(JsonGetInt(element, "DefaultAssignment")) & kKeyCodeMask;
    KeyAssignmentEntry entry;
    entry.wIndex = index;
    entry.byType = KeyCodeType(assignment);
    entry.byP1 = KeyCodeP1(assignment);
    entry.byP2 = KeyCodeP2(assignment);
    entry.wDefaultIndex = index;
    entry.byDefaultType = KeyCodeType(standard);
    entry.byDefaultP1 = KeyCodeP1(standard);
    entry.byDefaultP2 = KeyCodeP2(standard);
    return entry;
}

}  // namespace profile
