// The lighting page: set-up from the profile, routing of its controls' notifications, control
// helpers and the OK path's whole-device and zone saves.
#include "editor/light_page.h"

#include <algorithm>

#include "editor/control_names.h"
#include "editor/light_frame_values.h"
#include "editor/light_levels.h"
#include "platform/dui/controls/color_palette.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "profile/json_file.h"
#include "profile/json_styled_text.h"
#include "profile/json_value_access.h"
#include "profile/light_purge.h"
#include "profile/profile_document.h"
#include "profile/text_conversion.h"
#include "ui/user_data_folder.h"

namespace editor {
namespace {

// Pages of "device_funtion_select" and of "light_animation_layout".
constexpr int kWholeLightingTab = 2;
constexpr int kZoneLightingTab = 4;
constexpr int kCustomEditorPage = 0;
constexpr int kDefaultEffectPage = 1;
// The swatch that stands for a fixed green whatever the default row shows.
constexpr win::DWORD kSixBlueColor = 0xFF00FF64;

// N of a name "prefix" + N, -1 when the name is not of that family.
int FamilyIndex(const CDuiString& name, LPCTSTR prefix) {
    // The text before the number is compared as a whole, not as an ending, so
    // "default_color_option_3" does not count as "color_option_". That keeps the three swatch
    // families apart in Notify. Letter case is ignored.
    std::u16string head;
    int index = 0;
    if (!profile::SplitNameIndex(name.view(), head, index))
        return -1;
    return CDuiString(head.c_str()).CompareNoCase(prefix) == 0 ? index : -1;
}

// Splits 0xAARRGGBB into three numbers and drops the alpha: 0xFF00FF64 is stored as 0, 255, 100.
// The keys are parameters because the device's "LightInfo" spells them "Red", "Green", "Blue" and
// a zone entry uses lower case.
void SetColorFields(Json::Value& object, win::DWORD color, const char* r, const char* g,
                    const char* b) {
    profile::JsonMutableMember(object, r) = static_cast<int>((color >> 16) & 0xFF);
    profile::JsonMutableMember(object, g) = static_cast<int>((color >> 8) & 0xFF);
    profile::JsonMutableMember(object, b) = static_cast<int>(color & 0xFF);
}

// A name or identifier member: text only when it is a string.
std::string TextMember(const Json::Value& object, const char* key) {
    const Json::Value& member = profile::JsonMember(object, key);
    return member.isString() ? profile::JsonString(member) : std::string();
}

}  // namespace

// Only stores the target; SetupLightPage and the saves use it later, so it has to run before them.
// `zones` must hold at least `zoneCount` bytes, which are copied into the mask; a negative count
// gives an empty mask.
void CLightEditPage::SetTarget(win::HWND owner, int deviceType, int lightIndex, bool wholeDevice,
                               const win::BYTE* zones, int zoneCount, const CDuiString& profilePath,
                               int dpi) {
    m_hOwner = owner;
    m_nDeviceType = deviceType;
    m_nLightIndex = lightIndex;
    m_bWholeDevice = wholeDevice;
    m_ZoneMask.assign(zones, zones + std::max(zoneCount, 0));
    m_strProfilePath = profilePath;
    m_nDpi = dpi;
}

CDuiString CLightEditPage::GetDefaultDataFolder() {
    return dui::CPaintManagerUI::GetInstancePath() + u"DefaultData/";
}

// Fills the controls from the device's "LightInfo", then builds the effect, zone and mode lists
// from the default data and the user's library, and last selects the saved effect. The order
// matters: the selection needs the rows, and m_nDefaultLightCount has to be final before a row can
// be told to be a default or a custom one.
void CLightEditPage::SetupLightPage(const Json::Value& profile) {
    m_bSilent = true;
    LoadColorPresets();
    const Json::Value light =
        profile::JsonMember(profile::ProfileDeviceNode(profile, m_nLightIndex), "LightInfo");
    auto member = [&](const char* key) { return profile::JsonGetInt(light, key); };
    // Each component is cut to 0..255 before it is shifted, so an out-of-range number in the
    // profile cannot change another channel or the alpha.
    const win::DWORD color = 0xFF000000u | (member("Red") & 0xFF) << 16 |
                             (member("Green") & 0xFF) << 8 | (member("Blue") & 0xFF);
    if (auto* palette = dynamic_cast<dui::CColorPaletteUI*>(Find(u"default_light_Color_Pallet")))
        palette->SetSelectColor(color);
    SetSwatchColor(u"default_color_option_", m_nDefaultColorOptionSel, color);
    // Profiles hold levels and sliders hold positions: brightness level 2 is put at 22. A level
    // outside the known ones lands on the lowest position, 7 for brightness and 9 for speed.
    SetSliderValue(u"default_light_slider", BrightnessPosition(member("Light")));
    SetSliderValue(u"default_speed_slider", SpeedPosition(member("Speed")));
    m_bSilent = false;
    SetSelected(u"default_7Color", member("MultiColor") != 0, true);
    SetComboSel(u"default_light_fx_combo", member("Direction") != 0 ? 1 : 0);

    dui::CListUI* list = EffectList();
    if (list == nullptr)
        return;
    list->RemoveAll();
    m_nNextRowNumber = 0;
    const profile::CJsonFile file;
    const Json::Value names =
        file.ReadJson((GetDefaultDataFolder() + u"velmo_default_light.json").view());
    // Element i of a list that holds one array per device; null when it is no array.
    auto deviceList = [&](const Json::Value& lists) -> const Json::Value& {
        const Json::Value& own =
            profile::JsonAt(lists, static_cast<Json::ArrayIndex>(m_nLightIndex));
        // Anything but an array becomes the shared null value, over which a loop runs zero times,
        // so the loops below need no check of their own. The reference points into the object
        // passed in, which therefore has to outlive the loop; `names` and `library` are locals for
        // that reason.
        return own.isArray() ? own : Json::Value::nullSingleton();
    };
    auto entries = [&](const char* key) -> const Json::Value& {
        return deviceList(profile::JsonMember(names, key));
    };
    auto text = [](const Json::Value& e) {
        return CDuiString::FromUtf8(TextMember(e, "LightName"));
    };
    auto visible = [](const Json::Value& e) { return profile::JsonGetBool(e, "visible"); };
    // This count is the border between the two kinds of row: with 10 default effects, rows 0..9
    // are defaults and row 10 is the user's first custom effect. OnEffectChosen and
    // SaveDeviceLighting both rely on it. Invisible effects get a row too, so positions match the
    // data's order.
    m_nDefaultLightCount = 0;
    for (const Json::Value& e : entries("DefaultLightName")) {
        AppendEffectRow(text(e), true, visible(e), CDuiString());
        ++m_nDefaultLightCount;
    }
    if (auto* zones = dynamic_cast<dui::IContainerUI*>(Find(u"area_light_name_list"))) {
        zones->RemoveAll();
        m_nAreaLightCount = 0;
        // The running index becomes the number in the row's name, and Notify hands that number to
        // ApplyAreaEffectCaps. It equals the row's position, which SaveZoneLighting writes as the
        // mode.
        for (const Json::Value& e : entries("AreaLightName"))
            AppendZoneRow(text(e), visible(e), m_nAreaLightCount++);
    }
    ApplyAreaEffectCaps(m_nDeviceType, -1);
    if (auto* modes = dynamic_cast<dui::CComboUI*>(Find(u"light_mode_combo"))) {
        modes->RemoveAll();
        for (const Json::Value& e : entries("CustomLightName")) {
            auto* item = new dui::CListLabelElementUI;
            item->SetFixedHeight(23);
            item->SetFixedWidth(180);
            item->SetResourceText(true);
            item->SetText(text(e));
            // A hidden mode is still added, so the combo's index stays the position in
            // "CustomLightName"; OnEffectChosen passes that index to ApplyCustomEffectCaps.
            item->SetVisible(visible(e));
            modes->Add(item);
        }
    }

    // The user's custom effects follow the default ones.
    const Json::Value library =
        file.ReadJson((ui::GetUserDataFolder() + u"velmo_light.config").view());
    m_vecLoadedGuids.clear();
    for (const Json::Value& e : deviceList(profile::JsonMember(library, "LightInfo"))) {
        if (!e.isObject())
            continue;
        // The row carries the whole effect as JSON text in its user data, and RowRecord parses it
        // back when the effect is needed. The name is shown as it stands, not looked up as a
        // language key.
        AppendEffectRow(text(e), false, true, CDuiString::FromUtf8(profile::StyledJsonText(e)));
        // One identifier for each custom row, in row order. SaveDeviceLighting compares this list
        // with the rows still present to find out which effects were deleted.
        m_vecLoadedGuids.push_back(TextMember(e, "Guid"));
    }
    Show(u"light_no_date", list->GetCount() == 0);

    // Notify ignores everything until this is set, so it has to come before the selection below,
    // whose notification opens the chosen effect through OnEffectChosen.
    m_bSetUp = true;
    const int select = member("SelectItem");
    // A saved position that no longer has a row, or a negative one, leaves every effect
    // unselected.
    if (select >= 0 && select < list->GetCount()) {
        if (dui::COptionUI* check = RowCheck(list->GetItemAt(select)))
            check->Selected(true, true);
        ApplyDefaultEffectCaps(m_nDeviceType, select);
    }
    // Cleared last, so nothing the selection above set off leaves the page marked as changed.
    m_bFramesDirty = false;
}

// Routes a message by its type and then by the sender's name. True means the page dealt with it;
// false leaves it to the caller. Messages without a sender, or arriving before SetupLightPage has
// finished its lists, are left alone.
bool CLightEditPage::Notify(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr || !m_bSetUp)
        return false;
    const CDuiString& type = msg.sType;
    const CDuiString name = msg.pSender->GetName();
    if (Is(type, u"click")) {
        if (Is(name, u"add_light_name")) {
            // The same edit serves for adding and renaming. This flag decides which of the two
            // happens when Return is pressed in it, so it has to be reset here in case a rename
            // was begun earlier.
            m_bRenamingLight = false;
            if (dui::CControlUI* edit = Find(u"light_name_edit")) {
                edit->SetText(u"");
                edit->SetVisible(true);
                edit->SetFocus();
            }
        } else if (Is(name, u"edit_light_name")) {
            BeginRenameLightEffect();
        } else if (Is(name, u"sub_light_name")) {
            DeleteLightEffect();
        } else if (Is(name, u"add_light_animation_btn")) {
            AddAnimationFrame();
        } else if (Is(name, u"sub_light_animation_btn")) {
            DeleteAnimationFrame();
        } else if (Is(name, u"clean_light_animation_btn")) {
            ClearAnimationFrames();
        } else if (Is(name, u"save_light_animation_btn")) {
            SaveLightEffect();
        } else if (Is(name, u"light_color_default_btn")) {
            ResetColorPresets();
        } else {
            return false;
        }
        return true;
    }
    if (Is(type, u"selectchanged")) {
        const auto* option = dynamic_cast<const dui::COptionUI*>(msg.pSender);
        const bool selected = option != nullptr && option->IsSelected();
        if (FamilyIndex(name, u"light_name_check_") >= 0) {
            if (selected) {
                const dui::CListUI* list = EffectList();
                // The sender is the option inside the row, so its parent is what the list knows.
                // The number in the name cannot be used as a position, because it may run ahead of
                // the position once rows were deleted. Without a list the -1 makes OnEffectChosen
                // return at once.
                OnEffectChosen(list != nullptr ? list->GetItemIndex(msg.pSender->GetParent()) : -1);
            }
        } else if (const int n = FamilyIndex(name, u"area_light_name_check_"); n >= 0) {
            if (selected)
                ApplyAreaEffectCaps(m_nDeviceType, n);
        } else if (const int c = FamilyIndex(name, u"color_option_"); c >= 0) {
            // Swatches are numbered 0..12. Only the option that becomes selected counts; a message
            // from one that is not selected is swallowed without effect.
            if (selected && c < 13) {
                m_nColorOptionSel = c;
                // The frame colour is set before the frame is updated, here and in the palette
                // branch below, so that the update finds the new colour rather than the previous
                // one.
                m_dwFrameColor = SwatchColor(u"color_option_", c);
                UpdateAnimationFrame();
                SaveColorPresets();
            }
        } else if (const int d = FamilyIndex(name, u"default_color_option_"); d >= 0) {
            if (selected && d < 13) {
                m_nDefaultColorOptionSel = d;
                SaveColorPresets();
            }
        } else if (const int a = FamilyIndex(name, u"area_color_option_"); a >= 0) {
            if (selected && a < 13) {
                m_nAreaColorOptionSel = a;
                SaveColorPresets();
            }
        } else if (Is(name, u"7color")) {
            // Not tied to being selected, unlike the swatches: switching multicolour off changes
            // the frame just as switching it on does.
            UpdateAnimationFrame();
        } else if (Is(name, u"light_select_option")) {
            if (selected) {
                SelectTab(u"device_funtion_select",
                          m_bWholeDevice ? kWholeLightingTab : kZoneLightingTab);
                if (dui::CControlUI* ok = Find(u"Okbtn"))
                    ok->SetToolTip(u"confirm_text");
            }
            return false;  // the window stops its key capture too
        } else {
            return false;
        }
        return true;
    }
    if (Is(type, u"itemselect")) {
        if (Is(name, u"light_mode_combo") || Is(name, u"light_fx_combo") ||
            Is(name, u"light_loop_combo"))
            UpdateAnimationFrame();
        else if (Is(name, u"light_animation_name"))
            ShowAnimationFrame();
        else
            return false;
        return true;
    }
    // Taken from any sender, without a look at its name.
    if (Is(type, u"itemeditreturn")) {
        UpdateAnimationFrame();
        return true;
    }
    if (Is(type, u"textchanged") && Is(name, u"light_action_time_edit")) {
        UpdateAnimationFrame();
        return true;
    }
    if (Is(type, u"killfocus")) {
        if (Is(name, u"light_name_edit")) {
            msg.pSender->SetVisible(false);
            return true;
        }
        if (Is(name, u"light_action_time_edit")) {
            // A time the frame refused shows the frame's time again.
            if (const dui::CListUI* frames = FrameList();
                frames != nullptr && frames->GetCurSel() >= 0) {
                // Needs a current frame with a readable record. Text such as "0", "-5" or an empty
                // edit parses below the minimum of 1 and is replaced by the record's "Time"; a
                // valid time is left as typed, since "textchanged" already passed it on.
                const Json::Value step = RowRecord(frames->GetItemAt(frames->GetCurSel()));
                if (step.isObject() &&
                    !IsValidFrameTime(ParseFrameTime(msg.pSender->GetText().view())))
                    msg.pSender->SetText(
                        dui::FormatString(u"%d", profile::JsonGetInt(step, "Time")));
            }
            return true;
        }
        return false;
    }
    if (Is(type, u"return") && Is(name, u"light_name_edit")) {
        // For a rename the row was remembered in m_nRenameRow, so the result does not depend on
        // which row is selected by now.
        if (m_bRenamingLight)
            RenameLightEffect(m_nRenameRow);
        else
            AddLightEffect();
        return true;
    }
    if (Is(type, u"colorchanged")) {
        const auto* palette = dynamic_cast<const dui::CColorPaletteUI*>(msg.pSender);
        if (palette == nullptr)
            return false;
        const win::DWORD color = palette->GetSelectColor();
        if (Is(name, u"light_Color_Pallet")) {
            OnPaletteChanged(u"7color", u"color_option_", m_nColorOptionSel, color);
            m_dwFrameColor = color;
            UpdateAnimationFrame();
        } else if (Is(name, u"default_light_Color_Pallet")) {
            OnPaletteChanged(u"default_7Color", u"default_color_option_", m_nDefaultColorOptionSel,
                             color);
        } else if (Is(name, u"area_light_Color_Pallet")) {
            OnPaletteChanged(u"area_7Color", u"area_color_option_", m_nAreaColorOptionSel, color);
        } else {
            return false;
        }
        SaveColorPresets();
        return true;
    }
    if (Is(type, u"valuechanged")) {
        auto* slider = dynamic_cast<dui::CSliderUI*>(msg.pSender);
        if (slider == nullptr)
            return false;
        const bool brightness = Is(name, u"light_slider") || Is(name, u"default_light_slider") ||
                                Is(name, u"area_light_slider");
        const bool speed = Is(name, u"speed_slider") || Is(name, u"default_speed_slider") ||
                           Is(name, u"area_speed_slider");
        if (!brightness && !speed)
            return false;
        // The slider has to rest on one of the fixed positions because the level lookups compare
        // exactly: a brightness of 16 snaps to 22 and is saved as level 2, whereas 16 itself would
        // be saved as level 0. Snapping a resting position returns it unchanged, so a further
        // message caused by this call would settle.
        slider->SetValue(brightness ? SnapBrightness(slider->GetValue())
                                    : SnapSpeed(slider->GetValue()));
        // Only the frame editor's sliders change a frame. Those of the default and zone pages are
        // read when the page is saved.
        if (Is(name, u"light_slider") || Is(name, u"speed_slider"))
            UpdateAnimationFrame();
        return true;
    }
    return false;
}

