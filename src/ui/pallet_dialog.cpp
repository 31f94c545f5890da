// The colour palette dialog: presets file, swatch selection and results.
#include "ui/pallet_dialog.h"

#include <optional>
#include <vector>

#include "platform/dui/controls/color_palette.h"
#include "platform/dui/option.h"
#include "platform/win/trace.h"
#include "profile/color_presets.h"
#include "profile/json_file.h"
#include "profile/text_conversion.h"
#include "ui/dialog_dpi.h"
#include "ui/user_data_folder.h"

namespace ui {
namespace {

// Runs a modal colour picker in which a palette edits whichever preset swatch is selected. Window
// initialisation seeds palette and preview with the start colour and then loads the stored
// presets; from there Notify drives the dialog. A palette change recolours the selected swatch, a
// swatch change moves the selection, and both save the presets at once, so a later cancel does not
// undo them. m_nSelected ties these paths together, and OK copies that swatch's colour into
// m_dwColor before closing.
constexpr const char16_t* kSwatchPrefix = u"color_option_";

// GetInterface returns an untyped pointer, so the cast is right only while the interface name
// matches the class. A null control gives null, which lets callers pass a lookup result directly.
dui::CColorPaletteUI* AsPalette(dui::CControlUI* c) {
    return c != nullptr ? static_cast<dui::CColorPaletteUI*>(c->GetInterface(u"ColorPalette"))
                        : nullptr;
}

dui::COptionUI* AsPalletOption(dui::CControlUI* c) {
    return c != nullptr ? static_cast<dui::COptionUI*>(c->GetInterface(u"Option")) : nullptr;
}

}  // namespace

CPalletDialog::CPalletDialog(CDuiString skinFile, win::DWORD startColor)
    : m_sSkinFile(std::move(skinFile)), m_dwColor(startColor) {}

// An empty result means there is no per-user folder; loading and saving both skip the file then.
CDuiString CPalletDialog::GetPresetsPath() {
    const CDuiString folder = GetUserDataFolder();
    return folder.IsEmpty() ? folder : folder + u"color_option_info.config";
}

void CPalletDialog::SetDPI(int dpi) {
    if (dpi == m_nDpi)
        return;
    // The member and the paint manager both get the value ValidateDialogDpi returns, which need
    // not be the one passed in.
    m_nDpi = ValidateDialogDpi(dpi, m_nDpi, "PALLET_WND DPI SET ERROR");
    m_pm.SetDPI(m_nDpi);
}

win::LRESULT CPalletDialog::OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                         win::BOOL& bHandled) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // the comparison: 0xF063 still counts as 0xF060, SC_CLOSE.
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        Close(kResultCancel);
        bHandled = win::TRUE;
        return 0;
    }
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

dui::CControlUI* CPalletDialog::Swatch(int index) const {
    if (index < 0 || index >= kSwatchCount)
        return nullptr;
    // The layout must name its swatches color_option_0 to color_option_13 for this lookup to find
    // them.
    return m_pm.FindControl(dui::FormatString(u"%s%d", kSwatchPrefix, index));
}

win::DWORD CPalletDialog::GetSelectedSwatchColor() const {
    const dui::CControlUI* swatch = Swatch(m_nSelected);
    return swatch != nullptr ? swatch->GetBkColor() : 0;
}

void CPalletDialog::ShowColor(win::DWORD color) {
    if (dui::CControlUI* show = m_pm.FindControl(u"color_show_btn")) {
        show->SetBkImage(u"");
        show->SetBkColor(color);
        show->NeedUpdate();
    }
    if (dui::CColorPaletteUI* palette = AsPalette(m_pPalette))
        palette->SetSelectColor(color);
}

void CPalletDialog::OnWindowInit() {
    // The lookup comes first because ShowColor reaches the palette through m_pPalette.
    m_pPalette = m_pm.FindControl(u"Pallet");
    if (dui::CColorPaletteUI* palette = AsPalette(m_pPalette))
        palette->SetSelectColor(m_dwColor);
    ShowColor(m_dwColor);
    LoadColorPresets();
}

