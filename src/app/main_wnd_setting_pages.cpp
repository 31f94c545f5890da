// The built-in devices' setting tabs: filled from the profile file of the game mode whose slot
// the devices' records go to, shown in the controls, saved back. Interface thread.
#include <algorithm>
#include <string>

#include "app/control_names.h"
#include "app/data/data_folders.h"
#include "app/main_wnd.h"
#include "app/profile_nodes.h"
#include "lighting/light_settings.h"
#include "pages/desktop_input_units.h"
#include "platform/dui/controls/edit.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/option.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "profile/data_files.h"
#include "profile/json_value_access.h"
#include "profile/key_code.h"
#include "profile/profile_node_defaults.h"
#include "profile/record_json.h"
#include "ui/user_data_folder.h"

namespace app {

namespace {

constexpr win::DWORD kActiveStageColor = 0xFF99FF00;
constexpr win::DWORD kStageColor = 0xFF00AEC7;

// Keeps only the low eight bits and does not clamp: a stored 256 becomes 0 and -1 becomes 255. A
// value with a narrower range has to be held to it by the caller.
win::BYTE LowByte(const Json::Value& object, const char* key) {
    return static_cast<win::BYTE>(profile::JsonGetInt(object, key) & 0xFF);
}

// "KeyList"[i]."Assignment" of the first keys; a missing one reads as 0.
template <std::size_t N>
void ReadAssignments(const Json::Value& node, std::array<win::DWORD, N>& out) {
    const Json::Value& keys = profile::JsonMember(node, "KeyList");
    // The size of the array, not the length of the list, decides how many keys are read. Surplus
    // list entries are ignored, and each element of the array is overwritten, so no code of an
    // earlier profile survives.
    for (std::size_t i = 0; i < N; ++i) {
        const profile::KeyAssignmentEntry key = profile::ReadKeyAssignment(
            profile::JsonAt(keys, static_cast<Json::ArrayIndex>(i)), static_cast<win::WORD>(i));
        out[i] = profile::MakeKeyCode(key.byType, key.byP1, key.byP2);
    }
}

}  // namespace

// Built anew from m_strProfileName on each call, so reads and writes follow whichever name is set
// at that moment. Nothing is put between folder and name.
dui::CDuiString CMainWnd::SettingPagesProfilePath() const {
    return ui::GetUserDataFolder() + m_strProfileName + u".json";
}

std::u16string CMainWnd::DefaultProfilePath() {
    return profile::DataFilePath(DefaultDataFolderOf(dui::CPaintManagerUI::GetInstancePath().str()),
                                 profile::kDefaultProfileFile);
}

// The result can still be null, which LoadSettingPages checks before it touches any control.
Json::Value CMainWnd::ReadCurrentProfile() const {
    return profile::ReadProfileWithDefaultNodes(m_JsonFile, SettingPagesProfilePath().view(),
                                                DefaultProfilePath());
}

// Returns an object in every case, so a caller can assign members to it directly: the user's
// profile if it holds an object, else the whole default profile, else an empty object. Nothing is
// written here.
Json::Value CMainWnd::SettingPagesDocumentForUpdate() const {
    Json::Value document = m_JsonFile.ReadJsonForUpdate(SettingPagesProfilePath().view());
    if (document.isObject())
        return document;
    document = m_JsonFile.ReadJson(DefaultProfilePath());
    return document.isObject() ? document : Json::Value(Json::objectValue);
}

// False means the change was not stored. The pages are then filled from the file again, so the
// controls do not go on showing a value that was never saved.
bool CMainWnd::KeepMouseChange() {
    if (StoreMouseSettings())
        return true;
    LoadSettingPages();
    return false;
}

// As for the mouse; the reload goes through LoadSettingPages, so the other devices' pages are
// filled again too.
bool CMainWnd::KeepKeyboardChange() {
    if (StoreKeyboardSettings())
        return true;
    LoadSettingPages();
    return false;
}

// The second argument of Selected suppresses the selection event; with it, filling a page would
// look like a click by the user. A name that finds no option is ignored.
void CMainWnd::SelectQuietly(const std::u16string& name, bool selected) {
    if (auto* option = dynamic_cast<dui::COptionUI*>(m_pm.FindControl(name.c_str())))
        option->Selected(selected, false);
}

void CMainWnd::EnableSettingTab(const char16_t* tab, bool enable) {
    if (dui::CControlUI* control = m_pm.FindControl(tab))
        control->SetEnabled(enable);
}

void CMainWnd::LoadSettingPages() {
    const Json::Value document = ReadCurrentProfile();
    // An unreadable profile leaves the tabs, the stored images and the controls as they were.
    if (document.isNull())
        return;
    // The references taken below point into `document`, which must stay alive until the last Load
    // call.
    const Json::Value& devices = profile::JsonMember(document, "Device");

    const bool keyboard = m_KeyboardChannel.IsConnected();
    EnableSettingTab(u"kb_tab", keyboard);
    if (keyboard) {
        // Load before Show: the Show step takes its values from the members that Load fills, not
        // from the JSON.
        LoadKeyboardSettings(profile::JsonAt(devices, kKeyboardDeviceNode));
        ShowKeyboardSettings();
    }
    // Either connection serves the one mouse page. A receiver counts as soon as it is connected;
    // whether its mouse is linked is not asked here.
    const bool mouse = m_MouseChannel.IsConnected() || m_ReceiverChannel.IsConnected();
    EnableSettingTab(u"ms_tab", mouse);
    if (mouse) {
        LoadMouseSettings(profile::JsonAt(devices, kMouseDeviceNode));
        ShowMouseSettings();
    }
    // The entries themselves come and go with their devices (the device list's own steps).
    EnableSettingTab(u"mp_tab", m_MousePadChannel.IsConnected());
    EnableSettingTab(u"hub_tab", m_HubChannel.IsConnected());
    // Loaded even with no headset connected; only the showing depends on the connection.
    LoadHeadsetSettings(profile::JsonAt(devices, kHeadsetDeviceNode));
    const bool headset = m_HeadsetChannel.IsConnected();
    EnableSettingTab(u"hd_tab", headset);
    if (headset)
        ShowHeadsetSettings();
}

// Places each setting at a fixed byte of the image: 19 to 21 hold flags as 0 or 1, 22 the polling
// rate, 23 the repeat and 24 its delay. ShowKeyboardSettings reads the same positions, so the two
// must change together.
void CMainWnd::LoadKeyboardSettings(const Json::Value& node) {
    const Json::Value& stages = profile::JsonMember(node, "SystemStages");
    m_kbSettingsImage[9] = 0;
    m_kbSettingsImage[19] = profile::JsonGetBool(stages, "WFlag") ? 1 : 0;
    m_kbSettingsImage[20] = profile::JsonGetBool(stages, "Key6Flag") ? 1 : 0;
    m_kbSettingsImage[21] = profile::JsonGetBool(stages, "WinFlag") ? 1 : 0;
    m_kbSettingsImage[22] = LowByte(stages, "PollingRate");
    m_kbSettingsImage[23] = LowByte(stages, "Repeat");
    m_kbSettingsImage[24] = LowByte(stages, "RepeatDelay");
    ReadAssignments(node, m_kbKeyAssignments);
    m_bKeyboardSettingsLoaded = true;
}

// Each step is 250 ms and the index starts at 0: index 0 gives "250ms", index 3 gives "1000ms".
std::u16string CMainWnd::RepeatDelayText(int index) const {
    const std::string ms = std::to_string((index + 1) * 250);
    return dui::CResourceManager::GetInstance()->GetText(u"Repeat_Delay_Time").str() +
           std::u16string(ms.begin(), ms.end()) + u"ms";
}

void CMainWnd::ShowKeyboardSettings() {
    const auto& image = m_kbSettingsImage;
    if (auto* slider = dynamic_cast<dui::CSliderUI*>(m_pm.FindControl(u"velmo_kb_repeat_slider")))
        slider->SetValue(image[23]);
    // A number with no matching option finds no control, and the earlier selection stays.
    SelectQuietly(Numbered(u"velmo_kb_repeat_delay_option_", image[24]), true);
    if (dui::CControlUI* label = m_pm.FindControl(u"repeat_delay_time_label"))
        label->SetText(RepeatDelayText(image[24]).c_str());
    // Showing the page also puts the repeat into effect, but only while a hardware game mode is
    // selected.
    if (IsHardwareGameModeSelected())
        ApplyKeyboardRepeat(image[23], image[24]);
    SelectQuietly(Numbered(u"velmo_kb_polling_rate_option_", image[22]), true);
    SelectQuietly(u"velmo_key6flag_option", image[20] != 0);
    SelectQuietly(u"velmo_wflag_option", image[19] != 0);
    SelectQuietly(u"velmo_winflag_option", image[21] != 0);
}

void CMainWnd::LoadMouseSettings(const Json::Value& node) {
    auto& image = m_msSettingsImage;
    const Json::Value& dpi = profile::JsonMember(node, "DPIStages");
    image[12] = LowByte(dpi, "StageActive");
    image[11] = LowByte(profile::JsonMember(node, "ReportStages"), "StageActive");
    const Json::Value& stageList = profile::JsonMember(dpi, "StageDPIs");
    const DpiRange range = kBuiltinDpiRange;
    for (Json::ArrayIndex i = 0; i < profile::kMouseDpiStageCount; ++i) {
        // Stage i lies i * kDPIStageBytes after the first one. Within it, byte 0 is the enable
        // flag and bytes 2 and 3 are the DPI, low byte first.
        win::BYTE* stage = image.data() + kFirstStageByte + i * profile::kDPIStageBytes;
        profile::StoreDPIStage(profile::ReadDPIStage(profile::JsonAt(stageList, i)), stage);
        // A stage outside the range (a shared profile, an older version) is held at its edge,
        // as the edit would have stored it.
        const int held = std::clamp(stage[2] | stage[3] << 8, static_cast<int>(range.min),
                                    static_cast<int>(range.max));
        // The held value is split again low byte first: 1600 is 0x0640, so byte 2 gets 0x40 and
        // byte 3 gets 0x06.
        stage[2] = static_cast<win::BYTE>(held);
        stage[3] = static_cast<win::BYTE>(held >> 8);
    }
    // The desktop's own units, each kept to what the desktop takes.
    const Json::Value& stages = profile::JsonMember(node, "SystemStages");
    // Clamped before the cast to a byte; the other way round, a negative speed would wrap to a
    // large one.
    m_nMouseSpeed =
        static_cast<win::BYTE>(std::clamp(profile::JsonGetInt(stages, "MouseSpeed"),
                                          pages::kMinPointerSpeed, pages::kMaxPointerSpeed));
    m_nPointerPrecision = profile::JsonGetBool(stages, "PointerPrecision") ? 1 : 0;
    // Same order here: 300 lines are held at 255, where a bare cast would give 44.
    m_nWheelLines = static_cast<win::BYTE>(
        std::clamp(profile::JsonGetInt(stages, "WheelScorlllinse"), 0, 0xFF));
    m_bScrollPage = profile::JsonGetInt(stages, "ScorllPage") != 0 ? 1 : 0;
    m_nDoubleClickTime =
        std::clamp(profile::JsonGetInt(stages, "DoubleClickTime"), 0, pages::kLongestDoubleClickMs);
    ReadAssignments(node, m_msKeyAssignments);
    m_bMouseSettingsLoaded = true;

    // The limits have to be on the sliders before ShowMouseSettings sets their values, because a
    // slider holds its value within its limits.
    for (int i = 0; i < profile::kMouseDpiStageCount; ++i) {
        if (auto* slider = dynamic_cast<dui::CSliderUI*>(
                m_pm.FindControl(Numbered(u"velmo_DPI_slider_", i).c_str()))) {
            slider->SetMinValue(range.min);
            slider->SetMaxValue(range.max);
        }
    }
}

void CMainWnd::ShowMouseSettings() {
    auto sliderAt = [&](const std::u16string& name) {
        return dynamic_cast<dui::CSliderUI*>(m_pm.FindControl(name.c_str()));
    };
    // The setting is converted to a position on the slider's own scale, so the slider's maximum
    // can change without touching this code.
    if (auto* slider = sliderAt(u"velmo_double_click_slider"))
        slider->SetValue(pages::DoubleClickTimePosition(m_nDoubleClickTime, slider->GetMaxValue()));
    SelectQuietly(Numbered(u"velmo_polling_rate_option_", m_msSettingsImage[11]), true);
    if (auto* slider = sliderAt(u"velmo_scroll_speed_slider"))
        slider->SetValue(pages::WheelLinesPosition(m_nWheelLines, slider->GetMaxValue()));
    SelectQuietly(u"velmo_scrolls_page_check", m_bScrollPage != 0);
    if (auto* slider = sliderAt(u"velmo_pointer_speed_slider"))
        slider->SetValue(pages::PointerSpeedPosition(m_nMouseSpeed, slider->GetMaxValue()));
    SelectQuietly(u"velmo_pointer_precision_check", m_nPointerPrecision != 0);

    if (IsHardwareGameModeSelected())
        ApplyMouseSystemSettings();

    const int active = m_msSettingsImage[12];
    for (int i = 0; i < profile::kMouseDpiStageCount; ++i) {
        // The stride must equal kDPIStageBytes, by which LoadMouseSettings lays the stages out.
        const win::BYTE* stage = m_msSettingsImage.data() + kFirstStageByte + i * 9;
        const bool on = stage[0] != 0;
        SelectQuietly(Numbered(u"velmo_DPI_enable_check_", i), on);
        if (dui::CControlUI* row = m_pm.FindControl(Numbered(u"velmo_DPI_layout_", i).c_str()))
            row->SetEnabled(on);
        if (dui::CControlUI* mark = m_pm.FindControl(Numbered(u"velmoms_DPIlank_", i).c_str())) {
            // The marks fill up to the active stage: with stage 2 active, marks 0, 1 and 2 are
            // coloured and the later ones are white.
            mark->SetChangerColor(i <= active ? 0x99FF00 : 0xFFFFFF);
            mark->SetChangerAlpha(255);
            mark->SetIsChangerColor(true);
        }
        auto* slider = sliderAt(Numbered(u"velmo_DPI_slider_", i));
        // Without a slider the edit is skipped as well, since its text comes from the slider.
        if (slider == nullptr)
            continue;
        // The active stage's slider stands out.
        const bool current = i == active;
        slider->SetForeColor(current ? kActiveStageColor : kStageColor);
        const char16_t* thumb =
            current ? u"common/slider_thumb_hot.png" : u"common/slider_thumb.png";
        // One image for all three states, so hovering or pressing does not hide which stage is
        // active.
        slider->SetThumbImage(thumb);
        slider->SetThumbHotImage(thumb);
        slider->SetThumbPushedImage(thumb);
        slider->SetValue(stage[2] | (stage[3] << 8));
        // Read back from the slider rather than from the stage bytes, so both controls show the
        // same number even if the slider held the value at a limit.
        if (dui::CControlUI* edit = m_pm.FindControl(Numbered(u"velmo_DPI_edit_", i).c_str()))
            edit->SetText(dui::FormatString(u"%d", slider->GetValue()));
    }
    m_LightEngine.m_Mouse.RequestRingReset();
}

}  // namespace app