// Switches the editor to the row's kind. ConfirmLeaveEffect has to run first, while m_OpenEffect
// and the controls still belong to the effect being left. A default row then clears m_OpenEffect,
// as it has no frames to edit; a custom row shows the editor page before its effect is opened.
void CLightEditPage::OnEffectChosen(int row) {
    if (row < 0)
        return;
    ConfirmLeaveEffect();
    if (row < m_nDefaultLightCount) {
        m_OpenEffect = Json::Value();
        SelectTab(u"light_animation_layout", kDefaultEffectPage);
        ApplyDefaultEffectCaps(m_nDeviceType, row);
        return;
    }
    SelectTab(u"light_animation_layout", kCustomEditorPage);
    ApplyCustomEffectCaps(m_nDeviceType, ComboSel(u"light_mode_combo"));
    OpenLightEffect();
}

// The effect being edited is settled first, because SaveDeviceLighting takes the custom effects
// from the rows' records.
void CLightEditPage::Save() {
    ConfirmLeaveEffect();
    if (m_bWholeDevice)
        SaveDeviceLighting();
    else
        SaveZoneLighting();
}

// Collects the selection and the custom effects from the rows, then writes in two stages: first
// the library with the references to it, then this device's node in the profile. An unknown device
// index or a missing list ends it before anything is written.
void CLightEditPage::SaveDeviceLighting() {
    const dui::CListUI* list = EffectList();
    if (list == nullptr || m_nLightIndex < 0 || m_nLightIndex >= profile::kProfileDeviceCount)
        return;
    Json::Value light(Json::objectValue);
    Json::Value customs(Json::arrayValue);
    std::vector<std::string> kept;
    for (int i = 0; i < list->GetCount(); ++i) {
        dui::CControlUI* row = list->GetItemAt(i);
        const dui::COptionUI* check = RowCheck(row);
        const bool chosen = check != nullptr && check->IsSelected();
        if (i < m_nDefaultLightCount) {
            if (chosen)
                light["SelectItem"] = i;
            continue;
        }
        // A row without a readable record is left out instead of ending the list, so the
        // effects after it are kept.
        const Json::Value record = RowRecord(row);
        if (!record.isObject())
            continue;
        // The position is counted over the records kept so far, not over the rows, and is taken
        // before the append: with 10 default effects and two customs already kept, this one
        // becomes 12. Skipped rows therefore leave no gap between the saved number and the
        // library's position.
        if (chosen)
            light["SelectItem"] = m_nDefaultLightCount + static_cast<int>(customs.size());
        kept.push_back(TextMember(record, "Guid"));
        customs.append(record);
    }
    // This option overrides the selected swatch with its fixed colour, stored as 0, 255, 100.
    const bool blue = IsSelected(u"default_color_option_6_blue");
    const win::DWORD color =
        blue ? kSixBlueColor : SwatchColor(u"default_color_option_", m_nDefaultColorOptionSel);
    light["Light"] = BrightnessLevel(SliderValue(u"default_light_slider"));
    light["Speed"] = SpeedLevel(SliderValue(u"default_speed_slider"));
    light["MultiColor"] = IsSelected(u"default_7Color");
    // Both index 0 and the -1 of a missing combo or an empty selection count as false.
    light["Direction"] = ComboSel(u"default_light_fx_combo") > 0;
    SetColorFields(light, color, "Red", "Green", "Blue");

    const profile::CJsonFile file;
    const CDuiString folder = ui::GetUserDataFolder();
    const CDuiString libraryPath = folder + u"velmo_light.config";
    // A list of another type than the format's (an object for "LightInfo", say) holds nothing
    // of this device's and is replaced.
    Json::Value library = file.ReadJsonForUpdate(libraryPath.view());
    // Only this device's element is replaced; the lists of the other devices are written back as
    // they were read.
    profile::JsonMutableAt(profile::JsonMutableMember(library, "LightInfo"),
                           static_cast<Json::ArrayIndex>(m_nLightIndex)) = customs;

    // Effects the user deleted renumber the references of every game mode's profile to the
    // effects after them, as the library's positions move.
    std::vector<int> deleted;
    // Collects the loaded positions whose identifier has no row any more: loaded A, B, C with A
    // and C kept gives 1. Effects added since loading are not in the loaded list and so are never
    // taken for deleted.
    for (int k = 0; k < static_cast<int>(m_vecLoadedGuids.size()); ++k) {
        if (std::find(kept.begin(), kept.end(), m_vecLoadedGuids[static_cast<std::size_t>(k)]) ==
            kept.end())
            deleted.push_back(k);
    }
    // The library and the references of every profile change as one update.
    if (profile::ReplaceLightLibrary(file, folder.view(), libraryPath.view(), library,
                                     m_nLightIndex, m_nDefaultLightCount, deleted) >= 0)
        m_vecLoadedGuids = kept;

    // The profile as it stands now: the key page may have written it in the same OK.
    Json::Value document = file.ReadJsonForUpdate(m_strProfilePath.view());
    if (!document.isObject())
        return;
    Json::Value* node = profile::MutableProfileDeviceNode(document, m_nLightIndex);
    if (node == nullptr)
        return;
    profile::JsonMutableMember(*node, "LightInfo") = light;
    // Assigning by index turns the null value into an array of nulls, one for each zone of the
    // mask, which drops the zones' own settings in favour of the whole-device lighting. With an
    // empty mask the value stays null.
    Json::Value zones(Json::nullValue);
    for (std::size_t j = 0; j < m_ZoneMask.size(); ++j)
        zones[static_cast<Json::ArrayIndex>(j)] = Json::Value();
    profile::JsonMutableMember(*node, "LightList") = zones;
    file.WriteJson(m_strProfilePath.view(), document);
}

