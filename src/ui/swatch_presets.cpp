#include "ui/swatch_presets.h"

#include <string>

#include "platform/dui/option.h"
#include "profile/json_value_access.h"

namespace ui {

namespace {

dui::CControlUI* SwatchAt(dui::CPaintManagerUI& pm, dui::LPCTSTR prefix, int index) {
    return pm.FindControl(dui::FormatString(u"%s%d", prefix, index));
}

}  // namespace

std::optional<int> ApplySwatchPresets(dui::CPaintManagerUI& pm, dui::LPCTSTR prefix, int count,
                                      const Json::Value& document, profile::ColorPresetList list) {
    const profile::ColorPresets presets = profile::ReadColorPresets(document, list);
    for (std::size_t i = 0; i < presets.colors.size() && static_cast<int>(i) < count; ++i) {
        if (!presets.colors[i])
            continue;
        if (dui::CControlUI* swatch = SwatchAt(pm, prefix, static_cast<int>(i))) {
            swatch->SetBkColor(*presets.colors[i]);
            if (auto* option = static_cast<dui::COptionUI*>(swatch->GetInterface(u"Option")))
                option->SetSelectedBkColor(*presets.colors[i]);
        }
    }
    const std::string key = std::string(profile::ColorPresetListName(list)) + "_selectitem";
    const Json::Value& select =
        profile::JsonMember(profile::JsonMember(document, "coloroptioninfo"), key.c_str());
    if (!select.isIntegral() || select.asLargestInt() < 0 || select.asLargestInt() >= count)
        return std::nullopt;
    return select.asInt();
}

std::vector<std::optional<win::DWORD>> SwatchColors(dui::CPaintManagerUI& pm, dui::LPCTSTR prefix,
                                                    int count) {
    std::vector<std::optional<win::DWORD>> colors;
    for (int i = 0; i < count; ++i) {
        const dui::CControlUI* swatch = SwatchAt(pm, prefix, i);
        colors.push_back(swatch != nullptr ? std::optional<win::DWORD>(swatch->GetBkColor())
                                           : std::nullopt);
    }
    return colors;
}

}  // namespace ui
