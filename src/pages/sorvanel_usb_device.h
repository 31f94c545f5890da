// CSorvanelUSBDevice: the device page base, a horizontal layout whose children come from the
// page's layout file; it owns the device's command channel, its event records, its light state
// and frames, and answers what the device list entry and the main window ask of a page.
#pragma once

#include <array>
#include <atomic>
#include <span>
#include <vector>

#include "device/device_catalogue.h"
#include "device/hid_report_channel.h"
#include "device/hid_report_protocol.h"
#include "device/window_messages.h"
#include "lighting/light_frame_sender.h"
#include "lighting/page_light_engine.h"
#include "lighting/page_light_loop.h"
#include "pages/entry_timer_requests.h"
#include "pages/page_device_worker.h"
#include "pages/page_light_state.h"
#include "pages/page_sync_thread.h"
#include "platform/dui/layouts.h"
#include "platform/win/stoppable_thread.h"
#include "profile/json_file.h"
#include "profile/profile_records.h"
#include "profile/settings_records.h"
#include "ui/device_page_interface.h"

namespace profile {
class CBasicProfiledata;
}  // namespace profile

namespace ui {
class CDeviceKeyButtonUI;
class CMpDevicePowerUI;
}  // namespace ui

namespace pages {

using dui::CDuiString;
using dui::LPCTSTR;
using win::HWND;
using win::UINT;
using win::WORD;

// Messages a page sends to its main window (always SendMessage).
using device::UWM_DEVICE_CONNECTED_MSG;
using device::UWM_DEVICE_PROFILE_MSG;
using device::UWM_DEVICE_STATUS_MSG;

// The most LEDs and key buttons a page keeps: the reactive buffers hold one byte per key or LED
// (and a frame of 3 bytes per LED must fit a 512-byte transfer).
constexpr int kMaxPageLeds = lighting::kPageMaxLeds;
constexpr int kMaxPageKeys = 126;

class CSorvanelUSBDevice : public dui::CHorizontalLayoutUI, public ui::IDevicePage {
  public:
    CSorvanelUSBDevice();
    ~CSorvanelUSBDevice() override;

    // For the library's control factory: a bare page that binds its buttons and nothing more.
    static dui::CControlUI* CreateInstance() { return new CSorvanelUSBDevice; }

    [[nodiscard]] LPCTSTR GetClass() const override { return u"SorvanelUSBDevice"; }

    // ---- operations a page class may override
    // Binds the key and LED buttons of the page's first "SelectPanel" child (once, after the
    // setters).
    virtual void BindControls();
    virtual int LoadLightState() { return 0; }
    // Ignores indexes outside the frame.
    virtual void SetLedColor(int index, DWORD packed);
    // 0 outside the frame.
    [[nodiscard]] virtual DWORD GetLedColor(int index) const;
    // Interface thread, from the entry's timer: the LED buttons show the frame and, unless the
    // channel is wireless, the frame goes to the device's light sender. Nothing with light
    // control off. True when an LED button's colour changed.
    bool PushLightFrame() override;
    // Before each start of the light thread: the page class's pace (and what else its effects
    // take from the device).
    virtual void PrepareLight() {}
    // (Re)starts the page's light loop (on the pages' light clock) and its frame sender (each
    // connection); stops them.
    void StartLightThread();
    void StopLightThread();
    [[nodiscard]] bool IsLightThreadRunning() const { return m_nLightLoop != 0; }
    void OnConnect() override {}
    void ReadCurrentProfile() override {}
    void PollTask3() override {}
    void PollTask4() override {}
    void RefreshStatus() override {}
    int IsOnline() override { return 1; }
    virtual int ReloadProfile() { return 0; }
    virtual void RefreshOptionUI() {}
    virtual void LoadDefaultProfile() {}
    virtual int UploadKeyTable(int /*profileSlot*/,
                               std::vector<profile::KeyAssignmentEntry> /*keys*/) {
        return 0;
    }
    virtual int UploadProfileKeys(int /*profileSlot*/) { return 0; }
    virtual int UploadMacros(std::vector<int> /*macroPositions*/) { return 0; }
    // 1 the macros fit the device's macro memory; 0 they do not, or there is nothing to check.
    virtual int CheckMacroCapacity(std::vector<int> /*macroPositions*/) { return 0; }
    // A settings record in the device's own form at `slot`'s place (slot x the record stride, 0 on
    // a single-profile device), framed by the opening and closing commands, on the calling
    // thread. 1 written; 0 not (slot outside 0..9, not connected, link down, failed write).
    int WriteDeviceRecord(profile::SettingsRecordKind kind, int slot,
                          std::span<const BYTE> deviceForm);
    virtual int UploadSettingsRecord(int /*profileSlot*/, int /*hardwareGm*/,
                                     int /*hardwareGmCount*/, int /*screenWidth*/,
                                     int /*screenHeight*/) {
        return 0;
    }
    virtual void LoadNameLists() {}
    // Zeroes the glow of every key and the reactive ring.
    virtual void ClearReactiveBuffers();
    // The page class's light engine (none on a bare page).
    [[nodiscard]] lighting::PageLightEngine* GetLightEngine() const { return m_pLight; }
    // Frames the sender handed to the device, for checks.
    [[nodiscard]] unsigned SentLightFrames() const;
    virtual void OnDeviceEvent(int /*code*/) {}

