// The synchronised-lighting window: swatches, effect list, sliders and the apply messages.
#include "app/services/synchro_light_wnd.h"

#include <optional>
#include <span>

#include "app/main_wnd_message_ids.h"
#include "platform/dui/controls/color_palette.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"
#include "profile/color_presets.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"
#include "ui/dialog_dpi.h"
#include "ui/swatch_presets.h"
#include "ui/user_data_folder.h"

namespace app {

namespace {

// Drives a lighting dialog whose controls themselves hold the setting being edited. Window
// initialisation loads the swatch presets and then the profile's values into the controls,
// notifications keep the controls consistent, and StoreSynchroLight reads them back into the
// profile file. SetSynchroData has to come before that initialisation, because ShowSynchroLight
// reads the profile copied there. Swatch colours and the selected swatch live in a presets file of
// their own, saved at each swatch or colour change and so not undone by closing without OK.
constexpr const char16_t* kSwatchPrefix = u"device_color_option_";
constexpr const char16_t* kEffectPrefix = u"light_name_check_";
// Packed as alpha, red, green, blue: opaque, with red 0x00, green 0x99 and blue 0xFF.
// ShowSynchroLight sets the palette again from the profile during the same initialisation.
constexpr win::DWORD kStartPaletteColor = 0xFF0099FF;

// Slider positions of the brightness levels 0-3 and the speeds 0-2.
constexpr int kLightPositions[] = {7, 14, 22, 29};
// Both tables must ascend, because Snap takes the first entry that is not below the value. An
// entry's index is the level written to the profile, so reordering entries changes the meaning of
// stored settings.
constexpr int kSpeedPositions[] = {9, 19, 29};

// GetInterface hands back an untyped pointer, so the name asked for and the type cast to must
// belong together. Null passes through, which lets callers wrap a FindControl result directly and
// test once.
dui::COptionUI* AsOption(dui::CControlUI* c) {
    return c != nullptr ? static_cast<dui::COptionUI*>(c->GetInterface(u"Option")) : nullptr;
}
dui::CColorPaletteUI* AsPalette(dui::CControlUI* c) {
    return c != nullptr ? static_cast<dui::CColorPaletteUI*>(c->GetInterface(u"ColorPalette"))
                        : nullptr;
}
dui::CSliderUI* AsSlider(dui::CControlUI* c) {
    return c != nullptr ? static_cast<dui::CSliderUI*>(c->GetInterface(u"Slider")) : nullptr;
}

// A slider position snapped up to the next level; positions past the last level stay.
int Snap(int value, std::span<const int> levels) {
    // With the speed levels 9, 19 and 29, a value of 12 is above 9 but not above 19 and becomes
    // 19; 0 becomes 9.
    for (int level : levels) {
        if (value <= level)
            return level;
    }
    return value;
}

// The level of a snapped slider position (0 for any other position).
int LevelOf(int value, std::span<const int> levels) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Only an exact match counts: 22 among the light positions gives level 2, while 21 would
        // give 0. Slider values therefore need to pass through Snap first.
        if (levels[i] == value)
            return static_cast<int>(i);
    }
    return 0;
}

dui::CDuiString PresetsPath() {
    const dui::CDuiString folder = ui::GetUserDataFolder();
    // An empty folder gives an empty path, which loading and saving both take as having no presets
    // file. The file name is appended without a separator, so the folder has to end with one.
    return folder.IsEmpty() ? folder : folder + u"color_option_info.config";
}

}  // namespace

void CSynchroLightWnd::InitWindow() {
    m_pMaxBtn = m_pm.FindControl(u"maxbtn");
    m_pRestoreBtn = m_pm.FindControl(u"restorebtn");
}

void CSynchroLightWnd::SetSynchroData(const Json::Value& profile, dui::CDuiString path, int dpi,
                                      win::HWND owner) {
    m_jsonProfile = profile;
    m_strProfilePath = std::move(path);
    m_hOwnerWnd = owner;
    // Compared with the DPI in force, 96 after construction, so an unchanged value leaves the
    // paint manager alone.
    if (dpi != m_nDpi) {
        m_nDpi = ui::ValidateDialogDpi(dpi, m_nDpi, "SYNCHROLIGHT_WND DPI SET ERROR");
        m_pm.SetDPI(m_nDpi);
    }
}

