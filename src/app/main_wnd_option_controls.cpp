// The built-in devices' option controls, sliders and edits: each change goes to the profile file
// always, to the device while a game mode is active, and to the desktop's input settings only
// while a hardware game mode is selected. The profile comes first: a change it cannot hold (a
// full disk, a read-only file) reaches neither the device nor the desktop, and the controls go
// back to what the profile has.
#include <algorithm>
#include <string>

#include "app/control_names.h"
#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "app/profile_nodes.h"
#include "lighting/light_settings.h"
#include "pages/desktop_input_units.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/option.h"
#include "platform/win/message.h"
#include "profile/json_value_access.h"
#include "profile/record_json.h"
#include "profile/text_conversion.h"
#include "ui/user_data_folder.h"

namespace app {

namespace {

// Carries a change of an option, slider or edit to the places that need it. A handler finds the
// setting from the control's name, changes the record image or a member, and calls KeepMouseChange
// or KeepKeyboardChange; only if that succeeds does it go on to the device or to Windows. Handlers
// return true once the name is theirs, even when the value is refused. Device records are built on
// the interface thread and sent by the mouse or keyboard worker, and desktop settings go through
// QueueSystemInput.
constexpr win::UINT kMouseSettingsDelayMs = 10;
// The setting-changed code (1, 1): a DPI stage's value.
constexpr win::WPARAM kMouseDpiChanged = 1 << 16 | 1;

}  // namespace

// Runs the change on a worker so that a slow system call does not hold up the interface. The
// callable must capture values, as the callers here do, since the members may change before it
// runs.
void CMainWnd::QueueSystemInput(std::function<void()> change) {
    m_SystemInputWorker.Post([change = std::move(change)] {
        change();
        // An empty step, because there is no result to hand back; the upload jobs return one that
        // reports theirs.
        return pages::CInterfaceMailbox::Step();
    });
}

void CMainWnd::ApplyMouseSpeed(int speed) {
    // Clamped before narrowing: 300 becomes 255, where a bare cast to a byte would give 44.
    const auto value = static_cast<win::BYTE>(std::clamp(speed, 0, 0xFF));
    QueueSystemInput([value] { win::SetSystemMouseSpeed(value); });
}

void CMainWnd::ApplyKeyboardRepeat(int rate, int delay) {
    QueueSystemInput([rate, delay] {
        win::SetSystemKeyboardSpeed(static_cast<win::UINT>(rate));
        win::SetSystemKeyboardDelay(static_cast<win::UINT>(delay));
    });
}

// Pushes the four stored mouse settings to Windows as separate jobs. It reads the members only and
// writes no profile, so they must be up to date before the call.
void CMainWnd::ApplyMouseSystemSettings() {
    ApplyMouseSpeed(m_nMouseSpeed);
    QueueSystemInput(
        [precision = m_nPointerPrecision] { win::SetSystemPointerPrecision(precision); });
    ApplyWheelLines();
    // A negative time would turn into a huge number in the cast to unsigned, so it is raised to 0
    // first.
    QueueSystemInput([ms = std::max(m_nDoubleClickTime, 0)] {
        win::SetSystemDoubleClickTime(static_cast<win::UINT>(ms));
    });
}

void CMainWnd::ApplyWheelLines() {
    // Page scrolling is a special line count to Windows. m_nWheelLines is left alone, so the plain
    // count is still there when the flag goes off.
    const win::DWORD lines =
        m_bScrollPage != 0 ? win::WHEEL_PAGESCROLL : static_cast<win::DWORD>(m_nWheelLines);
    QueueSystemInput([lines] { win::SetSystemWheelLines(lines); });
}

// W1: the keyboard record into the active game mode's slot.
void CMainWnd::WriteKeyboardSettingsRecord() {
    if (!IsGameModeActive())
        return;
    const int slot = GetGameModeSlot();
    // The slot is judged against the number of hardware game modes; for a refused slot, nothing is
    // queued.
    if (pages::ClassifyUploadSlot(slot, m_nHardwareGmCount) == pages::UploadSlotKind::kRefused)
        return;
    // A copy: the light bytes put in below do not reach the image.
    profile::KeyboardSettingsRecord record = m_kbSettingsImage;
    const profile::LightInfoRecord light = lighting::LoadLightInfo(lighting::g_kbLightInfo);
    // Built only to get the light settings in the record's byte form; the other arguments are
    // fillers whose bytes are not used.
    const profile::KeyboardSettingsRecord built =
        profile::BuildKeyboardSettingsRecord(0, light, {}, false);
    // Copies eight bytes, 1 to 8, as the end is exclusive. The bytes after them stay as in the
    // image, among them 19 to 24, which the controls change.
    std::copy(built.begin() + 1, built.begin() + 9, record.begin() + 1);
    record[0] = 0;
    pages::ProfileUpload upload;
    upload.recordStride = profile::kKeyboardRecordStride;
    upload.slots.push_back({slot, std::nullopt, {record.begin(), record.end()}});
    // The upload is moved into the job, so the worker shares no data with later edits of the
    // image. The job uses this window, so the worker has to be stopped before the window object
    // goes.
    m_KeyboardWorker.Post([this, upload = std::move(upload)] {
        const pages::UploadResult result = pages::SendProfileUpload(m_KeyboardChannel, upload);
        return [this, result] { ReportUpload(result, 1); };
    });
}

// W2: the mouse record goes by timer, so a slider drag writes once it rests.
void CMainWnd::ScheduleMouseSettingsWrite() {
    // Setting the same timer again restarts its wait: changes at 0, 4 and 8 ms leave one timer,
    // due no sooner than about 18 ms.
    if (IsGameModeActive())
        win::SetTimer(m_hWnd, MOUSE_SETTINGS_TIMER_ID, kMouseSettingsDelayMs, nullptr);
}

void CMainWnd::WriteMouseSettingsRecord() {
    // A Windows timer repeats until it is killed. This stands before the early return, or a
    // refused slot would keep the timer firing.
    win::KillTimer(m_hWnd, MOUSE_SETTINGS_TIMER_ID);
    // Slot and channel are looked up when the timer fires, not when the change was made, so the
    // write goes to the game mode active by then.
    const int slot = GetGameModeSlot();
    device::CHidReportChannel* channel = BuiltinMouseChannel();
    if (channel == nullptr ||
        pages::ClassifyUploadSlot(slot, m_nHardwareGmCount) == pages::UploadSlotKind::kRefused)
        return;
    profile::MouseSettingsRecord record = m_msSettingsImage;
    const profile::LightInfoRecord light = lighting::LoadLightInfo(lighting::g_msLightInfo);
    const profile::MouseSettingsRecord built =
        profile::BuildMouseSettingsRecord(0, light, {}, {}, 0, {}, {});
    // As for the keyboard, only bytes 1 to 8 come from the built record; the polling rate and the
    // DPI stages come from the image.
    std::copy(built.begin() + 1, built.begin() + 9, record.begin() + 1);
    record[0] = 0;
    record[9] = 0;
    pages::ProfileUpload upload;
    upload.recordStride = profile::kMouseRecordStride;
    // The image holds what the tab changes; the rest of the record stays the device's.
    upload.carried = {profile::kMouseRecordTail};
    upload.slots.push_back({slot,
                            std::nullopt,
                            {record.begin(), record.begin() + profile::kBuiltinMouseRecordLength}});
    // The channel is captured as a bare pointer, so it must stay valid until the job has run.
    m_MouseWorker.Post([this, channel, upload = std::move(upload)] {
        const pages::UploadResult result = pages::SendProfileUpload(*channel, upload);
        return [this, result] { ReportUpload(result, 0); };
    });
    // The cover panel's summary shows the settings just written.
    if (m_bSpecialGmSelected != 0)
        ShowCoverInfo(Json::Value(), m_nCoverType);
}

// For callers that have no use for the result; a failed write is not reported from here.
void CMainWnd::SaveMouseSettings() {
    (void)StoreMouseSettings();
}

// Writes the mouse's light, DPI, polling rate and desktop settings to the profile from the image
// and the members. False means the file could not be written.
bool CMainWnd::StoreMouseSettings() {
    // Until the settings are loaded, the image and members do not hold the profile's values, and
    // saving would overwrite them. With nothing to save, nothing has failed, so the result is
    // true.
    if (!m_bMouseSettingsLoaded)
        return true;
    const dui::CDuiString path = SettingPagesProfilePath();
    Json::Value document = SettingPagesDocumentForUpdate();
    using profile::JsonMutableMember;
    // The mouse's settings are element 1 of "Device". This and the references below point into the
    // document, so it must not be replaced before it is written.
    Json::Value& node = profile::JsonMutableAt(JsonMutableMember(document, "Device"), 1);
    JsonMutableMember(node, "LightInfo") =
        profile::LightInfoToJson(lighting::LoadLightInfo(lighting::g_msLightInfo));
    Json::Value& dpi = JsonMutableMember(node, "DPIStages");
    // Byte 12 of the image is the active DPI stage; byte 11, stored next, is the polling rate
    // index that OnBuiltinSelectChanged sets.
    JsonMutableMember(dpi, "StageActive") = m_msSettingsImage[12];
    JsonMutableMember(JsonMutableMember(node, "ReportStages"), "StageActive") =
        m_msSettingsImage[11];
    Json::Value& stageList = JsonMutableMember(dpi, "StageDPIs");
    for (int i = 0; i < profile::kMouseDpiStageCount; ++i) {
        // Each stage takes nine bytes: on flag, XY byte, two bytes for X, two for Y, then red,
        // green and blue. Stage 2 thus starts 18 bytes after stage 0.
        const win::BYTE* b = m_msSettingsImage.data() + kFirstStageByte + i * 9;
        profile::DPIStageRecord stage;
        stage.byActive = b[0];
        stage.byXY = b[1];
        // The low byte comes first: 0x20 and 0x03 make 0x0320, a DPI of 800.
        stage.wDPIX = static_cast<win::WORD>(b[2] | (b[3] << 8));
        stage.wDPIY = static_cast<win::WORD>(b[4] | (b[5] << 8));
        stage.byRed = b[6];
        stage.byGreen = b[7];
        stage.byBlue = b[8];
        profile::StoreDPIStageMembers(stage,
                                      profile::JsonMutableAt(stageList, static_cast<unsigned>(i)));
    }
    // The member names are the file's format. A changed letter would add a new member and leave
    // the existing one with its old value.
    Json::Value& system = JsonMutableMember(node, "SystemStages");
    JsonMutableMember(system, "MouseSpeed") = m_nMouseSpeed;
    JsonMutableMember(system, "PointerPrecision") = m_nPointerPrecision;
    JsonMutableMember(system, "WheelScorlllinse") = m_nWheelLines;
    JsonMutableMember(system, "ScorllPage") = m_bScrollPage != 0;
    JsonMutableMember(system, "DoubleClickTime") = m_nDoubleClickTime;
    return m_JsonFile.WriteJson(path.view(), document) == 0;
}

// The headset's handler gets the first look. False means that the control belongs to neither, so
// the caller may go on looking.
bool CMainWnd::OnBuiltinSelectChanged(dui::CControlUI* sender) {
    if (OnHeadsetSelectChanged(sender))
        return true;
    const std::u16string name = sender->GetName().str();
    const auto* option = dynamic_cast<const dui::COptionUI*>(sender);
    // A sender that is not an option counts as not selected.
    const bool selected = option != nullptr && option->IsSelected();
    std::u16string prefix;
    int n = 0;
    // Splits a numbered name: "velmo_DPI_enable_check_2" gives the prefix
    // "velmo_DPI_enable_check_" and 2.
    if (profile::SplitNameIndex(name, prefix, n)) {
        if (Is(prefix, u"velmo_DPI_enable_check_")) {
            // The index is used to compute a position in the image, so one outside the stages must
            // stop here. The name was still recognised, hence true.
            if (n < 0 || n >= profile::kMouseDpiStageCount)
                return true;
            EnableDpiStage(n, selected);
            if (KeepMouseChange())
                ScheduleMouseSettingsWrite();
            return true;
        }
        if (Is(prefix, u"velmo_polling_rate_option_")) {
            // Only the option that went on counts; one going off must not store its own index over
            // the new choice.
            if (selected && n >= 0 && n < profile::kMouseReportRateCount) {
                m_msSettingsImage[11] = static_cast<win::BYTE>(n);
                if (KeepMouseChange())
                    ScheduleMouseSettingsWrite();
            }
            return true;
        }
        if (Is(prefix, u"velmo_kb_polling_rate_option_")) {
            if (selected && n >= 0 && n < profile::kKeyboardPollingRateCount) {
                m_kbSettingsImage[22] = static_cast<win::BYTE>(n);
                if (KeepKeyboardChange())
                    WriteKeyboardSettingsRecord();
            }
            return true;
        }
        if (Is(prefix, u"velmo_kb_repeat_delay_option_")) {
            if (selected && n >= 0 && n < profile::kRepeatDelayCount) {
                // Not sent to the keyboard at this point: byte 24 travels with the next
                // WriteKeyboardSettingsRecord, which copies the image.
                m_kbSettingsImage[24] = static_cast<win::BYTE>(n);
                if (!KeepKeyboardChange())
                    return true;
                if (dui::CControlUI* label = m_pm.FindControl(u"repeat_delay_time_label"))
                    label->SetText(RepeatDelayText(n).c_str());
                // The value n is used directly as Windows' repeat delay setting, not as a time in
                // milliseconds.
                if (IsHardwareGameModeSelected())
                    QueueSystemInput(
                        [n] { win::SetSystemKeyboardDelay(static_cast<win::UINT>(n)); });
            }
            return true;
        }
    }
    // Pairs each control with its byte in the keyboard image; the three share one path, so another
    // flag of this kind needs only a row here.
    const std::pair<const char16_t*, std::size_t> flags[] = {
        {u"velmo_winflag_option", 21}, {u"velmo_wflag_option", 19}, {u"velmo_key6flag_option", 20}};
    for (const auto& [flagName, at] : flags) {
        if (Is(name, flagName)) {
            m_kbSettingsImage[at] = selected ? 1 : 0;
            if (KeepKeyboardChange())
                WriteKeyboardSettingsRecord();
            return true;
        }
    }
    if (Is(name, u"velmo_scrolls_page_check")) {
        // The count is taken from the slider before ApplyWheelLines reads it, so switching page
        // scrolling off applies the position shown.
        if (auto* slider =
                dynamic_cast<dui::CSliderUI*>(m_pm.FindControl(u"velmo_scroll_speed_slider")))
            m_nWheelLines = static_cast<win::BYTE>(pages::WheelLinesAt(slider->GetValue()));
        m_bScrollPage = selected ? 1 : 0;
        if (KeepMouseChange() && IsHardwareGameModeSelected())
            ApplyWheelLines();
        return true;
    }
    if (Is(name, u"velmo_pointer_precision_check")) {
        m_nPointerPrecision = selected ? 1 : 0;
        if (KeepMouseChange() && IsHardwareGameModeSelected())
            QueueSystemInput([v = m_nPointerPrecision] { win::SetSystemPointerPrecision(v); });
        return true;
    }
    return false;
}

// Keeps at least one stage on by disabling the check box of the last one. With stages 0 and 3 on,
// switching 3 off leaves one selected and locks box 0; switching 3 on again unlocks all the boxes.
// The count relies on the sender's box already being in its new state.
void CMainWnd::EnableDpiStage(int stage, bool on) {
    int stillOn = 0;
    for (int i = 0; i < profile::kMouseDpiStageCount; ++i) {
        auto* check = dynamic_cast<dui::COptionUI*>(
            m_pm.FindControl(Numbered(u"velmo_DPI_enable_check_", i).c_str()));
        if (check == nullptr)
            continue;
        if (on)
            check->SetEnabled(true);
        else if (check->IsSelected())
            ++stillOn;
    }
    if (!on && stillOn == 1) {
        // The last stage still on cannot be switched off.
        for (int i = 0; i < profile::kMouseDpiStageCount; ++i) {
            auto* check = dynamic_cast<dui::COptionUI*>(
                m_pm.FindControl(Numbered(u"velmo_DPI_enable_check_", i).c_str()));
            if (check != nullptr && check->IsSelected())
                check->SetEnabled(false);
        }
    }
    if (dui::CControlUI* row = m_pm.FindControl(Numbered(u"velmo_DPI_layout_", stage).c_str()))
        row->SetEnabled(on);
    m_msSettingsImage[kFirstStageByte + static_cast<std::size_t>(stage) * 9] = on ? 1 : 0;
}

// Same contract as OnBuiltinSelectChanged, for sliders. A sender that is not a slider is left to
// the caller.
bool CMainWnd::OnBuiltinValueChanged(dui::CControlUI* sender) {
    if (OnHeadsetValueChanged(sender))
        return true;
    const std::u16string name = sender->GetName().str();
    auto* slider = dynamic_cast<dui::CSliderUI*>(sender);
    if (slider == nullptr)
        return false;
    const int value = slider->GetValue();
    std::u16string prefix;
    int n = 0;
    if (profile::SplitNameIndex(name, prefix, n) && Is(prefix, u"velmo_DPI_slider_")) {
        if (n < 0 || n >= profile::kMouseDpiStageCount)
            return true;
        SetStageDpi(n, value);
        // When the profile did not take the change, neither the timer nor the notice follows.
        if (!KeepMouseChange())
            return true;
        ScheduleMouseSettingsWrite();
        // SendMessage returns only after the message is handled, so the image and the profile are
        // already up to date when it arrives.
        win::SendMessage(m_hWnd, UWM_SETTING_CHANGED_MSG, kMouseDpiChanged, 0);
        return true;
    }
    if (Is(name, u"velmo_pointer_speed_slider")) {
        m_nMouseSpeed = static_cast<win::BYTE>(pages::PointerSpeedAt(value));
        if (KeepMouseChange() && IsHardwareGameModeSelected())
            ApplyMouseSpeed(m_nMouseSpeed);
        return true;
    }
    if (Is(name, u"velmo_scroll_speed_slider")) {
        m_nWheelLines = static_cast<win::BYTE>(pages::WheelLinesAt(value));
        // Page scrolling goes off; its handler clears the flag.
        if (auto* page =
                dynamic_cast<dui::COptionUI*>(m_pm.FindControl(u"velmo_scrolls_page_check")))
            page->Selected(false, true);
        // Cleared here as well, so the flag is right even when the check box is not found and no
        // handler runs.
        m_bScrollPage = 0;
        if (KeepMouseChange() && IsHardwareGameModeSelected())
            ApplyWheelLines();
        return true;
    }
    if (Is(name, u"velmo_double_click_slider")) {
        m_nDoubleClickTime = pages::DoubleClickTimeAt(value, slider->GetMaxValue());
        if (KeepMouseChange() && IsHardwareGameModeSelected()) {
            QueueSystemInput([ms = m_nDoubleClickTime] {
                win::SetSystemDoubleClickTime(static_cast<win::UINT>(ms));
            });
        }
        return true;
    }
    if (Is(name, u"velmo_kb_repeat_slider")) {
        // Like the repeat delay, byte 23 goes to the profile and Windows here and reaches the
        // keyboard with the next record.
        m_kbSettingsImage[23] = static_cast<win::BYTE>(value);
        if (KeepKeyboardChange() && IsHardwareGameModeSelected())
            QueueSystemInput(
                [value] { win::SetSystemKeyboardSpeed(static_cast<win::UINT>(value)); });
        return true;
    }
    return false;
}

// Stores the low byte first: 1600 is 0x0640, so byte 2 gets 0x40 and byte 3 gets 0x06. The stage
// is not checked here; both callers refuse one out of range. It updates the edit's text but not
// the slider.
void CMainWnd::SetStageDpi(int stage, int dpi) {
    win::BYTE* b = m_msSettingsImage.data() + kFirstStageByte + static_cast<std::size_t>(stage) * 9;
    b[2] = static_cast<win::BYTE>(dpi);
    b[3] = static_cast<win::BYTE>(dpi >> 8);
    if (dui::CControlUI* edit = m_pm.FindControl(Numbered(u"velmo_DPI_edit_", stage).c_str()))
        edit->SetText(dui::FormatString(u"%d", dpi));
}

// Takes a typed DPI when the edit loses the focus, so half-typed numbers are not stored on the
// way.
bool CMainWnd::OnBuiltinEditKillFocus(dui::CControlUI* sender) {
    std::u16string prefix;
    int n = 0;
    if (!profile::SplitNameIndex(sender->GetName().view(), prefix, n) ||
        !Is(prefix, u"velmo_DPI_edit_"))
        return false;
    if (n < 0 || n >= profile::kMouseDpiStageCount)
        return true;
    const DpiRange range = kBuiltinDpiRange;
    const int typed = profile::LeadingInt(sender->GetText().view());
    // A number outside the range becomes the nearer limit, and SetStageDpi then writes that back
    // into the edit, so the user sees what was stored.
    const int dpi = std::clamp(typed, static_cast<int>(range.min), static_cast<int>(range.max));
    SetStageDpi(n, dpi);
    // The slider does not follow the edit by itself, so it is moved to the clamped value.
    if (auto* slider = dynamic_cast<dui::CSliderUI*>(
            m_pm.FindControl(Numbered(u"velmo_DPI_slider_", n).c_str())))
        slider->SetValue(dpi);
    if (KeepMouseChange())
        ScheduleMouseSettingsWrite();
    return true;
}

}  // namespace app