    // ---- accessors
    void SetLayoutFile(LPCTSTR path) { m_strLayoutFile = path != nullptr ? path : u""; }
    [[nodiscard]] CDuiString GetLayoutFile() const { return m_strLayoutFile; }
    void SetMainWnd(HWND hwnd) { m_hMainWnd = hwnd; }
    [[nodiscard]] HWND GetMainWnd() const override { return m_hMainWnd; }
    void SetProfileName(LPCTSTR name) { m_strProfileName = name != nullptr ? name : u""; }
    [[nodiscard]] CDuiString GetProfileName() const { return m_strProfileName; }
    void SetLightListName(LPCTSTR name) { m_strLightListName = name != nullptr ? name : u""; }
    [[nodiscard]] CDuiString GetLightListName() const { return m_strLightListName; }
    // Clamped to 0..kMaxPageKeys; a new count resizes the key-button vector.
    void SetKeyButtonCount(int count);
    [[nodiscard]] int GetKeyButtonCount() const { return m_nKeyCount; }
    // Clamped to 0..kMaxPageLeds; a new count resizes every per-LED vector, and every call zeroes
    // the frame, the zone list and the zone colours. Only before the light thread runs: the
    // thread writes the vectors.
    void SetLedCount(int count);
    [[nodiscard]] int GetLedCount() const { return m_nLedCount; }
    void SetOptionIndex(int index) { m_nOptionIndex = index; }
    [[nodiscard]] int GetOptionIndex() const override { return m_nOptionIndex; }
    void SetDeviceType(int type, int subType);
    [[nodiscard]] int GetDeviceType() const { return m_nDeviceType; }
    void SetDeviceSubType(int subType);
    [[nodiscard]] int GetDeviceSubType() const { return m_nSubType; }
    [[nodiscard]] PageLightState GetLightState() const;
    void SetProfileColor(DWORD color) { m_dwProfileColor = color; }
    [[nodiscard]] DWORD GetProfileColor() const { return m_dwProfileColor; }
    void SetMultiProfile(int flag) { m_bMultiProfile = flag; }
    [[nodiscard]] int IsMultiProfile() const { return m_bMultiProfile; }
    void SetDeviceDataRead(int flag) { m_bDeviceDataRead = flag; }
    [[nodiscard]] int IsDeviceDataRead() const { return m_bDeviceDataRead; }
    void SetSelectedProfile(int index) { m_nSelectedProfile = index; }
    [[nodiscard]] int GetSelectedProfile() const { return m_nSelectedProfile; }
    [[nodiscard]] dui::CControlUI* GetSelectPanel() const { return m_pSelectPanel; }
    // Turning it on for a keyboard page also tells the device (command 0x1C) every time.
    void SetLightControl(int flag);
    [[nodiscard]] int IsLightControl() const { return m_bLightControl; }
    void SetWindowActive(int flag);
    [[nodiscard]] bool IsWindowActive() const override { return m_bWindowActive != 0; }
    [[nodiscard]] bool IsLightControlOn() const override { return m_bLightControl != 0; }
    void SetOptionUI(ui::CDeviceOptionUI* entry) override { m_pOptionUI = entry; }
    [[nodiscard]] ui::CDeviceOptionUI* GetOptionUI() const { return m_pOptionUI; }
    // A control that is set shows or hides its battery layout by the show-power flag.
    void SetPowerControl(ui::CMpDevicePowerUI* power);
    [[nodiscard]] ui::CMpDevicePowerUI* GetPowerControl() const { return m_pPowerUI; }
    void SetShowPower(int flag);
    [[nodiscard]] bool IsShowPower() const override { return m_bShowPower != 0; }
    // Kept only by a page that shows a battery display.
    void SetWindowHidden(int flag);
    [[nodiscard]] int IsWindowHidden() const { return m_bWindowHidden; }
    // Copies the record and takes the device type (sub-type 0), then the sub-type from it.
    void SetSlotRecord(const device::DeviceSlotRecord& record);
    [[nodiscard]] device::DeviceSlotRecord GetSlotRecord() const { return m_SlotRecord; }
    [[nodiscard]] device::DeviceInfoRecord GetDeviceInfo() const { return m_DeviceInfo; }
    void SetProfileColorShown(int flag) { m_bProfileColorShown = flag; }
    [[nodiscard]] int IsProfileColorShown() const { return m_bProfileColorShown; }
    [[nodiscard]] device::CHidReportChannel* GetChannel() override { return &m_Channel; }
    [[nodiscard]] device::CHidReportChannel& GetEventChannel() { return m_EventChannel; }