void CSynchroLightWnd::Repaint() {
    if (m_hWnd == nullptr)
        return;
    // Texts of another language can need other widths, so the layout is marked for update before
    // the redraw is requested.
    if (dui::CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
    m_pm.NeedUpdate();
    m_pm.Invalidate();
}

void CSynchroLightWnd::Notify(dui::TNotifyUI& msg) {
    const dui::CDuiString sender = msg.pSender != nullptr ? msg.pSender->GetName() : u"";
    // Both ToUtf8 results live until the end of this call, so the c_str pointers stay valid while
    // the line is written.
    win::Trace("CSynchroLightWnd+++++%s----------%s", msg.sType.ToUtf8().c_str(),
               sender.ToUtf8().c_str());
    if (msg.sType == dui::DUI_MSGTYPE_CLICK)
        OnClick(msg);
    else if (msg.sType == dui::DUI_MSGTYPE_SELECTCHANGED)
        OnSelectChanged(msg);
    else if (msg.sType == dui::DUI_MSGTYPE_WINDOWINIT)
        OnWindowInit();
    else if (msg.sType == u"colorchanged")
        OnColorChanged();
    else if (msg.sType == u"valuechanged")
        OnValueChanged(msg);
}

// SendMessage returns only after the owner has handled the message, so the owner can store the
// setting and close the window inside this call. Callers must not touch members afterwards.
void CSynchroLightWnd::SendApply(win::WPARAM apply) {
    if (m_hOwnerWnd != nullptr)
        win::SendMessage(m_hOwnerWnd, UWM_SYNCHRO_APPLY_MSG, apply, 0);
}

void CSynchroLightWnd::OnClick(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const dui::CDuiString name = msg.pSender->GetName();
    // Only the close button's name is matched regardless of case; the other names must match
    // exactly.
    if (dui::EqualsNoCase(name.view(), u"closebtn"))
        SendApply(0);
    else if (name == u"okbtn")
        SendApply(1);
    else if (name == u"minbtn")
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
    else if (name == u"maxbtn")
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    else if (name == u"restorebtn")
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
}

dui::LRESULT CSynchroLightWnd::ResponseDefaultKeyEvent(win::WPARAM wParam) {
    if (wParam != win::VK_ESCAPE)
        return win::FALSE;
    // Last use of the window in this handler: only a constant is returned once the owner has been
    // told.
    SendApply(0);
    return win::TRUE;
}

// Windows uses the low four bits of a system command internally, so they are masked off before the
// comparison with SC_CLOSE.
win::LRESULT CSynchroLightWnd::OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                            win::BOOL& bHandled) {
    // The system close discards like the close button; it never ends the program.
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        // Set before the owner is told, so that nothing but the return is left once the window may
        // be gone.
        bHandled = win::TRUE;
        SendApply(0);
        return 0;
    }
    // The base swaps the maximise and restore buttons.
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

void CSynchroLightWnd::OnWindowInit() {
    if (dui::CColorPaletteUI* palette = AsPalette(m_pm.FindControl(u"device_light_Color_Pallet")))
        palette->SetSelectColor(kStartPaletteColor);
    LoadColorPresets();
    ShowSynchroLight();
}

dui::CControlUI* CSynchroLightWnd::Swatch(int index) const {
    // The selected index comes from a control's name or the presets document and is stored
    // unchecked, so the range is tested here. Index 4 looks up "device_color_option_4"; 13 gives
    // null.
    if (index < 0 || index >= kSwatchCount)
        return nullptr;
    return m_pm.FindControl(dui::FormatString(u"%s%d", kSwatchPrefix, index));
}

void CSynchroLightWnd::LoadColorPresets() {
    const dui::CDuiString path = PresetsPath();
    // Without a path nothing is read, and the null document ends the load just as an empty read
    // does.
    const Json::Value document = path.IsEmpty() ? Json::Value() : m_JsonFile.ReadJson(path.view());
    if (document.isNull())
        return;  // the swatches keep the layout's colours and swatch 4 stays selected
    const std::optional<int> selected = ui::ApplySwatchPresets(
        m_pm, kSwatchPrefix, kSwatchCount, document, profile::ColorPresetList::DeviceColor);
    if (!selected)
        return;
    // Kept even when no swatch has this index: Swatch then returns null and no option gets
    // selected.
    m_nColorSelect = *selected;
    if (dui::COptionUI* swatch = AsOption(Swatch(m_nColorSelect)))
        swatch->Selected(true, true);
}

void CSynchroLightWnd::SaveColorPresets() {
    const dui::CDuiString path = PresetsPath();
    if (path.IsEmpty())
        return;
    // The colours are read back from the controls, so a swatch must be recoloured before this is
    // called.
    profile::SaveColorPresets(m_JsonFile, path.view(), profile::ColorPresetList::DeviceColor,
                              ui::SwatchColors(m_pm, kSwatchPrefix, kSwatchCount), m_nColorSelect);
}

