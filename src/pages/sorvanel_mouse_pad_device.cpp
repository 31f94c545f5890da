// The mouse-pad page: construction, button binding, event codes, its profile and its record.
#include "pages/sorvanel_mouse_pad_device.h"

#include "pages/sync_event_codes.h"
#include "platform/win/message.h"
#include "ui/device_option.h"

namespace pages {

// Keeps a mouse pad's light setting in step between three places: the profile, the light engine
// and the settings record read from the pad. Profile data reaches the engine through
// LoadLightState; a record read from the pad reaches it through TakeSettingsRecord, which leaves
// the profile alone. OnConnect and ReadCurrentProfile exchange in a worker job that returns a step
// to change the page, while the other reads and WriteSettingsRecord exchange on the calling
// thread. The base class reaches the engine only through m_pLight, which is set here.
CSorvanelMousePadDevice::CSorvanelMousePadDevice() {
    m_nDeviceType = device::DEVTYPE_MOUSEPAD;
    m_pLight = &m_Light;
    m_Light.ClearReactiveBuffers(true);
    // HandleSyncCode later asks for entry timers through RequestEntryTimer, which needs this
    // preparation first.
    PrepareEntryTimerRequests();
    m_Profile.SetDefaultProfilePath(GetDefaultProfilePath().view());
}

// The threads end here, while the members of this class still exist: worker jobs capture `this`,
// and the light loop works with m_Light, which is destroyed before the base destructor runs.
CSorvanelMousePadDevice::~CSorvanelMousePadDevice() {
    StopLightThread();
    m_DeviceWorker.Stop();
    StopSyncThread();
}

void CSorvanelMousePadDevice::BindControls() {
    BindKeyLightButtons();
}

void CSorvanelMousePadDevice::BindKeyLightButtons() {
    if (m_strLayoutFile.IsEmpty()) {
        ClearBindings();
        return;
    }
    BindButtonsOf(u"device_key_light");
}

// No device exchange happens here; the code only leads to a delayed request for the entry's
// read-profile timer. Other codes are ignored.
void CSorvanelMousePadDevice::HandleSyncCode(USHORT code) {
    if (code == kSyncProfileSwitched)
        RequestEntryTimer(ui::OPTION_TIMER_READ_PROFILE, kMousePadProfileReadDelayMs);
}

void CSorvanelMousePadDevice::OnConnect() {
    StartLightThread();
    // The job reads into a local record and the returned step copies it to m_DeviceInfo, so the
    // worker never writes the member itself. A failed read keeps the old information, but the
    // profile, the labels and the message still follow.
    m_DeviceWorker.Post([this]() -> CInterfaceMailbox::Step {
        device::DeviceInfoRecord info;
        bool read = false;
        if (m_Channel.IsConnected()) {
            static_cast<void>(m_Channel.BeginSession());
            read = m_Channel.ReadDeviceInfo(info) == device::kResultOk;
            static_cast<void>(m_Channel.EndSession());
        }
        return [this, info, read] {
            if (read)
                m_DeviceInfo = info;
            ReloadProfile();
            RefreshOptionUI();
            // SendMessage returns only after the window has handled the message, so the profile
            // and labels must already be up to date here.
            if (m_hMainWnd != nullptr)
                win::SendMessage(m_hMainWnd, UWM_DEVICE_CONNECTED_MSG,
                                 static_cast<win::WPARAM>(m_nOptionIndex), 0);
        };
    });
}

int CSorvanelMousePadDevice::ReadDeviceConfig() {
    if (!m_Channel.IsConnected())
        return 0;
    static_cast<void>(m_Channel.BeginSession());
    const int result = m_Channel.ReadDeviceInfo(m_DeviceInfo);
    static_cast<void>(m_Channel.EndSession());
    return result == device::kResultOk ? 1 : 0;
}

void CSorvanelMousePadDevice::UpdateProfilePaths() {
    SetProfilePaths(m_Profile);
}

void CSorvanelMousePadDevice::SaveProfile() {
    static_cast<void>(m_Profile.SaveCurrentDevice());
}

// The paths come first because GetProfilePath must name the current profile, and the light state
// last because it is taken from the loaded node. The result is 1 even if loading fails.
int CSorvanelMousePadDevice::ReloadProfile() {
    UpdateProfilePaths();
    m_Profile.LoadDeviceNode(m_Profile.GetProfilePath());
    LoadLightState();
    return 1;
}

void CSorvanelMousePadDevice::LoadDefaultProfile() {
    m_Profile.LoadDeviceNode(GetDefaultProfilePath().view());
    LoadLightState();
    SaveProfile();
    RefreshOptionUI();
}

// The names are loaded first because the summary looks the effect up in them.
void CSorvanelMousePadDevice::RefreshOptionUI() {
    LoadNameLists();
    ShowLightSummary(m_Profile.GetLightInfo());
}

void CSorvanelMousePadDevice::ShowLightSummary(const profile::LightInfoRecord& light) {
    const std::size_t mode = light.byEffect;
    constexpr std::size_t kBuiltinModes = profile::kPadBuiltinEffectCount;
    CDuiString name;
    // Built-in names are language keys and get translated; custom names are shown as they stand.
    // Mode kBuiltinModes + 2 shows custom name 2, the third. A mode outside its list leaves the
    // name empty.
    if (mode < kBuiltinModes && mode < m_vecDefaultLightNames.size())
        name = CDuiString(LanguageTextOf(m_vecDefaultLightNames[mode].view()).c_str());
    else if (mode >= kBuiltinModes && mode - kBuiltinModes < m_vecCustomLightNames.size())
        name = m_vecCustomLightNames[mode - kBuiltinModes];
    if (dui::CControlUI* effect = FindSubControl(u"mousepad_light_effect"))
        effect->SetText(CDuiString(LanguageTextOf(u"page_light_effect_text").c_str()) + name);
    if (dui::CControlUI* level = FindSubControl(u"mousepad_light_level")) {
        // Levels and speeds are counted from 1 for a person.
        level->SetText(
            CDuiString(LanguageTextOf(u"page_light_brightness_text").c_str()) +
            dui::FormatString(u"%d / %d", light.byBrightness + 1, profile::kBrightnessLevelCount) +
            u"    " + CDuiString(LanguageTextOf(u"page_light_speed_text").c_str()) +
            dui::FormatString(u"%d / %d", light.bySpeed + 1, profile::kSpeedLevelCount));
    }
}

void CSorvanelMousePadDevice::LoadNameLists() {
    LoadLightNameLists(m_Profile.GetDeviceIndex());
}

// ---- settings record

void CSorvanelMousePadDevice::ReadCurrentProfile() {
    m_DeviceWorker.Post([this]() -> CInterfaceMailbox::Step {
        PadRecordRead read = ExchangeSettingsRecord();
        // Without a step the page keeps its previous record and setting.
        if (read.result != 1)
            return nullptr;
        return [this, read] { TakeSettingsRecord(read); };
    });
}

PadRecordRead CSorvanelMousePadDevice::ExchangeSettingsRecord() {
    PadRecordRead read;
    read.result = ReadDeviceRecord(profile::kPadRecordStride, read.profile, read.record);
    return read;
}

// Bytes 0, 4 and 9 are not touched; TakeSettingsRecord sets 0 and 9 itself.
void CSorvanelMousePadDevice::StoreLightInRecord(const profile::LightInfoRecord& light) {
    m_PadRecord[1] = light.byEffect;
    m_PadRecord[2] = light.byBrightness;
    m_PadRecord[3] = light.bySpeed;
    m_PadRecord[5] = light.byMultiColor;
    m_PadRecord[6] = light.byRed;
    m_PadRecord[7] = light.byGreen;
    m_PadRecord[8] = light.byBlue;
}

void CSorvanelMousePadDevice::TakeSettingsRecord(const PadRecordRead& read) {
    const profile::LightInfoRecord light = profile::LightInfoFromSettingsRecord(read.record.data());
    m_PadRecord[0] = read.profile;
    StoreLightInRecord(light);
    m_PadRecord[9] = 0;
    // The pad's record has no direction: the page keeps its own.
    profile::LightInfoRecord setting = light;
    setting.byDirection = m_Light.GetSetting().byDirection;
    m_Light.SetSetting(setting);
    ShowLightSummary(light);
    ShowDeviceProfile(read.profile);
    // Set before the message, so a handler that asks IsDeviceDataRead already gets 1.
    SetDeviceDataRead(1);
    if (m_hMainWnd != nullptr)
        win::SendMessage(m_hMainWnd, UWM_DEVICE_PROFILE_MSG, read.profile,
                         static_cast<win::LPARAM>(m_bMultiProfile));
}

// `profile` is left unchanged on failure. On success the labels are updated on the calling thread.
int CSorvanelMousePadDevice::ReadSettingsRecord(int& profile) {
    const PadRecordRead read = ExchangeSettingsRecord();
    if (read.result != 1)
        return 0;
    TakeSettingsRecord(read);
    profile = read.profile;
    return 1;
}

int CSorvanelMousePadDevice::WriteSettingsRecord(int profileSlot,
                                                 profile::PadSettingsRecord record) {
    // `record` is a copy, so the caller's speed stays in interface form: 0 goes out as 2, and 1
    // stays 1.
    record[3] = profile::InvertSpeed(record[3]);
    return WriteDeviceRecord(profile::SettingsRecordKind::Pad, profileSlot, record);
}

// The light comes from the profile, not from the engine. The record is queued as built, without
// the inversion in WriteSettingsRecord, because QueueDeviceRecord takes the device's form. The
// last three parameters are unused.
int CSorvanelMousePadDevice::UploadSettingsRecord(int profileSlot, int hardwareGm, int, int, int) {
    const profile::PadSettingsRecord record =
        profile::BuildPadSettingsRecord(static_cast<BYTE>(hardwareGm), m_Profile.GetLightInfo());
    return QueueDeviceRecord(profile::SettingsRecordKind::Pad, profileSlot,
                             {record.begin(), record.end()});
}

}  // namespace pages