    [[nodiscard]] const std::vector<ui::CDeviceKeyButtonUI*>& GetKeyButtons() const {
        return m_vecKeyButtons;
    }
    [[nodiscard]] const std::vector<ui::CDeviceKeyButtonUI*>& GetLedButtons() const {
        return m_vecLedButtons;
    }

    // Runs `job` on the page's device worker (a caller on the interface thread that exchanges with
    // the device); false when it cannot.
    bool PostDeviceJob(CPageDeviceWorker::Job job) { return m_DeviceWorker.Post(std::move(job)); }
    // Tests: until the device worker has nothing queued or running.
    bool WaitDeviceIdle(DWORD waitMs) { return m_DeviceWorker.WaitIdle(waitMs); }

    // "DefaultGame.json" in the default data folder.
    [[nodiscard]] static CDuiString GetDefaultProfilePath();
    // "DefaultData" beside the program, with a trailing separator.
    [[nodiscard]] static CDuiString GetDefaultDataFolder();
    // The per-user data folder (created when missing), with a trailing separator.
    [[nodiscard]] static CDuiString GetUserDataFolder();

  protected:
    // Who binds a button found under a panel.
    enum class BindRule { kKeyNameOnly, kKeyOrLightName };
    // Binds one "DeviceKeyButton" child: by its name ("key_N"; with kKeyOrLightName also
    // "light_N"), then by its user data ("light_N"). Other children are skipped.
    void BindKeyLightButton(dui::CControlUI* child, BindRule rule);
    // Gives an LED button the white overlay, shown.
    static void ShowLedOverlay(ui::CDeviceKeyButtonUI* button);
    // The layout-less page: no keys, no LEDs.
    void ClearBindings();
    // The binder of the keyboard and mouse-pad pages: every child of the control named
    // `containerName` (at any depth) by name and user data; that control becomes the select
    // panel unless one was found before. False when the layout has no such control.
    bool BindButtonsOf(LPCTSTR containerName);

