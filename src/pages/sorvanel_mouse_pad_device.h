// CSorvanelMousePadDevice: the mouse-pad page: its LED buttons, its event interface (profile
// switches), its profile object and the settings record (light setting and current profile) it
// reads from and writes into the pad.
//
// Threads as on the keyboard page: the entry's connect and profile timers exchange on the page's
// device worker; WriteSettingsRecord and ReadSettingsRecord exchange on the calling thread.
#pragma once

#include "lighting/mouse_page_effects.h"
#include "pages/single_event_page.h"
#include "profile/basic_profile_data.h"

namespace pages {

// A pad record read back: the current profile and its record, speed in interface form.
struct PadRecordRead {
    int result = 0;  // 1 read; otherwise nothing is taken over
    BYTE profile = 0;
    profile::PadSettingsRecord record{};
};

class CSorvanelMousePadDevice : public CSingleEventPage {
  public:
    CSorvanelMousePadDevice();
    ~CSorvanelMousePadDevice() override;

    // For the library's control factory.
    static dui::CControlUI* CreateInstance() { return new CSorvanelMousePadDevice; }

    void BindControls() override;
    // The LED buttons of "device_key_light" (by name or user data).
    virtual void BindKeyLightButtons();

    void HandleSyncCode(USHORT code) override;

    // Reads the device information on the worker, then reloads the profile, refreshes the name
    // lists and sends UWM_DEVICE_CONNECTED_MSG.
    void OnConnect() override;
    // Reads the current profile's record on the worker and takes it over.
    void ReadCurrentProfile() override;
    int ReloadProfile() override;
    // Name lists, then the light summary of the profile's light setting.
    void RefreshOptionUI() override;
    // "mousepad_light_effect" and "mousepad_light_level": the effect's name, its brightness and
    // speed.
    void ShowLightSummary(const profile::LightInfoRecord& light);
    void LoadDefaultProfile() override;
    // The profile's light setting with byte 0 = `hardwareGm`, written on the worker. 1 queued;
    // 0 refused (slot outside 0..9, not connected).
    int UploadSettingsRecord(int profileSlot, int hardwareGm, int hardwareGmCount, int screenWidth,
                             int screenHeight) override;
    void LoadNameLists() override;
    // The profile's light setting, zones and sequence; the ring starts again on a new mode.
    // Returns 1.
    int LoadLightState() override;
    [[nodiscard]] lighting::PadPageEffects& GetLightEffects() { return m_Light; }
    void PrepareLight() override;

    void UpdateProfilePaths();
    void SaveProfile();
    // On the calling thread: opening, device information, closing. 1 when the information was
    // read.
    int ReadDeviceConfig();
    // On the calling thread. 1 and the record taken over (light setting, current profile,
    // data-read flag, UWM_DEVICE_PROFILE_MSG); 0 nothing read or changed.
    int ReadSettingsRecord(int& profile);
    // `record` holds the speed in interface form (0-2); the pad gets 2 - speed in a copy. 1
    // written; 0 not (slot outside 0..9, not connected, failed write).
    int WriteSettingsRecord(int profileSlot, profile::PadSettingsRecord record);

    [[nodiscard]] profile::CBasicProfiledata& GetProfile() { return m_Profile; }
    [[nodiscard]] const profile::PadSettingsRecord& GetPadRecord() const { return m_PadRecord; }

  protected:
    // The light setting's bytes of the record (the pad keeps no direction).
    void StoreLightInRecord(const profile::LightInfoRecord& light);
    PadRecordRead ExchangeSettingsRecord();
    void TakeSettingsRecord(const PadRecordRead& read);

    profile::CBasicProfiledata m_Profile;
    profile::PadSettingsRecord m_PadRecord{};
    lighting::PadPageEffects m_Light{m_vecFrame, m_vecKeyColors};
};

}  // namespace pages