// Builds one entry from the zone page's controls and stores it for each marked zone. Nothing is
// written when no effect is selected, so the zones then keep what they have.
void CLightEditPage::SaveZoneLighting() {
    const auto* zones = dynamic_cast<const dui::IContainerUI*>(Find(u"area_light_name_list"));
    if (zones == nullptr)
        return;
    int chosen = -1;
    for (int i = 0; i < zones->GetCount(); ++i) {
        if (const dui::COptionUI* check = RowCheck(zones->GetItemAt(i));
            check != nullptr && check->IsSelected())
            chosen = i;
    }
    if (chosen < 0)
        return;
    Json::Value zone(Json::objectValue);
    SetColorFields(zone, SwatchColor(u"area_color_option_", m_nAreaColorOptionSel), "red", "green",
                   "blue");
    // The mode is simply the row's position in the zone list, which is why hidden rows must stay
    // in that list.
    zone["LEDREGMode"] = chosen;
    zone["LEDDirection"] = false;
    zone["LEDMultiColor"] = IsSelected(u"area_7Color");
    zone["LEDSpeed"] = SpeedLevel(SliderValue(u"area_speed_slider"));
    zone["LEDBrightness"] = BrightnessLevel(SliderValue(u"area_light_slider"));

    const profile::CJsonFile file;
    Json::Value document = file.ReadJsonForUpdate(m_strProfilePath.view());
    if (!document.isObject())
        return;
    Json::Value* node = profile::MutableProfileDeviceNode(document, m_nLightIndex);
    if (node == nullptr)
        return;
    Json::Value& list = profile::JsonMutableMember(*node, "LightList");
    // A whole-device save with an empty mask leaves null here, and another type could not be
    // indexed by zone. An existing array is kept for the sake of the zones not being edited.
    if (!list.isArray())
        list = Json::Value(Json::arrayValue);
    for (std::size_t j = 0; j < m_ZoneMask.size(); ++j) {
        // Only zones marked exactly 1 take the entry: a mask of 1, 0, 1 writes elements 0 and 2
        // and leaves element 1 as it was.
        if (m_ZoneMask[j] == 1)
            profile::JsonMutableAt(list, static_cast<Json::ArrayIndex>(j)) = zone;
    }
    file.WriteJson(m_strProfilePath.view(), document);
}

