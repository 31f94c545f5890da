// CSorvanelMouseDevice: the mouse page: its setting pages' buttons, its two event interfaces
// (the mouse's own and its receiver's), the profile object of a mouse, the settings record and
// DPI stages it reads from and writes into the mouse, its option controls and its key list.
//
// Threads: the device list entry's timers (connect, current profile, status) start exchanges on
// the page's device worker, the link wait through the receiver included; what they read is taken
// over on the interface thread. Event reports decoded on a sync thread are handed to the
// interface thread as well. WriteSettingsRecord exchanges on the calling thread: callers on the
// interface thread hand it to the worker with PostDeviceJob.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "lighting/mouse_page_effects.h"
#include "pages/input_driver.h"
#include "pages/interface_mailbox.h"
#include "pages/mouse_event_decoder.h"
#include "pages/sorvanel_usb_device.h"
#include "platform/dui/controls/progress.h"
#include "profile/mouse_profile_data.h"
#include "profile/settings_records.h"

namespace pages {

// The device's current profile and the light setting last read from it or loaded with the
// profile.
struct MouseCurrentRecord {
    BYTE byProfile = 0;
    profile::LightInfoRecord light;
};

// What the connection's reads brought back; a part that failed is absent.
struct MouseConfigRead {
    bool linked = true;  // through the receiver: the mouse answered the link wait
    std::optional<device::DeviceInfoRecord> info;
    std::optional<std::array<BYTE, device::CHidReportChannel::kMaxBlockSize>> keyTable;
    int result = 0;  // 1 when every read worked
};

// A settings record read back: the current profile and its record, speed in interface form.
struct MouseRecordRead {
    int result = 0;  // 1 read; otherwise nothing is taken over
    BYTE profile = 0;
    profile::MouseSettingsRecord record{};
};

class CSorvanelMouseDevice : public CSorvanelUSBDevice {
  public:
    // The page's own timer: the device's profile colour is shown until it fires.
    static constexpr UINT kProfileColorTimerId = 1006;
    static constexpr UINT kProfileColorShownMs = 5000;
    // The link wait through the receiver at connection: this many questions, a pause after each
    // negative answer but the last.
    static constexpr int kLinkWaitQuestions = 20;
    static constexpr DWORD kLinkWaitPauseMs = 1000;
    static constexpr int kPollingRateCount = 5;

    CSorvanelMouseDevice();
    ~CSorvanelMouseDevice() override;

    void DoEvent(dui::TEventUI& event) override;

    void BindControls() override;
    // The key buttons of every "SelectPanel" of "mouse_device_seting_layout".
    virtual void BindSettingButtons();
    // Connected and, through the receiver, linked to the mouse. The link is answered from what
    // the page last learnt (SetKnownLink), never by asking the receiver on the caller's thread:
    // a silent receiver would hold it for seconds. Through the receiver it also has the link
    // asker (when set) fetch a fresh answer for the next call.
    int IsOnline() override;
    // The link through the receiver as a link question found it; any thread.
    void SetKnownLink(bool linked) { m_bKnownLink = linked; }
    [[nodiscard]] bool GetKnownLink() const { return m_bKnownLink; }
    // Starts a background question for the link; set by the window that binds the page.
    void SetLinkAsker(std::function<void(CSorvanelMouseDevice&)> asker) {
        m_linkAsker = std::move(asker);
    }
    // Whether a link question for the page runs; set by the window that binds the page.
    void SetLinkPending(std::function<bool(const CSorvanelMouseDevice&)> pending) {
        m_linkPending = std::move(pending);
    }
    [[nodiscard]] bool IsLinkBeingAsked() const override {
        return m_linkPending && m_linkPending(*this);
    }
    // Runs on the sync thread for the mouse's own interface: codes 0x451 (0) and 0x452 (1) hand
    // 189 and 188 to the input-simulation binding.
    virtual void CallUniFunc(int which);

    // ---- the page operations the entry and the main window call (interface thread)
    // Shows "connecting", reads the configuration on the worker (waiting for the link through
    // the receiver), then reloads the profile, refreshes the controls and sends
    // UWM_DEVICE_CONNECTED_MSG.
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
    // Runs on a sync thread: hands the report to the interface thread, which decodes it.
    void OnDeviceEvent(int code) override;

    // ---- key table and macros, exchanged on the calling thread
    // The profile's assignments at the mouse's key positions, at slot x 128 on the page mice
    // that keep several profiles (x 512 otherwise). 1 written; 0 not.
    int UploadKeyTable(int profileSlot, std::vector<profile::KeyAssignmentEntry> keys) override;
    int UploadProfileKeys(int profileSlot) override;
    // As the keyboard page's; through the receiver every step needs the link.
    int UploadMacros(std::vector<int> macroPositions) override;
    int CheckMacroCapacity(std::vector<int> macroPositions) override;

