// The keyboard page: construction, button binding, event codes, the connection and record
// exchanges, and the key table and macro uploads.
#include "pages/sorvanel_keyboard_device.h"

#include <algorithm>

#include "pages/key_code_table.h"
#include "pages/key_index_maps.h"
#include "pages/sync_event_codes.h"
#include "platform/win/message.h"
#include "ui/device_option.h"
#include "ui/device_power.h"

namespace pages {
namespace {

// Runs a keyboard page's exchanges with its device. Jobs posted to the device worker do the
// channel traffic in an Exchange function and return a step for the interface mailbox, where a
// Take or Show function stores and displays the result. ReadDeviceConfig, ReadSettingsRecord and
// ReadDeviceStatus run both halves on the calling thread instead. Event codes from the sync thread
// enter through HandleSyncCode. The tables read on connecting become the key maps, which the light
// engine receives as its own copy.
constexpr WORD kKeyboardTableStride = 512;
constexpr std::size_t kStatusLength = 6;

}  // namespace

CSorvanelKeyboardDevice::CSorvanelKeyboardDevice() {
    m_nDeviceType = device::DEVTYPE_KEYBOARD;
    m_pLight = &m_Light;
    PrepareEntryTimerRequests();
    m_Profile.SetDefaultProfilePath(GetDefaultProfilePath().view());
}

CSorvanelKeyboardDevice::~CSorvanelKeyboardDevice() {
    // Worker jobs capture this page and the sync thread calls HandleSyncCode, so the threads must
    // end while the members and overrides of this class still exist; the base destructor would be
    // too late.
    StopLightThread();
    m_DeviceWorker.Stop();
    StopSyncThread();
}

void CSorvanelKeyboardDevice::BindControls() {
    BindKeyLightButtons();
}

void CSorvanelKeyboardDevice::BindKeyLightButtons() {
    // With no layout file set, earlier bindings are dropped instead of being kept.
    if (m_strLayoutFile.IsEmpty()) {
        ClearBindings();
        return;
    }
    BindButtonsOf(u"keyboard_device_key_light");
}

void CSorvanelKeyboardDevice::HandleSyncCode(USHORT code) {
    if (code == kSyncProfileSwitched) {
        // This runs on the sync thread, so the profile read is only requested here, through a
        // delayed entry timer.
        RequestEntryTimer(ui::OPTION_TIMER_READ_PROFILE, kKeyboardProfileReadDelayMs);
    } else if (code >= kSyncKeyPressedBase && code < kSyncKeyReleasedBase) {
        // The offset from the base is the key: kSyncKeyPressedBase + 5 means key 5 went down.
        // Codes outside both key ranges, other than the profile switch, do nothing.
        OnKeyEvent(code - kSyncKeyPressedBase, kKeyStatePressed);
    } else if (code >= kSyncKeyReleasedBase && code < kSyncKeyCodesEnd) {
        OnKeyEvent(code - kSyncKeyReleasedBase, kKeyStateReleased);
    }
}

// ---- connection

void CSorvanelKeyboardDevice::OnConnect() {
    StartLightThread();
    m_DeviceWorker.Post([this]() -> CInterfaceMailbox::Step {
        KeyboardConfigRead read = ExchangeDeviceConfig();
        // The step is returned even when the read failed, so the page still reloads and the main
        // window still hears of the connection. It holds the read by value, as the job's local is
        // gone when the step runs.
        return [this, read] {
            TakeDeviceConfig(read);
            ReloadProfile();
            RefreshOptionUI();
            if (m_hMainWnd != nullptr)
                win::SendMessage(m_hMainWnd, UWM_DEVICE_CONNECTED_MSG,
                                 static_cast<win::WPARAM>(m_nOptionIndex), 0);
        };
    });
}

// Fills in just the parts that arrived and changes no page member, which leaves storing them to
// TakeDeviceConfig. The result is 1 only when all three parts were read.
KeyboardConfigRead CSorvanelKeyboardDevice::ExchangeDeviceConfig() {
    KeyboardConfigRead read;
    if (!m_Channel.IsConnected())
        return read;
    static_cast<void>(m_Channel.BeginSession());
    device::DeviceInfoRecord info;
    const int infoResult = m_Channel.ReadDeviceInfo(info);
    if (infoResult == device::kResultOk)
        read.info = info;
    // If the information read failed, the key count the page already holds sizes the transfer, so
    // the tables can still be read.
    const int keyCount = (read.info ? *read.info : m_DeviceInfo).KeyCount();
    // A keyboard whose table a transfer cannot hold keeps what the page knew.
    if (m_Channel.SetBlockSize(static_cast<WORD>(3 * keyCount)) != 1) {
        // No guard closes this session: a return added after BeginSession needs its own
        // EndSession. Device information that was read still goes back to the caller.
        static_cast<void>(m_Channel.EndSession());
        return read;
    }
    KeyTableBuffer buffer{};
    const int tableResult = m_Channel.ReadKeyTable(buffer.data());
    if (tableResult == device::kResultOk)
        read.keyTable = buffer;
    KeyTableBuffer leds{};
    const int ledResult = m_Channel.ReadKeyCodes(leds.data());
    if (ledResult == device::kResultOk)
        read.keyLeds = leds;
    static_cast<void>(m_Channel.EndSession());
    read.result = read.info && read.keyTable && read.keyLeds ? 1 : 0;
    return read;
}

// A part that was not read leaves the stored one in place. The information is stored first because
// BuildKeyIndexMaps takes its key count from it, and one new table is enough to rebuild, paired
// with the other as last stored.
void CSorvanelKeyboardDevice::TakeDeviceConfig(const KeyboardConfigRead& read) {
    if (read.info)
        m_DeviceInfo = *read.info;
    if (read.keyTable)
        m_DeviceKeyTable = *read.keyTable;
    if (read.keyLeds)
        m_DeviceKeyLeds = *read.keyLeds;
    if (read.keyTable || read.keyLeds)
        BuildKeyIndexMaps();
}

int CSorvanelKeyboardDevice::ReadDeviceConfig() {
    const KeyboardConfigRead read = ExchangeDeviceConfig();
    TakeDeviceConfig(read);
    return read.result;
}

void CSorvanelKeyboardDevice::BuildKeyIndexMaps() {
    const int keyCount = std::min<int>(m_DeviceInfo.KeyCount(), kMaxKeyPositions);
    m_mapKeyPosition = BuildKeyPositionMap(m_DeviceKeyTable, keyCount, g_KeyCodeTable);
    // The LED map is derived from the position map, so the positions have to be built first.
    m_mapKeyLed = BuildKeyLedMap(m_mapKeyPosition, m_DeviceKeyLeds, keyCount);
    // The sync thread looks keys up in the light engine's own copy.
    m_Light.SetKeyPositions(m_mapKeyPosition);
}

// ---- settings record

void CSorvanelKeyboardDevice::ReadCurrentProfile() {
    m_DeviceWorker.Post([this]() -> CInterfaceMailbox::Step {
        KeyboardRecordRead read = ExchangeSettingsRecord();
        // A failed read yields no step, so the page keeps the record it had.
        if (read.result != 1)
            return nullptr;
        return [this, read] { TakeSettingsRecord(read); };
    });
}

KeyboardRecordRead CSorvanelKeyboardDevice::ExchangeSettingsRecord() {
    KeyboardRecordRead read;
    read.result = ReadDeviceRecord(profile::kKeyboardRecordStride, read.profile, read.record);
    return read;
}

void CSorvanelKeyboardDevice::TakeSettingsRecord(const KeyboardRecordRead& read) {
    // Taken before TakeLightSetting so that the comparison below is made with the effect that was
    // set until now.
    const BYTE previousMode = m_Light.GetSetting().byEffect;
    // Byte 0 is the profile number the read reported, bytes 1 to 8 come from the record, and the
    // rest of m_CurrentRecord keeps its content.
    m_CurrentRecord[0] = read.profile;
    std::copy_n(read.record.begin() + 1, 8, m_CurrentRecord.begin() + 1);
    const profile::LightInfoRecord light =
        profile::LightInfoFromSettingsRecord(m_CurrentRecord.data());
    TakeLightSetting(light);
    // Reading a record with the same effect again leaves the ripple buffers and the frame alone.
    if (light.byEffect != previousMode) {
        ResetRippleBuffers();
        SeedForMode(light.byEffect);
        // LEDs the new effect never writes (keys outside the matrix) would keep the old one's.
        m_Light.ClearFrame();
    }
    // These flags, in bytes 19 to 21, come from the record itself, because m_CurrentRecord was
    // given nothing past byte 8.
    m_SystemStages.wKey6Flag = read.record[20];
    m_SystemStages.wWinFlag = read.record[21];
    m_SystemStages.wWFlag = read.record[19];
    ShowDeviceProfile(read.profile);
    SetDeviceDataRead(1);
    // SendMessage returns only after the window has handled the message, so it comes last, when
    // the page's state is complete.
    if (m_hMainWnd != nullptr)
        win::SendMessage(m_hMainWnd, UWM_DEVICE_PROFILE_MSG, read.profile, 0);
}

int CSorvanelKeyboardDevice::ReadSettingsRecord(int& profile) {
    const KeyboardRecordRead read = ExchangeSettingsRecord();
    if (read.result != 1)
        return 0;
    TakeSettingsRecord(read);
    profile = read.profile;
    return 1;
}

int CSorvanelKeyboardDevice::WriteSettingsRecord(int profileSlot,
                                                 profile::KeyboardSettingsRecord record) {
    // The speed byte is inverted in this function's own copy, so the caller's record keeps its
    // value.
    record[3] = profile::InvertSpeed(record[3]);
    return WriteDeviceRecord(profile::SettingsRecordKind::Keyboard, profileSlot, record);
}

int CSorvanelKeyboardDevice::UploadSettingsRecord(int profileSlot, int profileByte, int, int, int) {
    const profile::KeyboardSettingsRecord record = profile::BuildKeyboardSettingsRecord(
        static_cast<BYTE>(profileByte), m_Profile.GetLightInfo(), m_Profile.GetSystemStages());
    // The record is built now and queued as a copy, so later profile edits do not reach it. A
    // return of 1 means the job was accepted, not that the device took the write.
    return QueueDeviceRecord(profile::SettingsRecordKind::Keyboard, profileSlot,
                             {record.begin(), record.end()});
}

// ---- status

void CSorvanelKeyboardDevice::RefreshStatus() {
    m_DeviceWorker.Post([this]() -> CInterfaceMailbox::Step {
        auto status = ExchangeStatus();
        if (!status)
            return nullptr;
        return [this, bytes = *status] { ShowStatus(bytes); };
    });
}

std::optional<std::array<BYTE, 6>> CSorvanelKeyboardDevice::ExchangeStatus() {
    if (!m_Channel.IsConnected())
        return std::nullopt;
    std::array<BYTE, kStatusLength> status{};
    if (m_Channel.ReadStatus(status.data(), kStatusLength, 0) != 1)
        return std::nullopt;
    // Byte 3 is replaced by the kind of connection, 1 for wireless and 0 for wired, whatever the
    // device sent there.
    status[3] = m_Channel.m_bWireless ? 1 : 0;
    return status;
}

void CSorvanelKeyboardDevice::ShowStatus(std::array<BYTE, 6> status) {
    if (m_pPowerUI != nullptr)
        m_pPowerUI->UpdatePowerState(status.data(), kStatusLength, false);
    if (m_hMainWnd != nullptr)
        win::SendMessage(m_hMainWnd, UWM_DEVICE_STATUS_MSG, status[4], 0);
}

int CSorvanelKeyboardDevice::ReadDeviceStatus() {
    auto status = ExchangeStatus();
    if (!status)
        return 0;
    ShowStatus(*status);
    return 1;
}

// ---- key table and macros

int CSorvanelKeyboardDevice::UploadKeyTable(int profileSlot,
                                            std::vector<profile::KeyAssignmentEntry> keys) {
    // The table stored by TakeDeviceConfig goes in along with the keys, so a configuration read
    // belongs before an upload.
    return WriteProfileKeyTable(profileSlot, m_DeviceKeyTable, keys, kKeyboardTableStride,
                                /*infoRequired=*/false);
}

// The assignments sent are those the page holds now, whichever slot is named, so the matching
// profile must be loaded first.
int CSorvanelKeyboardDevice::UploadProfileKeys(int profileSlot) {
    return UploadKeyTable(profileSlot, m_vecKeyAssignments);
}

int CSorvanelKeyboardDevice::UploadMacros(std::vector<int> macroPositions) {
    return SendMacros(macroPositions);
}

int CSorvanelKeyboardDevice::CheckMacroCapacity(std::vector<int> macroPositions) {
    return MacrosFit(macroPositions);
}

}  // namespace pages
