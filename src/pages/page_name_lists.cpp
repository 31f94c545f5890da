// The names a page offers (macros, light effects) and where its profile files lie.
#include <json/value.h>

#include "pages/sorvanel_usb_device.h"
#include "profile/basic_profile_data.h"
#include "profile/text_conversion.h"

namespace pages {
namespace {

// Replaces `names` with the "LightName" of every entry of document[key][deviceIndex]; nothing
// when that list is missing.
void FillNames(const Json::Value& document, const char* key, int deviceIndex,
               std::vector<CDuiString>& names) {
    if (!document.isObject() || deviceIndex < 0)
        return;
    const Json::Value& lists = document[key];
    if (!lists.isArray() || static_cast<Json::ArrayIndex>(deviceIndex) >= lists.size())
        return;
    const Json::Value& list = lists[static_cast<Json::ArrayIndex>(deviceIndex)];
    if (!list.isArray())
        return;
    names.clear();
    for (const Json::Value& entry : list) {
        const Json::Value& name =
            entry.isObject() ? entry["LightName"] : Json::Value::nullSingleton();
        names.emplace_back(
            profile::Utf8ToDuiString(name.isString() ? name.asString() : std::string()).c_str());
    }
}

}  // namespace

void CSorvanelUSBDevice::LoadMacroNames() {
    m_vecMacroNames.clear();
    const Json::Value macros =
        m_JsonFile.ReadJson((GetUserDataFolder() + u"velmo_macro.config").view());
    if (!macros.isObject() || !macros["MacroInfo"].isArray())
        return;
    for (const Json::Value& macro : macros["MacroInfo"]) {
        const Json::Value& name = macro.isObject() ? macro["MacroName"] : Json::Value();
        m_vecMacroNames.emplace_back(
            profile::Utf8ToDuiString(name.isString() ? name.asString() : std::string()).c_str());
    }
}

void CSorvanelUSBDevice::SetProfilePaths(profile::CBasicProfiledata& profile) {
    const CDuiString folder = GetUserDataFolder();
    profile.SetProfilePath((folder + m_strProfileName + u".json").view());
    profile.SetLightConfigPath((folder + m_strLightListName + u".config").view());
}

void CSorvanelUSBDevice::LoadLightNameLists(int deviceIndex) {
    const Json::Value defaults =
        m_JsonFile.ReadJson((GetDefaultDataFolder() + u"velmo_default_light.json").view());
    FillNames(defaults, "DefaultLightName", deviceIndex, m_vecDefaultLightNames);
    FillNames(defaults, "AreaLightName", deviceIndex, m_vecAreaLightNames);
    const Json::Value custom =
        m_JsonFile.ReadJson((GetUserDataFolder() + u"velmo_light.config").view());
    FillNames(custom, "LightInfo", deviceIndex, m_vecCustomLightNames);
}

}  // namespace pages
