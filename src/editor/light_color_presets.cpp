// The lighting page's three swatch rows, kept in the colour presets file, and the capability
// tables applied to the controls.
#include "editor/light_page.h"

#include <array>

#include "editor/light_color_factory.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/option.h"
#include "profile/color_presets.h"
#include "profile/json_file.h"
#include "ui/msg_wnd.h"
#include "ui/user_data_folder.h"

namespace editor {
namespace {

struct SwatchRow {
    LPCTSTR prefix;
    profile::ColorPresetList list;
};
// The order matters: SaveColorPresets pairs these rows by index with its array of selections.
constexpr std::array<SwatchRow, 3> kRows{{
    {u"color_option_", profile::ColorPresetList::Color},
    {u"default_color_option_", profile::ColorPresetList::DefaultColor},
    {u"area_color_option_", profile::ColorPresetList::AreaColor},
}};

CDuiString PresetsPath() {
    return ui::GetUserDataFolder() + u"color_option_info.config";
}

}  // namespace

// Both backgrounds are set so that the swatch looks the same whether it is selected or not. A name
// that finds no option is ignored.
void CLightEditPage::SetSwatchColor(LPCTSTR prefix, int index, win::DWORD color) {
    if (auto* swatch =
            dynamic_cast<dui::COptionUI*>(Find(dui::FormatString(u"%s%d", prefix, index)))) {
        swatch->SetBkColor(color);
        swatch->SetSelectedBkColor(color);
    }
}

// A missing swatch gives 0, which differs from the factory colours since those all have an alpha
// of FF.
win::DWORD CLightEditPage::SwatchColor(LPCTSTR prefix, int index) const {
    const dui::CControlUI* swatch = Find(dui::FormatString(u"%s%d", prefix, index));
    return swatch != nullptr ? swatch->GetBkColor() : 0;
}

void CLightEditPage::OnPaletteChanged(LPCTSTR multiName, LPCTSTR prefix, int selection,
                                      win::DWORD color) {
    // Picking a single colour contradicts multicolour, so that option is switched off first.
    if (IsSelected(multiName))
        SetSelected(multiName, false, true);
    // The colour goes in before the swatch is selected, so whatever reacts to the selection reads
    // the new colour.
    SetSwatchColor(prefix, selection, color);
    SetSelected(dui::FormatString(u"%s%d", prefix, selection), true, true);
}

void CLightEditPage::LoadColorPresets() {
    const Json::Value document = profile::CJsonFile().ReadJson(PresetsPath().view());
    // With no document the swatches keep the colours they already have.
    if (document.isNull())
        return;
    // All colours are restored before any selection, because the second loop reads the selected
    // swatch's colour. An entry without a value leaves its swatch alone.
    for (const SwatchRow& row : kRows) {
        const profile::ColorPresets presets = profile::ReadColorPresets(document, row.list);
        for (std::size_t i = 0; i < presets.colors.size(); ++i) {
            if (presets.colors[i].has_value())
                SetSwatchColor(row.prefix, static_cast<int>(i), *presets.colors[i]);
        }
    }
    // A stored choice is taken only when it names one of the 13 swatches.
    for (const SwatchRow& row : kRows) {
        const std::optional<int> selected =
            profile::ReadStoredColorPresetSelection(document, row.list, kPresetSwatchCount);
        if (!selected)
            continue;
        const int n = *selected;
        if (row.list == profile::ColorPresetList::Color) {
            m_nColorOptionSel = n;
            // Just the frame editor's row feeds m_dwFrameColor, the colour UpdateAnimationFrame
            // stores in a step.
            m_dwFrameColor = SwatchColor(row.prefix, n);
        } else if (row.list == profile::ColorPresetList::DefaultColor) {
            m_nDefaultColorOptionSel = n;
        } else {
            m_nAreaColorOptionSel = n;
        }
        SetSelected(dui::FormatString(u"%s%d", row.prefix, n), true, true);
    }
}

void CLightEditPage::SaveColorPresets() {
    const profile::CJsonFile file;
    // Same order as kRows: frame editor, built-in effects, zones. A new row needs its selection at
    // the same index.
    const int selections[] = {m_nColorOptionSel, m_nDefaultColorOptionSel, m_nAreaColorOptionSel};
    std::vector<profile::ColorPresetUpdate> updates;
    for (std::size_t r = 0; r < kRows.size(); ++r) {
        profile::ColorPresetUpdate update{kRows[r].list, {}, selections[r]};
        for (int i = 0; i < kPresetSwatchCount; ++i) {
            const dui::CControlUI* swatch = Find(dui::FormatString(u"%s%d", kRows[r].prefix, i));
            // A swatch that is not found still takes its place in the list as an empty value, so
            // entry 5 always belongs to swatch 5.
            update.colors.push_back(
                swatch != nullptr ? std::optional<win::DWORD>(swatch->GetBkColor()) : std::nullopt);
        }
        updates.push_back(std::move(update));
    }
    // The three lists go out in one call, after all of them have been collected.
    profile::SaveColorPresetLists(file, PresetsPath().view(), updates);
}

// Any answer but 1 leaves everything as it was. The reset changes colours only; the chosen swatch
// of each row is saved again unchanged.
void CLightEditPage::ResetColorPresets() {
    if (ui::ShowMsgWnd(m_hOwner, u"", u"message_text_22", m_nDpi, 1, ui::MSGWND_CONFIRM_CANCEL) !=
        1)
        return;
    for (const SwatchRow& row : kRows) {
        for (int i = 0; i < kPresetSwatchCount; ++i)
            SetSwatchColor(row.prefix, i, kFactoryPresetColors[static_cast<std::size_t>(i)]);
    }
    SaveColorPresets();
}

void CLightEditPage::ApplyDefaultEffectCaps(int deviceType, int effect) {
    const DefaultEffectCapsResult caps = DefaultEffectCaps(deviceType, effect);
    ApplyStates(caps.states);
    if (auto* combo = dynamic_cast<dui::CComboUI*>(Find(u"default_light_fx_combo"))) {
        // Stops at the first null text, so for device types other than the keyboard no item is
        // touched, and it never goes past the list's end.
        for (int i = 0; i < 2 && caps.directionTexts[i] != nullptr && i < combo->GetCount(); ++i) {
            // The texts are language keys, so the item is told to treat its text as one before it
            // is set.
            combo->GetItemAt(i)->SetResourceText(true);
            combo->GetItemAt(i)->SetText(caps.directionTexts[i]);
        }
    }
}

// Used both when a frame is shown and when its mode changes, so the enabled controls follow the
// mode in either case.
void CLightEditPage::ApplyCustomEffectCaps(int deviceType, int mode) {
    ApplyStates(FrameModeCaps(deviceType, mode));
}

void CLightEditPage::ApplyAreaEffectCaps(int deviceType, int effect) {
    ApplyStates(ZoneEffectCaps(deviceType, effect));
}

}  // namespace editor
