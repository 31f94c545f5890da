// The mouse page's exchanges with its mouse: the connection (with the link wait through the
// receiver), the settings record, and the status.
#include <algorithm>

#include "pages/channel_settings_adapter.h"
#include "pages/key_index_maps.h"
#include "pages/mouse_button_code_table.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/win/clock.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "profile/device_record_io.h"
#include "ui/device_power.h"

namespace pages {
namespace {

// Runs the mouse's channel exchanges as jobs on m_DeviceWorker and brings their results back to
// the page. An Exchange function talks to the channel and returns its findings by value; a Take or
// Show function then puts them into the page's fields and controls. Connection and settings reads
// hand that second half back as the job's step, while the status is posted through m_Events.
// Uploads go the other way: the record is built from m_Profile first, and the queued job only
// writes it.
constexpr std::size_t kMouseStatusLength = 6;

// The zero timeout makes this a poll that never blocks. A null handle counts as not set, so a
// caller without a stop event simply runs on.
bool IsSet(win::HANDLE stop) {
    return stop != nullptr && win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0;
}

}  // namespace

// ---- connection

void CSorvanelMouseDevice::OnConnect() {
    StartLightThread();
    ShowPageState(u"page_connecting_text");
    m_DeviceWorker.Post([this]() -> CInterfaceMailbox::Step {
        MouseConfigRead read = ExchangeDeviceConfig(m_DeviceWorker.StopEvent());
        return [this, read] {
            // Must come before RefreshOptionUI: it sets the sliders' DPI limits, and SetDpiValue
            // clamps each stage to the limits it finds there.
            TakeDeviceConfig(read);
            // A mouse the receiver never reached is not configured; the entry's link check
            // tries again later.
            if (!read.linked) {
                ShowPageState(u"page_link_down_text");
                return;
            }
            ReloadProfile();
            RefreshOptionUI();
            // Makes the next ShowStatus pass the force flag to the power display, which then
            // clears it again.
            m_bForceStatus = 1;
            if (m_hMainWnd != nullptr)
                win::SendMessage(m_hMainWnd, UWM_DEVICE_CONNECTED_MSG,
                                 static_cast<win::WPARAM>(m_nOptionIndex), 0);
        };
    });
}

// Partial results are kept: information without a key table still comes back in the record, only
// with result 0. A channel that is not connected returns the record as constructed.
MouseConfigRead CSorvanelMouseDevice::ExchangeDeviceConfig(win::HANDLE stop) {
    MouseConfigRead read;
    if (!m_Channel.IsConnected())
        return read;
    if (m_Channel.m_bWireless != 0) {
        bool linked = false;
        // Pauses fall only between questions. With a limit of 3, for example, there are at most 3
        // questions and 2 pauses, because the last question leaves the loop before waiting.
        for (int question = 1; question <= kLinkWaitQuestions && !IsSet(stop); ++question) {
            linked = m_Channel.IsLinkUp(stop);
            if (linked || question == kLinkWaitQuestions)
                break;
            // The pause watches the stop event, so a page that goes never waits it out.
            if (stop != nullptr && win::WaitForSingleObject(stop, kLinkWaitPauseMs) !=
                                       static_cast<win::DWORD>(win::WAIT_TIMEOUT))
                break;
            // Without a stop event there is nothing to wait on, so a plain sleep keeps the
            // questions from following each other at once.
            if (stop == nullptr)
                win::Sleep(kLinkWaitPauseMs);
        }
        // Asks once more after the wait, as the link or the connection may have gone meanwhile.
        // This return comes before BeginSession, so it leaves no session to close.
        if (!linked || !m_Channel.IsConnected() || !m_Channel.IsLinkUp(stop)) {
            read.linked = false;
            return read;
        }
    }
    static_cast<void>(m_Channel.BeginSession());
    device::DeviceInfoRecord info;
    if (m_Channel.ReadDeviceInfo(info) == device::kResultOk) {
        read.info = info;
        // The block size follows from the key count just read, three bytes a key, so 20 keys give
        // 60. If it is refused, the table is not read.
        if (m_Channel.SetBlockSize(static_cast<WORD>(3 * info.KeyCount())) == 1) {
            std::array<BYTE, device::CHidReportChannel::kMaxBlockSize> table{};
            if (m_Channel.ReadKeyTable(table.data()) == device::kResultOk)
                read.keyTable = table;
        }
    }
    // Every opened session is closed, whatever failed inside it.
    static_cast<void>(m_Channel.EndSession());
    read.result = read.info && read.keyTable ? 1 : 0;
    return read;
}

// Only the parts that were read replace the stored ones, so a failed read leaves earlier
// information and key table in place. Whether the DPI range may be used is then decided by this
// read alone, through m_bDeviceInfoUnread.
void CSorvanelMouseDevice::TakeDeviceConfig(const MouseConfigRead& read) {
    if (read.info)
        m_DeviceInfo = *read.info;
    if (read.keyTable) {
        m_DeviceKeyTable = *read.keyTable;
        // Takes the key count from m_DeviceInfo, so the information above has to be stored first.
        BuildKeyIndexMaps();
    }
    const WORD maxDpi = m_DeviceInfo.MaxDpi();
    const WORD minDpi = m_DeviceInfo.MinDpi();
    // A range of 0..0 (or upside down) would pull every stage to 0: the layout's range stays.
    m_bDeviceInfoUnread = !read.info || maxDpi == 0 || minDpi > maxDpi;
    // The text is shown only for a linked mouse; for an unlinked one OnConnect shows its own text
    // right after.
    if (m_bDeviceInfoUnread) {
        if (read.linked)
            ShowPageState(u"page_device_info_unread_text");
        return;
    }
    ShowPageState(u"");
    for (int n = 0; n < profile::kMouseDpiStageCount; ++n) {
        if (dui::CProgressUI* slider = DpiSlider(n)) {
            slider->SetMinValue(minDpi);
            slider->SetMaxValue(maxDpi);
        }
    }
}

// On false both outputs are left untouched, so the caller must have its own range ready.
bool CSorvanelMouseDevice::GetReportedDpiRange(int& minDpi, int& maxDpi) const {
    const WORD maxRead = m_DeviceInfo.MaxDpi();
    const WORD minRead = m_DeviceInfo.MinDpi();
    // Before the connection's read the information is all zero.
    if (m_bDeviceInfoUnread || maxRead == 0)
        return false;
    minDpi = minRead;
    maxDpi = maxRead;
    return true;
}

void CSorvanelMouseDevice::BuildKeyIndexMaps() {
    // Caps the count reported by the device at the number of positions the map is built for.
    const int keyCount = std::min<int>(m_DeviceInfo.KeyCount(), kMaxKeyPositions);
    m_mapKeyPosition = BuildKeyPositionMap(m_DeviceKeyTable, keyCount, g_MouseButtonCodeTable);
}

// ---- settings record

void CSorvanelMouseDevice::ReadCurrentProfile() {
    m_DeviceWorker.Post([this]() -> CInterfaceMailbox::Step {
        MouseRecordRead read = ExchangeSettingsRecord();
        // A failed read returns no step, so nothing the page shows or stores is changed by it.
        if (read.result != 1)
            return nullptr;
        return [this, read] { TakeSettingsRecord(read); };
    });
}

MouseRecordRead CSorvanelMouseDevice::ExchangeSettingsRecord() {
    MouseRecordRead read;
    read.result = ReadDeviceRecord(profile::kMouseRecordStride, read.profile, read.record);
    return read;
}

void CSorvanelMouseDevice::TakeSettingsRecord(const MouseRecordRead& read) {
    NoteDeviceProfile(read.profile);
    m_LastRecord = read.record;
    m_LastRecord[0] = m_CurrentRecord.byProfile;
    m_LastRecord[9] = 0;
    // Decoded from the record as read, not from m_LastRecord, whose bytes 0 and 9 were just
    // replaced.
    const profile::LightInfoRecord light = profile::LightInfoFromSettingsRecord(read.record.data());
    m_CurrentRecord.light = light;
    TakeLightSetting(light);
    ShowDeviceProfile(m_CurrentRecord.byProfile);
    SetDeviceDataRead(1);
    if (m_hMainWnd != nullptr)
        win::SendMessage(m_hMainWnd, UWM_DEVICE_PROFILE_MSG, m_CurrentRecord.byProfile,
                         m_bMultiProfile);
}

// Expects byte 3 in the interface's speed form and returns 1 only if the write succeeded and the
// channel is still connected afterwards. The link is asked here, at the time of writing, not when
// the upload is queued.
int CSorvanelMouseDevice::WriteSettingsRecord(int profileSlot,
                                              profile::MouseSettingsRecord record) {
    if (!IsProfileSlot(profileSlot) || !m_Channel.IsConnected() || !m_Channel.IsLinkUp())
        return 0;
    // The record is a copy of its own, so turning the speed to the device's form does not reach
    // the caller.
    record[3] = profile::InvertSpeed(record[3]);
    const WORD address = profile::SettingsRecordOffset(profile::SettingsRecordKind::Mouse,
                                                       profileSlot, m_bMultiProfile != 0);
    // The calibration result lives in the record's bytes 66-67; a write without it would wipe
    // the sensor's calibration.
    ChannelSettingsAdapter channel(m_Channel);
    const int written = profile::WriteSettingsRecord(
        channel, record, address,
        std::span<const profile::RecordBytes>(&profile::kMouseCalibrationResult, 1));
    return written == device::kResultOk && m_Channel.IsConnected() ? 1 : 0;
}

// Builds the record at once, so later profile edits do not alter a write already queued. A result
// of 1 means queued, not written: the outcome of the write itself is dropped in the job.
int CSorvanelMouseDevice::UploadSettingsRecord(int profileSlot, int profileByte,
                                               int hardwareGmCount, int screenWidth,
                                               int screenHeight) {
    if (!IsProfileSlot(profileSlot) || !m_Channel.IsConnected())
        return 0;
    profile::MouseRecordExtras extras;
    // The casts keep only the low bits: a count of 300 would become 44.
    extras.byHardwareModeCount = static_cast<BYTE>(hardwareGmCount);
    extras.wScreenWidth = static_cast<WORD>(screenWidth);
    extras.wScreenHeight = static_cast<WORD>(screenHeight);
    extras.dwProfileColor = m_dwProfileColor;
    const std::vector<profile::DPIStageRecord> stages = m_Profile.GetDPIStages();
    const profile::MouseSettingsRecord record = profile::BuildMouseSettingsRecord(
        static_cast<BYTE>(profileByte), m_Profile.GetLightInfo(), m_Profile.GetSystemStages(),
        stages, m_Profile.GetActiveDPIStage(), m_Profile.GetCorrectInfo(), extras);
    // Built in the device's speed form; WriteSettingsRecord takes the interface form.
    profile::MouseSettingsRecord interfaceForm = record;
    interfaceForm[3] = profile::InvertSpeed(record[3]);
    const bool queued = m_DeviceWorker.Post([this, profileSlot, interfaceForm] {
        static_cast<void>(WriteSettingsRecord(profileSlot, interfaceForm));
        return CInterfaceMailbox::Step();
    });
    return queued ? 1 : 0;
}

// ---- key table and macros

int CSorvanelMouseDevice::UploadKeyTable(int profileSlot,
                                         std::vector<profile::KeyAssignmentEntry> keys) {
    const WORD product = ProductId();
    const bool pageMouse = product == 0x1184 || product == 0x1251 || product == 0x1172;
    // The stride is 128 only for one of the three products with m_bMultiProfile set; the same
    // product without it, or another product, uses 512.
    const WORD stride = pageMouse && m_bMultiProfile != 0 ? 128 : 512;
    return WriteProfileKeyTable(profileSlot, m_DeviceKeyTable, keys, stride, /*infoRequired=*/true);
}

int CSorvanelMouseDevice::UploadProfileKeys(int profileSlot) {
    return UploadKeyTable(profileSlot, m_vecKeyAssignments);
}

int CSorvanelMouseDevice::UploadMacros(std::vector<int> macroPositions) {
    return SendMacros(macroPositions);
}

int CSorvanelMouseDevice::CheckMacroCapacity(std::vector<int> macroPositions) {
    return MacrosFit(macroPositions);
}

// ---- status

void CSorvanelMouseDevice::RefreshStatus() {
    m_DeviceWorker.Post([this]() -> CInterfaceMailbox::Step {
        // Returns no step because ReadDeviceStatus posts its own display call.
        static_cast<void>(ReadDeviceStatus());
        return nullptr;
    });
}

std::optional<std::array<BYTE, 6>> CSorvanelMouseDevice::ExchangeStatus() {
    if (!m_Channel.IsConnected())
        return std::nullopt;
    // Over the receiver, a hidden window ends this before the link is even asked. A wired mouse is
    // read whether or not the window is hidden.
    if (m_Channel.m_bWireless != 0 && (IsWindowHidden() != 0 || !m_Channel.IsLinkUp()))
        return std::nullopt;
    std::array<BYTE, kMouseStatusLength> status{};
    if (m_Channel.ReadStatus(status.data(), kMouseStatusLength, 0) != 1)
        return std::nullopt;
    // Byte 3 is overwritten with the connection kind, so ShowStatus judges by the connection this
    // status was read through.
    status[3] = m_Channel.m_bWireless != 0 ? 1 : 0;
    return status;
}

int CSorvanelMouseDevice::ReadDeviceStatus() {
    auto status = ExchangeStatus();
    if (!status)
        return 0;
    // The bytes are captured by value because the local status is gone when the posted call runs.
    // The 1 returned means posted, not yet shown.
    m_Events.Post([this, bytes = *status] { ShowStatus(bytes); });
    return 1;
}

void CSorvanelMouseDevice::ShowStatus(std::array<BYTE, 6> status) {
    constexpr int kTopRate = 4;
    if (status[3] != 0) {
        // The split-layout mouse cannot report at the top rate through its receiver.
        if (ProductId() == 0x1172) {
            // The selection moves from 4 to 3 before option 4 is hidden; otherwise the selected
            // option would be one the user cannot see.
            if (m_SystemStages.wReportRate == kTopRate && GetPollingRate() == kTopRate)
                SetPollingRate(kTopRate - 1);
            ShowPollingRateOption(kTopRate, false);
        }
    } else {
        if (m_SystemStages.wReportRate == kTopRate && GetPollingRate() == kTopRate - 1)
            SetPollingRate(kTopRate);
        ShowPollingRateOption(kTopRate, true);
    }
    // What is shown is what a later save stores.
    m_SystemStages.wReportRate = static_cast<WORD>(GetPollingRate());
    if (m_pPowerUI != nullptr) {
        // The force flag is used up only when there is a power display to take it; without one it
        // stays set for a later status.
        m_pPowerUI->UpdatePowerState(status.data(), kMouseStatusLength, m_bForceStatus != 0);
        m_bForceStatus = 0;
    }
}

}  // namespace pages
