// The names a page offers (macros, light effects) and where its profile files lie.
#include <json/value.h>

#include "pages/sorvanel_usb_device.h"
#include "profile/basic_profile_data.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"

namespace pages {
namespace {

// The name member of a list entry; empty unless it is a string.
CDuiString NameOf(const Json::Value& entry, const char* key) {
    const Json::Value& name = profile::JsonMember(entry, key);
    return CDuiString(
        profile::Utf8ToDuiString(name.isString() ? profile::JsonString(name) : std::string())
            .c_str());
}

// Replaces `names` with the "LightName" of every entry of document[key][deviceIndex]; nothing
// when that list is missing.
void FillNames(const Json::Value& document, const char* key, int deviceIndex,
               std::vector<CDuiString>& names) {
    if (deviceIndex < 0)
        return;
    const Json::Value& list = profile::JsonAt(profile::JsonMember(document, key),
                                              static_cast<Json::ArrayIndex>(deviceIndex));
    if (!list.isArray())
        return;
    names.clear();
    for (const Json::Value& entry : list)
        names.push_back(NameOf(entry, "LightName"));
}

}  // namespace

void CSorvanelUSBDevice::LoadMacroNames() {
    m_vecMacroNames.clear();
    const Json::Value macros =
        m_JsonFile.ReadJson((GetUserDataFolder() + u"velmo_macro.config").view());
    const Json::Value& list = profile::JsonMember(macros, "MacroInfo");
    if (!list.isArray())
        return;
    for (const Json::Value& macro : list)
        m_vecMacroNames.push_back(NameOf(macro, "MacroName"));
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
