/*
 * Carries colours between a row of swatch controls and the stored presets. One function paints the
 * row from the document and returns the stored selection; the other reads the colours the row
 * shows now. Both look swatches up by name on each call, so no pointer is kept, and neither
 * changes the document.
 */
#include "ui/swatch_presets.h"

#include "platform/dui/option.h"

namespace ui {

namespace {

dui::CControlUI* SwatchAt(dui::CPaintManagerUI& pm, dui::LPCTSTR prefix, int index) {
    return pm.FindControl(dui::FormatString(u"%s%d", prefix, index));
}

}  // namespace

std::optional<int> ApplySwatchPresets(dui::CPaintManagerUI& pm, dui::LPCTSTR prefix, int count,
                                      const Json::Value& document, profile::ColorPresetList list) {
    const profile::ColorPresets presets = profile::ReadColorPresets(document, list);
    // Ends at the shorter of the stored list and the row. A swatch beyond it, or with an empty
    // entry, keeps its colour.
    for (std::size_t i = 0; i < presets.colors.size() && static_cast<int>(i) < count; ++i) {
        if (!presets.colors[i])
            continue;
        if (dui::CControlUI* swatch = SwatchAt(pm, prefix, static_cast<int>(i))) {
            swatch->SetBkColor(*presets.colors[i]);
            if (auto* option = static_cast<dui::COptionUI*>(swatch->GetInterface(u"Option")))
                option->SetSelectedBkColor(*presets.colors[i]);
        }
    }
    return profile::ReadStoredColorPresetSelection(document, list, count);
}

std::vector<std::optional<win::DWORD>> SwatchColors(dui::CPaintManagerUI& pm, dui::LPCTSTR prefix,
                                                    int count) {
    std::vector<std::optional<win::DWORD>> colors;
    for (int i = 0; i < count; ++i) {
        const dui::CControlUI* swatch = SwatchAt(pm, prefix, i);
        // A missing swatch still takes a place, so entry i belongs to swatch i.
        colors.push_back(swatch != nullptr ? std::optional<win::DWORD>(swatch->GetBkColor())
                                           : std::nullopt);
    }
    return colors;
}

}  // namespace ui