// Rows and controls.

dui::CListUI* CLightEditPage::EffectList() const {
    return dynamic_cast<dui::CListUI*>(Find(u"light_name_list"));
}

dui::CListUI* CLightEditPage::FrameList() const {
    return dynamic_cast<dui::CListUI*>(Find(u"light_animation_name"));
}

// Relies on the option being the row's first child, as AppendEffectRow and AppendZoneRow add it. A
// null row, an empty one or another kind of control gives null, so callers have to check.
dui::COptionUI* CLightEditPage::RowCheck(dui::CControlUI* row) {
    auto* container = dynamic_cast<dui::CContainerUI*>(row);
    return container != nullptr && container->GetCount() > 0
               ? dynamic_cast<dui::COptionUI*>(container->GetItemAt(0))
               : nullptr;
}

int CLightEditPage::SelectedEffectRow() const {
    const dui::CListUI* list = EffectList();
    if (list == nullptr)
        return -1;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (const dui::COptionUI* check = RowCheck(list->GetItemAt(i));
            check != nullptr && check->IsSelected())
            return i;
    }
    return -1;
}

// `row` is optional and receives -1 when no effect is selected. A default row carries no data, so
// it yields a null record although its position is valid.
Json::Value CLightEditPage::SelectedEffectRecord(int* row) const {
    const int selected = SelectedEffectRow();
    if (row != nullptr)
        *row = selected;
    const dui::CListUI* list = EffectList();
    return list != nullptr && selected >= 0 ? RowRecord(list->GetItemAt(selected)) : Json::Value();
}