void CPalletDialog::Notify(dui::TNotifyUI& msg) {
    const CDuiString sender = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
    if (msg.sType == dui::DUI_MSGTYPE_WINDOWINIT) {
        OnWindowInit();
    } else if (msg.sType == dui::DUI_MSGTYPE_CLICK) {
        if (sender == u"closebtn") {
            Close(kResultCancel);
        } else if (sender == u"okbtn") {
            // Without a palette OK ends as a cancel, and m_dwColor keeps the start colour.
            if (AsPalette(m_pPalette) == nullptr) {
                Close(kResultCancel);
                return;
            }
            // The answer is read from the swatch, not from the palette, so pressing OK without
            // touching the palette returns the selected preset and not the start colour.
            m_dwColor = GetSelectedSwatchColor();
            Close(kResultOk);
        }
    } else if (msg.sType == u"colorchanged" && msg.pSender == m_pPalette && m_pPalette != nullptr) {
        const win::DWORD color = AsPalette(m_pPalette)->GetSelectColor();
        if (dui::COptionUI* swatch = AsPalletOption(Swatch(m_nSelected))) {
            // Both backgrounds are set so that the swatch shows the same colour selected or not;
            // saving and OK read the plain one.
            swatch->SetBkColor(color);
            swatch->SetSelectedBkColor(color);
            swatch->Selected(true);
        }
        SaveColorPresets();
    } else if (msg.sType == dui::DUI_MSGTYPE_SELECTCHANGED) {
        win::Trace("palette selectchanged %s", sender.ToUtf8().c_str());
        std::u16string prefix;
        int index = 0;
        // A name that splits into color_option_ and 7 selects swatch 7; 14 fails the range check,
        // and options with another prefix are ignored.
        if (profile::SplitNameIndex(sender.view(), prefix, index) &&
            dui::EqualsNoCase(prefix, kSwatchPrefix) && index >= 0 && index < kSwatchCount) {
            // The index is stored before the save because SaveColorPresets writes m_nSelected
            // along with the colours.
            m_nSelected = index;
            SaveColorPresets();
        }
    }
}

void CPalletDialog::LoadColorPresets() {
    const CDuiString path = GetPresetsPath();
    if (path.IsEmpty())
        return;
    const Json::Value document = profile::CJsonFile().ReadJson(path.view());
    if (document.isNull() || !document.isObject())
        return;  // the swatches keep the layout's colours and swatch 4 stays selected
    const profile::ColorPresets presets =
        profile::ReadColorPresets(document, profile::ColorPresetList::PalletDialog);
    // The list's length is not checked against kSwatchCount: Swatch returns null from index 14 on,
    // so extra entries have no effect.
    for (std::size_t i = 0; i < presets.colors.size(); ++i) {
        if (!presets.colors[i])
            continue;
        if (dui::COptionUI* swatch = AsPalletOption(Swatch(static_cast<int>(i)))) {
            swatch->SetBkColor(*presets.colors[i]);
            swatch->SetSelectedBkColor(*presets.colors[i]);
        }
    }
    // Only a selection that names one of our swatches is taken from the file.
    const std::optional<int> selected = profile::ReadStoredColorPresetSelection(
        document, profile::ColorPresetList::PalletDialog, kSwatchCount);
    if (!selected)
        return;
    m_nSelected = *selected;
    if (dui::COptionUI* swatch = AsPalletOption(Swatch(m_nSelected)))
        swatch->Selected(true);
}

void CPalletDialog::SaveColorPresets() {
    const CDuiString path = GetPresetsPath();
    if (path.IsEmpty())
        return;
    // A swatch the layout lacks keeps what the file holds for it; the later ones are saved.
    std::vector<std::optional<win::DWORD>> colors;
    // The position in the vector is the swatch number, so a missing swatch adds an empty entry
    // instead of being skipped, which would shift the later colours.
    for (int i = 0; i < kSwatchCount; ++i) {
        const dui::CControlUI* swatch = Swatch(i);
        colors.push_back(swatch != nullptr ? std::optional<win::DWORD>(swatch->GetBkColor())
                                           : std::nullopt);
    }
    profile::SaveColorPresets(profile::CJsonFile(), path.view(),
                              profile::ColorPresetList::PalletDialog, colors, m_nSelected);
}

}  // namespace ui