    // The single event interface of the keyboard and mouse-pad pages, and each of the mouse's.
    // Open: nothing when the record is open already; otherwise open it and start its thread.
    void OpenSyncRecordOnce(CPageSyncThread& thread, const SyncRecord& sync, LPCTSTR path,
                            SyncCodeHandler onCode);
    // Stops the thread first, then opens the record again on `path` and restarts the thread.
    void ReopenSyncRecord(CPageSyncThread& thread, const SyncRecord& sync, LPCTSTR path,
                          SyncCodeHandler onCode);
    // Nothing when the record is not open; otherwise stop the thread, then close the record.
    static void CloseSyncRecordAfterThread(CPageSyncThread& thread, const SyncRecord& sync);

    // A device keeps profiles 0..9.
    static bool IsProfileSlot(int slot) { return slot >= 0 && slot <= device::kMaxProfileIndex; }
    // The same write on the device worker. 1 queued; 0 refused at once (slot outside 0..9, not
    // connected).
    int QueueDeviceRecord(profile::SettingsRecordKind kind, int slot, std::vector<BYTE> deviceForm);
    // On the calling thread: a multi-profile device's current profile (byte 0 of the settings
    // memory, at most 9) and its record at profile x `stride`; a single-profile device's record
    // at 0 as profile 0. The speed byte (3) comes back in interface form. 1 read; otherwise
    // nothing is given back.
    int ReadDeviceRecord(WORD stride, BYTE& profile, std::span<BYTE> record);

    // The displayed text of a language key: set as the text of the hidden label "text_test" and
    // read back (the language table's text when the layout has no such label).
    std::u16string LanguageTextOf(std::u16string_view key);
    // "device_profile_label" shows the profile the device reports as current (counted from 1).
    void ShowDeviceProfile(int profile);
    // Connected and, through the receiver, linked to the device (asks the receiver).
    bool IsDeviceReachable();
    // The device information to size key tables and macros with: read now when the device is
    // reachable, else as held.
    device::DeviceInfoRecord FreshDeviceInfo();
    // The key table read at connection with `keys` at their positions, written at slot x `stride`
    // (0 on a single-profile device). 1 written; 0 not (unreachable, slot outside 0..9, a key count
    // whose table would reach into the next profile's, a failed write, and with `infoRequired` a
    // device information that could not be read now).
    int WriteProfileKeyTable(int profileSlot, std::span<const BYTE> deviceTable,
                             const std::vector<profile::KeyAssignmentEntry>& keys, WORD stride,
                             bool infoRequired);
    // The macros at `macroPositions` of the user's list as one buffer: 0 written, or nothing to
    // write (no list file, empty list, the device unreachable); k > 0 the buffer is k events too
    // large (nothing sent); -1 not sent (no memory, failed write, a link lost during it).
    int SendMacros(const std::vector<int>& macroPositions);
    // 1 those macros fit the device's macro memory; 0 they do not, or there is nothing to check.
    int MacrosFit(const std::vector<int>& macroPositions);
    // The page's light setting := a light setting read from the device.
    void TakeLightSetting(const profile::LightInfoRecord& light);
    // The page's light setting, the zone list and the sequence of the profile (the LoadLightState
    // steps every page class shares); the mode the light setting had before.
    BYTE LoadProfileLight(profile::CBasicProfiledata& profile);
    // The base push: the zone colours over the frame (unless synchronised), the LED buttons, and
    // 3 bytes per LED in LED order to the sender (LED 126 stays dark). True when an LED button's
    // colour changed.
    bool PushFrameInLedOrder();
    // Hands `length` bytes of `frame` to the light sender unless the channel is wireless.
    void OfferLightFrame(const BYTE* frame, std::size_t length);
    // The page's LED buttons can be seen: the window is active (or hovered) and the page's entry
    // is the selected one (a page without an entry counts as seen). They show the frame of the
    // moment, so they are only painted then and nothing is lost meanwhile.
    [[nodiscard]] bool IsPreviewShown();
    // Shows packed word `word` on LED button `button` when it is visible; true when that changed
    // what the button shows.
    static bool ShowOnButton(ui::CDeviceKeyButtonUI* button, DWORD word);
    // The channel takes part in synchronised lighting.
    [[nodiscard]] bool IsSynchronised() const { return m_Channel.m_bSynchro.load() != 0; }
    // An option or check box of the page, selected or cleared without notification.
    void SelectOption(LPCTSTR name, bool selected);
    // 1 when that option exists and is selected.
    [[nodiscard]] int IsOptionSelected(LPCTSTR name);
    // The profile and light-list files of the names the main window set.
    void SetProfilePaths(profile::CBasicProfiledata& profile);
    // The user's macro names, in "velmo_macro.config" order (empty without the file).
    void LoadMacroNames();