// Returns either an object or null, never another JSON type: empty data, text that does not parse
// and text holding an array or a number all end as null. Callers need only test isObject(). The
// result is a copy, so changing it does not change the row.
Json::Value CLightEditPage::RowRecord(const dui::CControlUI* row) {
    if (row == nullptr)
        return Json::Value();
    const CDuiString data = row->GetUserData();
    Json::Value record;
    if (data.IsEmpty() || !profile::ParseJsonText(data.ToUtf8(), record) || !record.isObject())
        return Json::Value();
    return record;
}

dui::CControlUI* CLightEditPage::AppendEffectRow(const CDuiString& text, bool languageKey,
                                                 bool visible, const CDuiString& data) {
    dui::CListUI* list = EffectList();
    if (list == nullptr)
        return nullptr;
    auto* row = new dui::CListContainerElementUI;
    row->SetChildVAlign(win::DT_VCENTER);
    row->SetFixedHeight(30);
    auto* check = new dui::COptionUI;
    // Numbers stay unique after deletions; handlers find rows by position, not by number.
    const int number = std::max(m_nNextRowNumber, list->GetCount());
    m_nNextRowNumber = number + 1;
    check->SetName(dui::FormatString(u"light_name_check_%d", number));
    check->ApplyAttributeList(m_pm.GetStyle(u"checkBox3_style"));
    check->SetAttribute(u"align", u"left");
    check->SetGroup(u"light_name_group");
    check->SetResourceText(languageKey);
    check->SetText(text);
    check->SetTextColor(0xFFFFFFFF);
    row->Add(check);
    row->SetVisible(visible);
    row->SetUserData(data);
    list->Add(row);
    return row;
}

