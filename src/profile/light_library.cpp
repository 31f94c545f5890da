// Light-effect library and effect files; a device index or identifier from outside never escapes.
#include "profile/light_library.h"

#include "profile/data_files.h"
#include "profile/item_identifier.h"
#include "profile/json_value_access.h"
#include "profile/profile_document.h"
#include "profile/record_json.h"

namespace profile {

namespace {

// Reads the custom and built-in light effects of a device and adds new custom ones. The library
// lists names and identifiers per device, while the steps of an effect sit in a file of their own,
// found by its identifier. DeviceElement serves the list readers: a bad device index or an absent
// member becomes null, which then reads as an empty list. AddLightEffect creates both halves, the
// effect file and the library entry that points to it.
const Json::Value& DeviceElement(const Json::Value& document, const char* member, int index) {
    // The range is tested on the signed index; once cast, -1 would be a huge unsigned position.
    if (index < 0 || index >= kProfileDeviceCount) {
        return Json::Value::nullSingleton();
    }
    return JsonAt(JsonMember(document, member), static_cast<Json::ArrayIndex>(index));
}

}  // namespace

std::vector<LightLibraryEntry> ParseLightLibrary(const Json::Value& library, int deviceIndex) {
    const Json::Value& effects = DeviceElement(library, "LightInfo", deviceIndex);
    return JsonReadArray(effects, [](const Json::Value& effect) {
        // An entry whose identifier is rejected stays in the list with an empty one, so positions
        // still match the library.
        return LightLibraryEntry{JsonGetString(effect, "LightName"),
                                 ValidItemIdOrEmpty(JsonGetString(effect, "Guid"))};
    });
}

std::vector<LightEffectStep> ReadLightEffectSteps(const CJsonFile& file,
                                                  std::u16string_view userFolder,
                                                  std::string_view guid) {
    const std::u16string path = ItemFilePath(userFolder, guid, kLightExtension);
    if (path.empty()) {
        return {};
    }
    // `list` refers into this document, so it has to stay a named local until the steps are read.
    const Json::Value effect = file.ReadJson(path);
    const Json::Value& list = JsonMember(effect, "LEDEffectList");
    return JsonReadArray(list, ReadLightEffectStep);
}

std::string AddLightEffect(const CJsonFile& file, std::u16string_view libraryPath, int deviceIndex,
                           std::string_view name, const std::vector<LightEffectStep>& steps) {
    // Tested before anything is written, so a bad index leaves no effect file behind.
    if (deviceIndex < 0 || deviceIndex >= kProfileDeviceCount) {
        return {};
    }
    const std::string guid = file.GetTimeStampText();
    Json::Value effect(Json::objectValue);
    effect["LightName"] = std::string(name);
    effect["Guid"] = guid;
    Json::Value list(Json::arrayValue);
    for (const LightEffectStep& step : steps) {
        list.append(LightEffectStepToJson(step, 1, 0));
    }
    effect["LEDEffectList"] = std::move(list);
    // The entry is added only once its effect file is written; a failure here returns with the
    // library untouched.
    if (file.WriteJson(ItemFilePath(FolderOfPath(libraryPath), guid, kLightExtension), effect) !=
        0) {
        return {};
    }
    Json::Value library = file.ReadJsonForUpdate(libraryPath);
    // For device 2 of an empty library this creates the array with elements 0 and 1 reading as
    // null, hence as empty lists; JsonAppend then turns the null element 2 into an array.
    Json::Value& effects = JsonMutableAt(JsonMutableMember(library, "LightInfo"),
                                         static_cast<Json::ArrayIndex>(deviceIndex));
    Json::Value entry(Json::objectValue);
    entry["LightName"] = std::string(name);
    entry["Guid"] = guid;
    JsonAppend(effects, std::move(entry));
    return file.WriteJson(libraryPath, library) == 0 ? guid : std::string();
}

std::vector<BuiltinEffectName> ParseBuiltinEffectNames(const Json::Value& names, int deviceIndex) {
    const Json::Value& effects = DeviceElement(names, "DefaultLightName", deviceIndex);
    return JsonReadArray(effects, [](const Json::Value& effect) {
        return BuiltinEffectName{JsonGetString(effect, "LightName"),
                                 JsonGetBool(effect, "visible")};
    });
}

int BuiltinEffectCount(const Json::Value& names, int deviceIndex) {
    // Effects that are not visible count as well, because selections number effects by their
    // position in this array.
    return static_cast<int>(JsonSize(DeviceElement(names, "DefaultLightName", deviceIndex)));
}

std::vector<std::string> ParseAreaEffectNames(const Json::Value& names, int deviceIndex) {
    const Json::Value& effects = DeviceElement(names, "AreaLightName", deviceIndex);
    return JsonReadArray(
        effects, [](const Json::Value& effect) { return JsonGetString(effect, "LightName"); });
}

}  // namespace profile
