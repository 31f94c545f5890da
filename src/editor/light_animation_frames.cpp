// The frame editor: one row per animation frame of the open effect, the controls that edit the
// current frame, and the effect's ".light" file.
#include "editor/light_page.h"

#include "editor/light_frame_values.h"
#include "editor/light_levels.h"
#include "platform/dui/button.h"
#include "platform/dui/controls/color_palette.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/label.h"
#include "platform/dui/option.h"
#include "profile/json_file.h"
#include "profile/json_styled_text.h"
#include "profile/json_value_access.h"

namespace editor {
namespace {

// The repeat counts of the loop list sit in its edit items.
template <typename F>
void ForEachEditItem(dui::CComboUI* combo, F&& f) {
    // A failed lookup or cast arrives here as null, so callers pass the result of dynamic_cast
    // without checking it.
    if (combo == nullptr)
        return;
    for (int i = 0; i < combo->GetCount(); ++i) {
        // Items are told apart by class name: one whose class contains "EditUI" is handed to f,
        // plain items are skipped. f runs once for each match, so a caller that stores a value
        // keeps the one from the last edit.
        dui::CControlUI* item = combo->GetItemAt(i);
        if (item != nullptr &&
            std::u16string_view(item->GetClass()).find(u"EditUI") != std::u16string_view::npos)
            f(item);
    }
}

}  // namespace

// The text comes from the mode list itself, so row labels and list cannot disagree. A negative
// mode, one past the list's end or a missing list gives an empty string.
CDuiString CLightEditPage::ModeText(int mode) const {
    const auto* modes = dynamic_cast<const dui::CComboUI*>(Find(u"light_mode_combo"));
    if (modes == nullptr || mode < 0 || mode >= modes->GetCount())
        return CDuiString();
    return modes->GetItemAt(mode)->GetText();
}

// Relies on the child order AppendFrameRow builds: child 0 is the swatch, child 1 the label. A row
// with fewer than two children is left as it is.
void CLightEditPage::PaintFrameRow(dui::CControlUI* row, const Json::Value& step) {
    auto* container = dynamic_cast<dui::CContainerUI*>(row);
    if (container == nullptr || container->GetCount() < 2)
        return;
    dui::CControlUI* swatch = container->GetItemAt(0);
    // A multicolour frame shows a picture instead of one colour. The picture's name is read from
    // the swatch's user data, so clearing the image in the other branch does not lose it and the
    // frame can be switched back later.
    if (profile::JsonGetBool(step, "LEDMultiColor")) {
        swatch->SetBkColor(0);
        swatch->SetBkImage(swatch->GetUserData());
    } else {
        swatch->SetBkColor(StepColor(step));
        swatch->SetBkImage(u"");
    }
    container->GetItemAt(1)->SetText(ModeText(profile::JsonGetInt(step, "LEDREGMode")));
}

// Builds the row by hand: swatch first, then label, then the step as JSON text. The loaded flag
// changes just the row's name and the label's style; the stored data is the same either way.
void CLightEditPage::AppendFrameRow(const Json::Value& step, bool loaded) {
    dui::CListUI* frames = FrameList();
    if (frames == nullptr)
        return;
    auto* row = new dui::CListContainerElementUI;
    if (loaded)
        row->SetName(u"light_action");
    row->SetChildVAlign(win::DT_VCENTER);
    row->SetFixedHeight(30);
    auto* swatch = new dui::CButtonUI;
    swatch->ApplyAttributeList(m_pm.GetStyle(u"animaction_color_style"));
    auto* label = new dui::CLabelUI;
    label->ApplyAttributeList(
        m_pm.GetStyle(loaded ? u"animaction_name_style" : u"animaction_label_text_style"));
    label->SetResourceText(true);
    row->Add(swatch);
    row->Add(label);
    // The row is the frame's storage: showing, updating and saving a frame all start from this
    // text, so a change that skips it is lost.
    row->SetUserData(CDuiString::FromUtf8(profile::StyledJsonText(step)));
    frames->Add(row);
    // Painting comes last because PaintFrameRow ignores a row whose two children are not in place
    // yet.
    PaintFrameRow(row, step);
}

void CLightEditPage::ResetFrameControls() {
    // While this flag is set UpdateAnimationFrame returns at once. Without it, a control change
    // reported during the reset could write these defaults into the frame that is still selected.
    m_bSilent = true;
    // Set apart from the palette because UpdateAnimationFrame takes the colour from this field,
    // not from the control.
    m_dwFrameColor = kDefaultFrameColor;
    if (auto* palette = dynamic_cast<dui::CColorPaletteUI*>(Find(u"light_Color_Pallet")))
        palette->SetSelectColor(kDefaultFrameColor);
    SetComboSel(u"light_mode_combo", 0);
    SetComboSel(u"light_loop_combo", 0);
    ForEachEditItem(dynamic_cast<dui::CComboUI*>(Find(u"light_loop_combo")),
                    [](dui::CControlUI* edit) { edit->SetText(u"1"); });
    SetComboSel(u"light_fx_combo", 0);
    SetSelected(u"7color", true, false);
    SetSliderValue(u"light_slider", 29);
    SetSliderValue(u"speed_slider", 29);
    if (dui::CControlUI* time = Find(u"light_action_time_edit"))
        time->SetText(u"5000");
    m_bSilent = false;
}

// The controls are reset before the new row is selected, so they show default values by the time
// the row becomes the current frame.
void CLightEditPage::AddAnimationFrame() {
    dui::CListUI* frames = FrameList();
    if (frames == nullptr)
        return;
    AppendFrameRow(DefaultFrameStep(), false);
    ResetFrameControls();
    m_bSilent = true;
    // The new row is the last one: with three frames before, the count is now 4 and index 3 is
    // selected.
    frames->SelectItem(frames->GetCount() - 1, false, false);
    m_bSilent = false;
    m_bFramesDirty = true;
}

// Just the row goes; the effect's file keeps the frame until the next save, which is what the
// dirty flag records.
void CLightEditPage::DeleteAnimationFrame() {
    dui::CListUI* frames = FrameList();
    if (frames == nullptr || frames->GetCurSel() < 0)
        return;
    frames->RemoveAt(frames->GetCurSel());
    m_bFramesDirty = true;
}

void CLightEditPage::ClearAnimationFrames() {
    dui::CListUI* frames = FrameList();
    // Clearing an empty list returns before the dirty flag is set, so it does not lead to a
    // question about unsaved frames.
    if (frames == nullptr || frames->GetCount() == 0)
        return;
    frames->RemoveAll();
    m_bFramesDirty = true;
}

// The counterpart of UpdateAnimationFrame: it takes the selected row's step apart and spreads it
// over the controls. A row without a readable object leaves the controls untouched.
void CLightEditPage::ShowAnimationFrame() {
    const dui::CListUI* frames = FrameList();
    if (frames == nullptr || frames->GetCurSel() < 0)
        return;
    const Json::Value step = RowRecord(frames->GetItemAt(frames->GetCurSel()));
    if (!step.isObject())
        return;
    const int mode = profile::JsonGetInt(step, "LEDREGMode");
    ApplyCustomEffectCaps(m_nDeviceType, mode);
    // Filling the controls must not count as editing. Otherwise an update halfway through would
    // store a mix of this frame's values and the previous one's.
    m_bSilent = true;
    if (auto* palette = dynamic_cast<dui::CColorPaletteUI*>(Find(u"light_Color_Pallet"))) {
        palette->SetSelectColor(StepColor(step));
        // Read back from the palette instead of copied from the step, so the next update stores
        // the colour the control really holds.
        m_dwFrameColor = palette->GetSelectColor();
    } else {
        m_dwFrameColor = StepColor(step);
    }
    SetComboSel(u"light_mode_combo", mode);
    SetComboSel(u"light_loop_combo", profile::JsonGetInt(step, "Cyle"));
    const int repeat = profile::JsonGetInt(step, "CyleTime");
    ForEachEditItem(
        dynamic_cast<dui::CComboUI*>(Find(u"light_loop_combo")),
        [&](dui::CControlUI* edit) { edit->SetText(dui::FormatString(u"%d", repeat)); });
    // Any non-zero direction selects item 1. UpdateAnimationFrame turns it back with "> 0", so
    // item 0 and no selection both count as false.
    SetComboSel(u"light_fx_combo", profile::JsonGetInt(step, "LEDDirection") != 0 ? 1 : 0);
    SetSelected(u"7color", profile::JsonGetInt(step, "LEDMultiColor") != 0, false);
    if (dui::CControlUI* time = Find(u"light_action_time_edit"))
        time->SetText(dui::FormatString(u"%d", profile::JsonGetInt(step, "Time")));
    // Steps hold brightness and speed as levels while the sliders work in positions, hence the
    // conversion in both lines.
    SetSliderValue(u"light_slider", BrightnessPosition(profile::JsonGetInt(step, "LEDBrightness")));
    SetSliderValue(u"speed_slider", SpeedPosition(profile::JsonGetInt(step, "LEDSpeed")));
    m_bSilent = false;
}

// Rebuilds the whole step from the controls on each call instead of patching one member, then
// repaints the row and replaces its stored text.
void CLightEditPage::UpdateAnimationFrame() {
    if (m_bSilent)
        return;
    dui::CListUI* frames = FrameList();
    if (frames == nullptr || frames->GetCurSel() < 0)
        return;
    dui::CControlUI* row = frames->GetItemAt(frames->GetCurSel());
    // The old step is needed twice below: as the source of a usable time and to tell whether
    // anything changed.
    const Json::Value before = RowRecord(row);
    FrameControls c;
    c.mode = ComboSel(u"light_mode_combo");
    ApplyCustomEffectCaps(m_nDeviceType, c.mode);
    c.color = m_dwFrameColor;
    c.loop = ComboSel(u"light_loop_combo");
    ForEachEditItem(dynamic_cast<dui::CComboUI*>(Find(u"light_loop_combo")),
                    [&](dui::CControlUI* edit) {
                        const RepeatCount repeat = ParseRepeatCount(edit->GetText().view());
                        // A corrected count is written back, so the edit shows the number that is
                        // stored.
                        if (repeat.corrected)
                            edit->SetText(dui::FormatString(u"%d", repeat.value));
                        c.repeat = repeat.value;
                    });
    const dui::CControlUI* time = Find(u"light_action_time_edit");
    // A missing edit gives 0, which the check below rejects. If the row held 800 before, 800 is
    // kept; without a valid old time the default of FrameControls is used.
    c.time = time != nullptr ? ParseFrameTime(time->GetText().view()) : 0;
    // A frame never lasts less than a millisecond: the frame keeps the time it had.
    if (!IsValidFrameTime(c.time))
        c.time = before.isObject() && IsValidFrameTime(profile::JsonGetInt(before, "Time"))
                     ? profile::JsonGetInt(before, "Time")
                     : FrameControls{}.time;
    c.brightnessPosition = SliderValue(u"light_slider");
    c.speedPosition = SliderValue(u"speed_slider");
    c.direction = ComboSel(u"light_fx_combo") > 0;
    c.multiColor = IsSelected(u"7color");
    const Json::Value step = FrameStep(c);
    PaintFrameRow(row, step);
    row->SetUserData(CDuiString::FromUtf8(profile::StyledJsonText(step)));
    // Compared by content, so an update that yields the same step does not mark the effect as
    // changed.
    if (step != before)
        m_bFramesDirty = true;
}

// Writes the rows under the name and identifier of the selected effect; without a readable record
// nothing is written.
void CLightEditPage::SaveLightEffect() {
    const Json::Value record = SelectedEffectRecord();
    if (!record.isObject())
        return;
    WriteLightEffectFile(EffectFilePath(record), record);
}

void CLightEditPage::WriteLightEffectFile(const CDuiString& path, const Json::Value& record) {
    // EffectFilePath answers with an empty path when the identifier cannot name a file.
    if (path.IsEmpty())
        return;
    Json::Value document(Json::objectValue);
    document["LightName"] = profile::JsonMember(record, "LightName");
    document["Guid"] = profile::JsonMember(record, "Guid");
    if (const dui::CListUI* frames = FrameList()) {
        Json::Value steps(Json::arrayValue);
        for (int j = 0; j < frames->GetCount(); ++j) {
            // A frame without readable data is left out: the players would read it as a null
            // step.
            const Json::Value step = RowRecord(frames->GetItemAt(j));
            if (step.isObject())
                steps.append(step);
        }
        // Without frames the member is left out altogether; LoadAnimationFrames takes a missing
        // list as no frames.
        if (!steps.empty())
            document["LEDEffectList"] = steps;
    }
    // The flag is cleared just on result 0, so after a failed write the frames still count as
    // unsaved.
    if (profile::CJsonFile().WriteJson(path.view(), document) == 0)
        m_bFramesDirty = false;
}

// Rows and dirty flag are reset before the file is read, so a missing or unreadable file leaves an
// empty, unchanged list. The result is true on every path.
bool CLightEditPage::LoadAnimationFrames(const CDuiString& path) {
    dui::CListUI* frames = FrameList();
    if (frames == nullptr)
        return true;
    frames->RemoveAll();
    m_bFramesDirty = false;
    if (path.IsEmpty())
        return true;
    const Json::Value document = profile::CJsonFile().ReadJson(path.view());
    const Json::Value& steps = profile::JsonMember(document, "LEDEffectList");
    if (!steps.isArray())
        return true;
    for (const Json::Value& step : steps) {
        // Entries that are not objects get no row, so the next save drops them from the file.
        if (step.isObject())
            AppendFrameRow(step, true);
    }
    return true;
}

}  // namespace editor