// Unlike effect rows, zone rows are numbered by the caller from 0 after the list was emptied, so
// here the number in the name and the position agree.
void CLightEditPage::AppendZoneRow(const CDuiString& text, bool visible, int index) {
    auto* list = dynamic_cast<dui::IContainerUI*>(Find(u"area_light_name_list"));
    if (list == nullptr)
        return;
    auto* row = new dui::CListContainerElementUI;
    row->SetChildVAlign(win::DT_VCENTER);
    row->SetFixedHeight(30);
    auto* check = new dui::COptionUI;
    check->SetName(dui::FormatString(u"area_light_name_check_%d", index));
    check->ApplyAttributeList(m_pm.GetStyle(u"checkBox4_style"));
    check->SetAttribute(u"align", u"left");
    check->SetGroup(u"area_light_name_group");
    check->SetResourceText(true);
    check->SetText(text);
    check->SetTextColor(0xFFFFFFFF);
    row->Add(check);
    row->SetVisible(visible);
    list->Add(row);
}

void CLightEditPage::Show(LPCTSTR name, bool visible) {
    if (dui::CControlUI* control = Find(name))
        control->SetVisible(visible);
}

void CLightEditPage::Enable(LPCTSTR name, bool enabled) {
    if (dui::CControlUI* control = Find(name))
        control->SetEnabled(enabled);
}