void CSynchroLightWnd::ShowSynchroLight() {
    // The reference may point into m_jsonProfile, so that document must not be reassigned while
    // this method runs.
    const Json::Value& info =
        profile::JsonMember(profile::JsonMember(m_jsonProfile, "SynchroLight"), "LightInfo");
    // The mask keeps each channel within 0 to 255, so that an odd value in the profile cannot
    // spill into its neighbour: 300 becomes 44.
    const auto byte = [&info](const char* key) {
        return static_cast<win::DWORD>(profile::JsonGetInt(info, key) & 0xFF);
    };
    // Red 18, green 52 and blue 86 give 0xFF123456; the alpha byte is fixed at opaque because the
    // profile holds none.
    if (dui::CColorPaletteUI* palette = AsPalette(m_pm.FindControl(u"device_light_Color_Pallet")))
        palette->SetSelectColor(0xFF000000 | byte("Red") << 16 | byte("Green") << 8 | byte("Blue"));
    // Level 2 puts the slider at 22. Level 0 and anything outside 1 to 3 put it at 7, so a bad
    // value never indexes the table.
    const int light = profile::JsonGetInt(info, "Light");
    if (dui::CSliderUI* slider = AsSlider(m_pm.FindControl(u"device_light_slider")))
        slider->SetValue(light >= 1 && light <= 3 ? kLightPositions[light] : kLightPositions[0]);
    // The same for speed: level 1 gives 19, level 2 gives 29, and everything else gives 9.
    const int speed = profile::JsonGetInt(info, "Speed");
    if (dui::CSliderUI* slider = AsSlider(m_pm.FindControl(u"device_speed_slider")))
        slider->SetValue(speed >= 1 && speed <= 2 ? kSpeedPositions[speed] : kSpeedPositions[0]);
    if (dui::COptionUI* multi = AsOption(m_pm.FindControl(u"device_7color")))
        multi->Selected(profile::JsonGetBool(info, "MultiColor"), true);
    const int effect = profile::JsonGetInt(info, "SelectItem");
    auto* list = dynamic_cast<dui::CListUI*>(m_pm.FindControl(u"device_light_name_list"));
    // The stored effect is a row number read from a file, so it is checked against the list. The
    // option to select is the row's first child.
    if (list != nullptr && effect >= 0 && effect < list->GetCount()) {
        auto* item = dynamic_cast<dui::CContainerUI*>(list->GetItemAt(effect));
        if (item != nullptr && item->GetCount() > 0) {
            if (dui::COptionUI* check = AsOption(item->GetItemAt(0)))
                check->Selected(true, true);
        }
    }
    // Called with the stored effect even when no row was selected, so the controls get a defined
    // state in that case too.
    EnableEffectControls(effect);
}

void CSynchroLightWnd::EnableEffectControls(int effect) {
    // The flags are filled by position, so a new field must be added at the same place in every
    // row of the table below.
    struct Row {
        bool effectList, multiColor, swatches, palette, light, speed;
    };
    // 0 breathing, 1 static, 2 flash, 3 spectrum; off and anything else: nothing.
    constexpr Row kRows[] = {{true, true, true, true, true, true},
                             {true, false, true, true, true, false},
                             {true, true, true, true, true, true},
                             {true, false, false, false, true, true}};
    // The empty Row has every flag false, so effect 4 or -1 disables all six controls.
    const Row row = effect >= 0 && effect < 4 ? kRows[effect] : Row{};
    const std::pair<const char16_t*, bool> controls[] = {{u"lighteffect_layout", row.effectList},
                                                         {u"device_7color", row.multiColor},
                                                         {u"colorbutton_layout", row.swatches},
                                                         {u"colorpallet_layout", row.palette},
                                                         {u"light_layout", row.light},
                                                         {u"speed_layout", row.speed}};
    for (const auto& [name, enabled] : controls) {
        if (dui::CControlUI* control = m_pm.FindControl(name))
            control->SetEnabled(enabled);
    }
}

void CSynchroLightWnd::OnSelectChanged(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    std::u16string prefix;
    int index = 0;
    // "light_name_check_2" splits into the prefix "light_name_check_" and 2. Names that do not
    // split this way are none of this handler's concern.
    if (!profile::SplitNameIndex(msg.pSender->GetName().view(), prefix, index))
        return;
    if (dui::EqualsNoCase(prefix, kSwatchPrefix)) {
        m_nColorSelect = index;
        SaveColorPresets();
    } else if (prefix == kEffectPrefix) {
        // Only the enabled state follows here; the choice itself stays in the list's options until
        // StoreSynchroLight reads it.
        EnableEffectControls(index);
    }
}

