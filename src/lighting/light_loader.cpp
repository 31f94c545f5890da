// The light setting loaders' engine side.
#include "lighting/light_loader.h"

#include <string>

#include "profile/data_files.h"
#include "profile/item_identifier.h"
#include "profile/json_value_access.h"
#include "profile/light_library.h"
#include "profile/profile_document.h"
#include "profile/record_json.h"

namespace lighting {

LightInfoRecord ReadDeviceLightSetting(const Json::Value& document, int deviceIndex,
                                       LightDevice device) {
    const Json::Value& node = profile::ProfileDeviceNode(document, deviceIndex);
    LightInfoRecord info = profile::ReadLightInfoRecord(profile::JsonMember(node, "LightInfo"));
    // Cleared so that a direction in the document never reaches a device whose settings carry
    // none.
    if (device != LightDevice::kKeyboard && device != LightDevice::kMouse)
        info.byDirection = 0;
    return ClampLightInfo(info, device);
}

void ApplyKeyboardLightSetting(KeyboardEffects& keyboard, LightInfoRecord& shared,
                               const LightInfoRecord& loaded) {
    // Must be read before the store below overwrites it, or a change of effect could not be seen.
    const BYTE previous = LoadLightInfo(shared).byEffect;
    StoreLightInfo(shared, loaded);
    // Loading the same effect with, say, another brightness keeps the buffers. Seeding runs on
    // every load and has to follow the reset, which would otherwise come after the fresh seeds.
    if (loaded.byEffect != previous)
        keyboard.ResetEffectBuffers();
    if (loaded.byEffect == KB_LIGHT_AUTO_RIPPLE)
        keyboard.SeedAutoRipple();
    else
        keyboard.SeedKeyRainbow();
}

std::vector<profile::LightListEntry> ReadDeviceLightList(const Json::Value& document,
                                                         int deviceIndex, int count) {
    const Json::Value& node = profile::ProfileDeviceNode(document, deviceIndex);
    const Json::Value& list = profile::JsonMember(node, "LightList");
    // Sized in advance, so elements the document lacks stay default entries. `count` must not be
    // negative, as the cast would make it huge.
    std::vector<profile::LightListEntry> entries(static_cast<std::size_t>(count));
    profile::ParseLightList(list, entries, entries.size());
    return entries;
}

std::optional<CustomEffect> ReadSelectedCustomEffect(const profile::CJsonFile& file,
                                                     std::u16string_view userFolder,
                                                     const LightLoadTarget& target,
                                                     int selectItem) {
    std::u16string libraryPath(userFolder);
    libraryPath += u"velmo_light.config";
    const Json::Value library = file.ReadJson(libraryPath);
    // Tested before the selection, so an unreadable library gives no value even when a built-in
    // effect is selected.
    if (library.isNull())
        return std::nullopt;
    if (selectItem < target.firstCustom)
        return CustomEffect{};
    const std::vector<profile::LightLibraryEntry> effects =
        profile::ParseLightLibrary(library, target.profileIndex);
    // The check above keeps this from going negative: with firstCustom 20, item 22 is library
    // entry 2.
    const auto index = static_cast<std::size_t>(selectItem - target.firstCustom);
    if (index >= effects.size() || effects[index].strGuid.empty())
        return CustomEffect{};
    const std::u16string path =
        profile::ItemFilePath(userFolder, effects[index].strGuid, profile::kLightExtension);
    if (path.empty())
        return CustomEffect{};
    // The library gives only the GUID; the effect itself is compiled from the file of that name.
    return CompileCustomEffect(file.ReadJson(path));
}

}  // namespace lighting
