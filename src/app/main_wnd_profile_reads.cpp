// Read-back of the built-in mouse's and mouse pad's own profile switches, and the refresh of
// everything the built-in devices' tabs show. The reads run on the devices' workers; what they
// read is taken over on this thread.
#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "lighting/light_settings.h"
#include "pages/builtin_profile_switch.h"
#include "platform/win/message.h"
#include "profile/settings_records.h"

namespace app {

namespace {

// Images of profile `p` are kept only for the ten profiles a device holds.
bool IsProfileSlot(int p) {
    return p >= 0 && p < pages::kProfileSlotCount;
}

}  // namespace

void CMainWnd::ReadMouseProfile() {
    if (IsProfileSlot(m_nMouseProfile))
        m_MouseProfileLights[static_cast<std::size_t>(m_nMouseProfile)] =
            lighting::LoadLightInfo(lighting::g_msLightInfo);
    device::CHidReportChannel* channel = BuiltinMouseChannel();
    if (channel == nullptr) {
        OnMouseProfileRead();
        return;
    }
    m_MouseWorker.Post([this, channel] {
        const pages::MouseProfileRead read = pages::ReadBuiltinMouseProfile(*channel);
        return [this, read] {
            TakeMouseProfile(read);
            OnMouseProfileRead();
        };
    });
}

void CMainWnd::TakeMouseProfile(const pages::MouseProfileRead& read) {
    // Nothing read is no profile: the settings and light stay as they were.
    if (read.result != device::kResultOk)
        return;
    m_nMouseProfile = read.profile;
    if (!pages::IsGameModeProfile(read.profile, m_nHardwareGmCount))
        return;
    m_bGameModeActive = 1;
    m_msSettingsImage = read.record;
    m_msSettingsImage[0] = read.profile;
    m_msSettingsImage[9] = 0;
    const lighting::LightInfoRecord before = lighting::LoadLightInfo(lighting::g_msLightInfo);
    lighting::StoreLightInfo(lighting::g_msLightInfo,
                             pages::MouseLightFromRecord(read.record, before));
}

void CMainWnd::OnMouseProfileRead() {
    m_bMouseProfileSwitched = 1;
    win::SendMessage(m_hWnd, UWM_DEVICE_PROFILE_MSG, 0, 0);
}

void CMainWnd::ReadMousePadProfiles() {
    if (!m_MousePadChannel.IsConnected())
        return;
    m_MousePadWorker.Post([this] {
        const pages::PadProfilesRead read = pages::ReadBuiltinPadProfiles(m_MousePadChannel);
        return [this, read] {
            if (read.result != device::kResultOk)
                return;
            m_PadDeviceInfo = read.info;
            m_PadProfileRecords = read.records;
            TakePadProfile(read.profile, read.records[read.profile]);
        };
    });
}

void CMainWnd::ReadMousePadProfile() {
    if (!m_MousePadChannel.IsConnected())
        return;
    if (IsProfileSlot(m_nPadProfile)) {
        // The light shown so far goes back into its profile's record, in the pad's form.
        const lighting::LightInfoRecord shown = lighting::LoadLightInfo(lighting::g_mpLightInfo);
        pages::PadRecordBytes& record =
            m_PadProfileRecords[static_cast<std::size_t>(m_nPadProfile)];
        record[0] = static_cast<win::BYTE>(m_nPadProfile);
        profile::PutLightInfo(shown, record.data());
    }
    m_MousePadWorker.Post([this] {
        const pages::PadProfileRead read = pages::ReadBuiltinPadProfile(m_MousePadChannel);
        return [this, read] {
            if (read.result != device::kResultOk)
                return;
            pages::PadRecordBytes record = read.record;
            record[0] = read.profile;
            m_PadProfileRecords[read.profile] = record;
            TakePadProfile(read.profile, record);
        };
    });
}

void CMainWnd::TakePadProfile(int profile, const pages::PadRecordBytes& record) {
    m_nPadProfile = profile;
    const lighting::LightInfoRecord before = lighting::LoadLightInfo(lighting::g_mpLightInfo);
    lighting::StoreLightInfo(lighting::g_mpLightInfo, pages::PadLightFromRecord(record, before));
}

void CMainWnd::RefreshDevicePages() {
    LoadSettingPages();
    LoadMouseLightSettings();
    LoadKeyboardLightSettings();
    LoadHubLightSettings();
    LoadMousePadLightSettings();
    LoadHeadsetLightSettings();
    LoadMacroNames();
    RefreshKeyboardKeyTips(0);
    FillKeyInfoList(0);
    PushProfileNames();
    // A refresh without a profile (none chosen yet) has no setting to load and nothing to say.
    if (!ReadLightProfile().isNull())
        LoadSynchroLight();
}

}  // namespace app