    // Fills the default, zone and custom light-effect names of profile device `deviceIndex` from
    // "velmo_default_light.json" (default data folder) and the user's "velmo_light.config"; a
    // list whose source is missing keeps its names.
    void LoadLightNameLists(int deviceIndex);

    // Asks, from any thread, for timer `timerId` of the page's entry in `elapseMs`; the interface
    // thread arms it. StartSyncThread prepares the way.
    void RequestEntryTimer(UINT timerId, UINT elapseMs);
    // Interface thread: the way for RequestEntryTimer (the page classes with sync threads make
    // it when they are built).
    void PrepareEntryTimerRequests() { m_TimerRequests.Prepare(); }

    // The event channel's two records: the device's own event interface and, for a mouse, the
    // receiver's.
    SyncRecord WiredEventRecord();
    SyncRecord ReceiverEventRecord();

    device::CHidReportChannel m_Channel;
    device::CHidReportChannel m_EventChannel;
    dui::CControlUI* m_pSelectPanel = nullptr;
    ui::CDeviceOptionUI* m_pOptionUI = nullptr;
    ui::CMpDevicePowerUI* m_pPowerUI = nullptr;
    CDuiString m_strLayoutFile;
    HWND m_hMainWnd = nullptr;
    CDuiString m_strProfileName;
    CDuiString m_strLightListName;
    int m_nDeviceType = 0;
    int m_nSubType = 0;
    int m_nKeyCount = 0;
    int m_nLedCount = 0;
    int m_nOptionIndex = -1;
    int m_bMultiProfile = 0;
    int m_bDeviceDataRead = 0;
    int m_nSelectedProfile = 0;
    std::vector<ui::CDeviceKeyButtonUI*> m_vecKeyButtons;
    std::vector<ui::CDeviceKeyButtonUI*> m_vecLedButtons;
    // Key index -> device position (kUnmappedKeyPosition when none) and, on a keyboard, key
    // index -> LED (kNoKeyLed when none); rebuilt only at connection, before the light thread runs.
    std::vector<int> m_mapKeyPosition;
    std::vector<BYTE> m_mapKeyLed;
    LedWords m_vecFrame;
    LedWords m_vecKeyColors;
    LedWords m_vecOutFrame;
    profile::CJsonFile m_JsonFile;
    std::atomic<int> m_bLightControl{1};
    std::atomic<int> m_bWindowActive{1};
    DWORD m_dwProfileColor = 0xFF0099FF;
    // Set by the page classes to their engine (a member of theirs, so their destructors stop the
    // light thread first).
    lighting::PageLightEngine* m_pLight = nullptr;
    std::vector<CDuiString> m_vecAreaLightNames;
    std::vector<CDuiString> m_vecDefaultLightNames;
    std::vector<CDuiString> m_vecCustomLightNames;
    std::vector<CDuiString> m_vecMacroNames;
    device::DeviceInfoRecord m_DeviceInfo;
    int m_bShowPower = 0;
    int m_bWindowHidden = 0;
    device::DeviceSlotRecord m_SlotRecord;
    int m_bProfileColorShown = 0;

    // Page classes stop it first in their destructors: its jobs use their members.
    CPageDeviceWorker m_DeviceWorker;
    // The page's loop on the shared page light clock, 0 while none runs.
    lighting::LightClock::LoopId m_nLightLoop = 0;
    // Made at the first start of the light thread; a failed send pauses frames for 200 ms.
    std::unique_ptr<lighting::LightFrameSender> m_pFrameSender;

  private:
    void ArmEntryTimer(UINT timerId, UINT elapseMs);

    CEntryTimerRequests m_TimerRequests;
};

}  // namespace pages