    // ---- device exchanges on the calling thread
    // The link wait (through the receiver), then opening, device information, block size, key
    // table, closing. Stops early when `stop` is set. Nothing is taken over.
    MouseConfigRead ExchangeDeviceConfig(win::HANDLE stop = nullptr);
    // `record` holds the speed in interface form; the mouse gets 2 - speed. The calibration
    // result the mouse holds at the slot is read in the same session and kept. 1 written; 0 not
    // (slot outside 0..9, not connected, link down, calibration bytes unread, failed write).
    int WriteSettingsRecord(int profileSlot, profile::MouseSettingsRecord record);
    MouseRecordRead ExchangeSettingsRecord();
    // One status read for the battery display; any thread (the link questions call it from
    // theirs): what touches controls is handed to the interface thread. 1 read.
    virtual int ReadDeviceStatus();

    // ---- what was read, taken over on the interface thread
    void TakeDeviceConfig(const MouseConfigRead& read);
    // Current profile, last record, light setting, data-read flag, then UWM_DEVICE_PROFILE_MSG.
    void TakeSettingsRecord(const MouseRecordRead& read);
    void ApplyDeviceEvent(const MouseEvent& event);

    // ---- profile, DPI stages and system settings (interface thread)
    void UpdateProfilePaths();
    void SaveProfile();
    [[nodiscard]] std::vector<profile::DPIStageRecord> GetDPIStages() const {
        return m_vecDpiStages;
    }
    void SetDPIStages(const std::vector<profile::DPIStageRecord>& stages);
    [[nodiscard]] profile::MouseSystemStages GetSystemStages() const { return m_SystemStages; }
    // Packed as the main window hands them: the first value of each pair in the low half
    // (double-click time and pointer speed, precision and page scroll, wheel lines and report
    // rate).
    void SetSystemStages(DWORD clickAndSpeed, DWORD precisionAndPage, DWORD wheelAndRate);

    // ---- option controls (interface thread)
    void EnableDpiStage(int n, bool on);
    [[nodiscard]] bool IsDpiStageEnabled(int n);
    // DPI stage `n`: the value of its slider "DPI_slider_n" (0 without one); SetDpiValue puts
    // `value` on the slider (within its range) and in the edit "DPI_edit_n".
    [[nodiscard]] int GetDpiSliderValue(int n);
    [[nodiscard]] int GetDpiEditValue(int n);
    void SetDpiValue(int n, int value);
    void ShowDpiStageMarker(int n);
    void SetPollingRate(int index);
    [[nodiscard]] int GetPollingRate();
    void ShowPollingRateOption(int index, bool shown);
    void SetPointerSpeed(int value);
    [[nodiscard]] int GetPointerSpeed();
    void SetPointerPrecisionCheck(bool on);
    [[nodiscard]] int GetPointerPrecisionCheck();
    void SetScroll(bool pageCheck, int speed);
    [[nodiscard]] int GetScrollPage();
    [[nodiscard]] int GetScrollSpeed();
    void SetDoubleClickSpeed(int value);
    [[nodiscard]] int GetDoubleClickSpeed();
    [[nodiscard]] int GetDoubleClickMax();
    void SelectSettingPage(int index);
    void StartProfileColorTimer();

    // ---- key list and tips (interface thread)
    void LoadNameLists() override;
    void RefreshKeyList();
    void SetKeyTip(int keyIndex, const CDuiString& text);
    void RefreshLogoTip();
    void SetGameModeName(LPCTSTR name) { m_strGameModeName = name != nullptr ? name : u""; }
    [[nodiscard]] const CDuiString& GetGameModeName() const { return m_strGameModeName; }

    // The profile's light setting, zones and sequence; the ring starts again on a new mode.
    // Returns 1.
    int LoadLightState() override;
    // The frame on the second LED-button list and the logo; the DPI stage and profile colours on
    // the LEDs of the models that show them; then the base push.
    bool PushLightFrame() override;
    [[nodiscard]] lighting::MousePageEffects& GetLightEffects() { return m_Light; }
    // The pace table and comet of the mouse's product.
    void PrepareLight() override;

    void SetPreviewLed(int index) { m_nPreviewLed = index; }
    [[nodiscard]] int GetPreviewLed() const { return m_nPreviewLed; }

    // Event interfaces by kind: 2 the mouse's own, 6 the receiver's; other kinds do nothing.
    void OpenSyncInterface(LPCTSTR path, int kind);
    void ReopenSyncInterface(LPCTSTR path, int kind);
    void CloseSyncInterface(int kind);
    void StartSyncThread(int kind);
    void StopSyncThread(int kind);
    [[nodiscard]] bool IsSyncInterfaceOpen(int kind) const;
    // Null for another kind.
    [[nodiscard]] const CPageSyncThread* GetSyncThread(int kind) const;