void CSynchroLightWnd::OnColorChanged() {
    // Picking a colour edits the selected swatch and ends multicolour.
    dui::COptionUI* multi = AsOption(m_pm.FindControl(u"device_7color"));
    // Switched off only when on, so an ordinary colour pick does not touch the option.
    if (multi != nullptr && multi->IsSelected())
        multi->Selected(false, true);
    dui::CColorPaletteUI* palette = AsPalette(m_pm.FindControl(u"device_light_Color_Pallet"));
    dui::COptionUI* swatch = AsOption(Swatch(m_nColorSelect));
    if (palette != nullptr && swatch != nullptr) {
        // Both colours are needed: the plain one is what StoreSynchroLight reads, the other is
        // what the swatch shows while selected.
        swatch->SetBkColor(palette->GetSelectColor());
        swatch->SetSelectedBkColor(palette->GetSelectColor());
        swatch->Selected(true, true);
    }
    // Must follow the recolouring, or the file would get the swatch's old colour.
    SaveColorPresets();
}

void CSynchroLightWnd::OnValueChanged(dui::TNotifyUI& msg) {
    dui::CSliderUI* slider = AsSlider(msg.pSender);
    if (slider == nullptr)
        return;
    // The sender cannot be null here, since AsSlider gives null for a null control.
    const dui::CDuiString name = msg.pSender->GetName();
    // Snapping a level yields the same level, so handling a further notification for the new value
    // changes nothing more.
    if (name == u"device_speed_slider")
        slider->SetValue(Snap(slider->GetValue(), kSpeedPositions));
    else if (name == u"device_light_slider")
        slider->SetValue(Snap(slider->GetValue(), kLightPositions));
}

void CSynchroLightWnd::StoreSynchroLight() {
    Json::Value info(Json::objectValue);
    if (auto* list = dynamic_cast<dui::CListUI*>(m_pm.FindControl(u"device_light_name_list"))) {
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* item = dynamic_cast<dui::CContainerUI*>(list->GetItemAt(i));
            dui::COptionUI* check =
                item != nullptr && item->GetCount() > 0 ? AsOption(item->GetItemAt(0)) : nullptr;
            // Should several rows be selected, the last one wins; with none selected, "SelectItem"
            // is left out of the node.
            if (check != nullptr && check->IsSelected())
                info["SelectItem"] = i;
        }
    }
    // The colour comes from the selected swatch and not from the palette; OnColorChanged has
    // already copied a picked colour there.
    const dui::CControlUI* swatch = Swatch(m_nColorSelect);
    const win::DWORD colour = swatch != nullptr ? swatch->GetBkColor() : 0;
    // 0xFF0099FF is stored as red 0, green 153 and blue 255; the alpha byte is dropped. A missing
    // swatch gives black.
    info["Red"] = static_cast<int>(colour >> 16 & 0xFF);
    info["Green"] = static_cast<int>(colour >> 8 & 0xFF);
    info["Blue"] = static_cast<int>(colour & 0xFF);
    const dui::CSliderUI* light = AsSlider(m_pm.FindControl(u"device_light_slider"));
    info["Light"] = light != nullptr ? LevelOf(light->GetValue(), kLightPositions) : 0;
    const dui::CSliderUI* speed = AsSlider(m_pm.FindControl(u"device_speed_slider"));
    info["Speed"] = speed != nullptr ? LevelOf(speed->GetValue(), kSpeedPositions) : 0;
    const dui::COptionUI* multi = AsOption(m_pm.FindControl(u"device_7color"));
    info["MultiColor"] = multi != nullptr && multi->IsSelected();

    // The file is read again so that changes made to it since SetSynchroData survive; the copy
    // from then would overwrite them.
    m_jsonProfile = m_JsonFile.ReadJson(m_strProfilePath.view());
    // A profile that cannot be read is never replaced by a document holding only this node.
    if (m_jsonProfile.isNull() || m_strProfilePath.IsEmpty())
        return;
    // Only "LightInfo" is replaced; other members of "SynchroLight" and of the profile are written
    // back as read.
    profile::JsonMutableMember(profile::JsonMutableMember(m_jsonProfile, "SynchroLight"),
                               "LightInfo") = info;
    m_JsonFile.WriteJson(m_strProfilePath.view(), m_jsonProfile);
}

}  // namespace app
