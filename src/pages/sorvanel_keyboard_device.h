// CSorvanelKeyboardDevice: the keyboard page: its buttons, its event interface (profile switches
// and key presses), the profile object of a keyboard, the key table and settings record it reads
// from and writes into the keyboard, its macros, its option controls and its key tips.
//
// Threads: the device list entry's timers (connect, current profile, status) start exchanges on
// the page's device worker; what they read is taken over on the interface thread. The upload
// operations (key table, macros, capacity, WriteSettingsRecord) exchange on the calling thread:
// callers on the interface thread hand them to the worker with PostDeviceJob.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "lighting/keyboard_page_effects.h"
#include "pages/key_table_image.h"
#include "pages/single_event_page.h"
#include "profile/keyboard_profile_data.h"

namespace dui {
class COptionUI;
}

namespace pages {

// What the connection's reads brought back; a part that failed is absent.
struct KeyboardConfigRead {
    std::optional<device::DeviceInfoRecord> info;
    std::optional<KeyTableBuffer> keyTable;
    std::optional<KeyTableBuffer> keyLeds;
    int result = 0;  // 1 when every read worked
};

// A settings record read back: the current profile and its record, speed in interface form.
struct KeyboardRecordRead {
    int result = 0;  // 1 read; otherwise nothing is taken over
    BYTE profile = 0;
    profile::KeyboardSettingsRecord record{};
};

class CSorvanelKeyboardDevice : public CSingleEventPage {
  public:
    static constexpr int kOptionCount = 4;  // polling-rate and repeat-delay options
    static constexpr int kRepeatDelayStepMs = 250;

    CSorvanelKeyboardDevice();
    ~CSorvanelKeyboardDevice() override;

    [[nodiscard]] LPCTSTR GetClass() const override { return u"SorvanelKeyboardDevice"; }

    void BindControls() override;
    // The key and LED buttons of "keyboard_device_key_light".
    virtual void BindKeyLightButtons();
    // Runs on the sync thread: the reactive lighting at device key `key` (state 1 pressed,
    // 2 released).
    virtual void OnKeyEvent(int key, int state) { m_Light.OnKeyEvent(key, state); }
    // The key-reaction buffers of the lighting, restarted when the light mode changes.
    virtual void ResetRippleBuffers() { m_Light.ResetRippleBuffers(); }
    virtual void SeedAutoRipple() { m_Light.SeedAutoRipple(); }
    virtual void SeedKeyHues() { m_Light.SeedKeyHues(); }
    // The profile's light setting, zones and sequence; the buffers restart on a new mode and the
    // frame goes dark. Returns 1.
    int LoadLightState() override;
    // The frame (zone colours over it unless synchronised) on the LED buttons and, through the
    // key LED map, at the keyboard's own positions.
    bool PushLightFrame() override;
    [[nodiscard]] lighting::KeyboardPageEffects& GetLightEffects() { return m_Light; }

    // The pace of this keyboard's product.
    void PrepareLight() override;

    void HandleSyncCode(USHORT code) override;

    // ---- the page operations the entry and the main window call (interface thread)
    // Reads the configuration on the worker, then reloads the profile, refreshes the controls and
    // sends UWM_DEVICE_CONNECTED_MSG.
    void OnConnect() override;
    // Reads the current profile's record on the worker and takes it over.
    void ReadCurrentProfile() override;
    // Reads the status on the worker and shows it.
    void RefreshStatus() override;
    int ReloadProfile() override;
    void RefreshOptionUI() override;
    void LoadDefaultProfile() override;
    // Builds the record from the profile and queues its write. 1 queued; 0 refused (slot outside
    // 0..9, not connected).
    int UploadSettingsRecord(int profileSlot, int profileByte, int hardwareGmCount, int screenWidth,
                             int screenHeight) override;
    void LoadNameLists() override;