    // What one event code of that kind's interface does (sync thread).
    void HandleSyncCode(int kind, USHORT code);

    [[nodiscard]] const std::vector<ui::CDeviceKeyButtonUI*>& GetLight0Buttons() const {
        return m_vecLight0Buttons;
    }
    [[nodiscard]] dui::CControlUI* GetLight0Panel() const { return m_pLight0Panel; }
    [[nodiscard]] ui::CDeviceKeyButtonUI* GetLogoButton() const { return m_pLogoButton; }
    [[nodiscard]] profile::CMouseProfiledata& GetProfile() { return m_Profile; }
    [[nodiscard]] const MouseCurrentRecord& GetCurrentRecord() const { return m_CurrentRecord; }
    [[nodiscard]] const profile::MouseSettingsRecord& GetLastRecord() const { return m_LastRecord; }
    [[nodiscard]] const std::vector<int>& GetKeyPositions() const { return m_mapKeyPosition; }
    [[nodiscard]] const std::vector<profile::KeyAssignmentEntry>& GetKeyAssignments() const {
        return m_vecKeyAssignments;
    }
    // The device information could not be read or named no usable DPI range: the sliders keep
    // the layout's range.
    [[nodiscard]] bool IsDeviceInfoUnread() const { return m_bDeviceInfoUnread; }
    // The DPI range the mouse reported at connection; false while none usable was read.
    bool GetReportedDpiRange(int& minDpi, int& maxDpi) const;
    // The page says the device information could not be read.
    void ShowDeviceInfoUnread() { ShowPageState(u"page_device_info_unread_text"); }

  protected:
    // The mouse's product id: the page's device row's, or the channel's for a page bound
    // without one.
    [[nodiscard]] WORD ProductId() const {
        return m_SlotRecord.wProductId != 0 ? m_SlotRecord.wProductId : m_Channel.m_nProductId;
    }
    void BuildKeyIndexMaps();
    // The active DPI stage's colour (black without stages).
    [[nodiscard]] lighting::Rgb ActiveDpiColour();
    // The status bytes when read (any thread).
    std::optional<std::array<BYTE, 6>> ExchangeStatus();
    // Interface thread: the polling-rate option 4 rule of the link mode, then the battery display.
    void ShowStatus(std::array<BYTE, 6> status);
    // Shows `key`'s text in "page_state_label" (empty hides it).
    void ShowPageState(std::u16string_view key);
    template <typename T>
    T* FindPageControl(LPCTSTR name) {
        return dynamic_cast<T*>(FindSubControl(name));
    }

    profile::CMouseProfiledata m_Profile;
    lighting::MousePageEffects m_Light{m_vecFrame, m_vecKeyColors};
    std::vector<profile::KeyAssignmentEntry> m_vecKeyAssignments;
    std::vector<profile::DPIStageRecord> m_vecDpiStages;
    profile::MouseSystemStages m_SystemStages;
    MouseCurrentRecord m_CurrentRecord;
    profile::MouseSettingsRecord m_LastRecord{};
    std::array<BYTE, device::CHidReportChannel::kMaxBlockSize> m_DeviceKeyTable{};
    CDuiString m_strGameModeName;
    int m_nPreviewLed = -1;
    int m_bForceStatus = 0;
    bool m_bDeviceInfoUnread = false;
    std::vector<ui::CDeviceKeyButtonUI*> m_vecLight0Buttons;
    dui::CControlUI* m_pLight0Panel = nullptr;
    bool m_bLight0Changed = false;  // the light-0 buttons changed since the panel last repainted
    ui::CDeviceKeyButtonUI* m_pLogoButton = nullptr;
    CPageSyncThread m_SyncThread;
    CPageSyncThread m_ReceiverSyncThread;
    std::atomic<bool> m_bKnownLink{false};
    std::function<void(CSorvanelMouseDevice&)> m_linkAsker;
    std::function<bool(const CSorvanelMouseDevice&)> m_linkPending;
    CInputDriver m_InputDriver;
    // Hands what the sync threads and the link questions learn to the interface thread.
    CInterfaceMailbox m_Events;

  private:
    [[nodiscard]] dui::CProgressUI* DpiSlider(int n);
    // The record and thread of a kind; false for another kind.
    bool Select(int kind, SyncRecord& sync, CPageSyncThread*& thread);
    SyncCodeHandler HandlerFor(int kind);
    void BindPanelButton(dui::CControlUI* panel, dui::CControlUI* child);
    // Shows the profile colour for a while when the device moved to another profile.
    void NoteDeviceProfile(int profile);
};

}  // namespace pages