// A missing control, or one that is no option, reads as not selected; the saves then store false
// for it.
bool CLightEditPage::IsSelected(LPCTSTR name) const {
    const auto* option = dynamic_cast<const dui::COptionUI*>(Find(name));
    return option != nullptr && option->IsSelected();
}

void CLightEditPage::SetSelected(LPCTSTR name, bool selected, bool notify) {
    if (auto* option = dynamic_cast<dui::COptionUI*>(Find(name)))
        option->Selected(selected, notify);
}

// A missing slider gives 0, which the level lookups turn into level 0.
int CLightEditPage::SliderValue(LPCTSTR name) const {
    const auto* slider = dynamic_cast<const dui::CSliderUI*>(Find(name));
    return slider != nullptr ? slider->GetValue() : 0;
}

void CLightEditPage::SetSliderValue(LPCTSTR name, int value) {
    if (auto* slider = dynamic_cast<dui::CSliderUI*>(Find(name)))
        slider->SetValue(value);
}

// Gives -1 for a missing combo, the same as for one without a selection, so callers have to allow
// for a negative index.
int CLightEditPage::ComboSel(LPCTSTR name) const {
    const auto* combo = dynamic_cast<const dui::CComboUI*>(Find(name));
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void CLightEditPage::SetComboSel(LPCTSTR name, int index) {
    if (auto* combo = dynamic_cast<dui::CComboUI*>(Find(name)))
        combo->SelectItem(index, false, false);
}

void CLightEditPage::SelectTab(LPCTSTR name, int page) {
    if (auto* tab = dynamic_cast<dui::CTabLayoutUI*>(Find(name)))
        tab->SelectItem(page);
}

void CLightEditPage::ApplyStates(const std::vector<LightControlState>& states) {
    for (const LightControlState& state : states)
        Enable(state.name, state.enabled);
}

}  // namespace editor