    // ---- device exchanges on the calling thread
    // Opening, device information, block size, key table, key LEDs, closing; what was read is
    // taken over and the key maps rebuilt. 1 when every read worked.
    int ReadDeviceConfig();
    // 1 written; 0 nothing written (not connected, slot outside 0..9, key count above what a
    // profile's table holds, or a failed write).
    int UploadKeyTable(int profileSlot, std::vector<profile::KeyAssignmentEntry> keys) override;
    int UploadProfileKeys(int profileSlot) override;
    // 0 written, or nothing to write (no macro list file, empty list); k > 0 the buffer is k
    // events too large (nothing sent); -1 not sent (not connected, no memory, failed write).
    int UploadMacros(std::vector<int> macroPositions) override;
    int CheckMacroCapacity(std::vector<int> macroPositions) override;
    // `record` holds the speed in interface form; the keyboard gets 2 - speed. 1 written; 0 not
    // (slot outside 0..9, not connected, failed write).
    int WriteSettingsRecord(int profileSlot, profile::KeyboardSettingsRecord record);
    // 1 and the record taken over (see TakeSettingsRecord); 0 nothing read or changed.
    int ReadSettingsRecord(int& profile);
    // 1 and the status shown and reported; 0 nothing read or changed.
    int ReadDeviceStatus();

    // ---- profile and controls (interface thread)
    void UpdateProfilePaths();
    void SaveProfile();
    // Packed as the main window hands them: the first value of each pair in the low half.
    void SetSystemStages(DWORD repeatAndDelay, DWORD key6AndPolling, DWORD wAndWin);
    [[nodiscard]] profile::KeyboardSystemStages GetSystemStages() const { return m_SystemStages; }
    void SetKeyTip(int keyIndex, const CDuiString& name);
    void RefreshKeyTips();
    void SetPollingRate(int index);
    void SetWinFlag(int flag);
    [[nodiscard]] int GetWinFlag();
    void SetWFlag(int flag);
    [[nodiscard]] int GetWFlag();
    void SetKey6Flag(int flag);
    [[nodiscard]] int GetKey6Flag();
    void SetRepeatRate(int value);
    [[nodiscard]] int GetRepeatRate();
    void SetRepeatDelay(int index);
    [[nodiscard]] int GetRepeatDelay();
    void ShowRepeatDelayTime(int index);
    void EnableRepeatInput(int flag);
    // Empties the key-repeat test field "repeat_input_richedit".
    void ClearRepeatInput();
    void SetRepeatInputTip();

    [[nodiscard]] profile::CKeyboardProfiledata& GetProfile() { return m_Profile; }
    [[nodiscard]] const profile::KeyboardSettingsRecord& GetCurrentRecord() const {
        return m_CurrentRecord;
    }
    [[nodiscard]] const std::vector<int>& GetKeyPositions() const { return m_mapKeyPosition; }
    [[nodiscard]] const std::vector<BYTE>& GetKeyLeds() const { return m_mapKeyLed; }
    [[nodiscard]] const std::vector<profile::KeyAssignmentEntry>& GetKeyAssignments() const {
        return m_vecKeyAssignments;
    }

  protected:
    // The reads of ReadDeviceConfig, without taking anything over (any thread).
    KeyboardConfigRead ExchangeDeviceConfig();
    // Interface thread: keeps what was read and rebuilds the key maps from the key table.
    void TakeDeviceConfig(const KeyboardConfigRead& read);
    void BuildKeyIndexMaps();
    KeyboardRecordRead ExchangeSettingsRecord();
    // Interface thread: current record, light state, the three flags, data-read flag, then
    // UWM_DEVICE_PROFILE_MSG.
    void TakeSettingsRecord(const KeyboardRecordRead& read);
    // Status bytes read, or nothing.
    std::optional<std::array<BYTE, 6>> ExchangeStatus();
    void ShowStatus(std::array<BYTE, 6> status);
    template <typename T>
    T* FindPageControl(LPCTSTR name) {
        return static_cast<T*>(FindSubControl(name));
    }

    // The ripple-show and the key-fade modes' seeds after a mode change.
    void SeedForMode(BYTE mode);

    profile::CKeyboardProfiledata m_Profile;
    lighting::KeyboardPageEffects m_Light{m_vecFrame, m_vecKeyColors};
    KeyTableBuffer m_DeviceKeyTable{};
    KeyTableBuffer m_DeviceKeyLeds{};
    profile::KeyboardSettingsRecord m_CurrentRecord{};
    std::vector<profile::KeyAssignmentEntry> m_vecKeyAssignments;
    profile::KeyboardSystemStages m_SystemStages;
};

}  // namespace pages
