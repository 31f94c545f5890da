// CMainWnd: the one main window of the process and the owner of what lives as long as the
// application: the built-in devices' command channels, the device slot list, the worker threads,
// the child windows' handles, the lighting, game-mode and Rozur Eviz state and the HTTP client.
//
// Its operations are spread over files named for what they hold: main_wnd.cpp (life cycle,
// window-base overrides, control creation, skin change), main_wnd_notify.cpp (notification
// routing), main_wnd_messages.cpp (window messages), main_wnd_workers.cpp (worker threads and the
// restore-and-front step), main_wnd_window_init.cpp (the "windowinit" step), main_wnd_devices.cpp
// (the device list and the arrival and loss of devices; the device pages are bound by
// pages::CDevicePageBinding),
// main_wnd_click_dispatch.cpp (clicks, live DPI, the refit after a display change),
// main_wnd_handlers.cpp (selection, value and focus routing), main_wnd_timers.cpp (timer
// ticks), main_wnd_messages_system.cpp (activation, power, display, tray and private messages),
// main_wnd_language.cpp, main_wnd_scaling.cpp, main_wnd_calibration.cpp, main_wnd_tray_menu.cpp.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <json/value.h>

#include "app/device_set_target.h"
#include "app/main_wnd_state.h"
#include "app/main_wnd_timers.h"
#include "app/services/device_hook.h"
#include "app/services/synchro_light_wnd.h"
#include "app/update/update_check.h"
#include "app/worker_threads.h"
#include "cloud/http_client.h"
#include "device/device_capture_host.h"
#include "device/device_catalogue.h"
#include "device/device_slot_list.h"
#include "device/event_listener_threads.h"
#include "device/headset_audio_library.h"
#include "device/hid_report_channel.h"
#include "gamemode/game_mode_host.h"
#include "gamemode/game_modes.h"
#include "lighting/light_frame_sender.h"
#include "lighting/light_loader.h"
#include "lighting/light_wake.h"
#include "lighting/main_light_engine.h"
#include "pages/builtin_device_images.h"
#include "pages/builtin_device_reads.h"
#include "pages/builtin_profile_upload.h"
#include "pages/builtin_status.h"
#include "pages/device_page_binding.h"
#include "pages/page_device_worker.h"
#include "platform/dui/controls/menu.h"
#include "platform/dui/controls/tray_icon.h"
#include "platform/dui/notify_pump.h"
#include "platform/dui/window_impl_base.h"
#include "platform/win/sync.h"
#include "platform/win/system_input_changes.h"
#include "platform/win/trace.h"
#include "profile/headset_stages.h"
#include "profile/json_file.h"
#include "smarteyes/usage_stats.h"
#include "ui/device_option.h"
#include "ui/device_power.h"
#include "ui/skin_observer.h"

namespace pages {
class CSorvanelKeyboardDevice;
class CSorvanelMouseDevice;
class CSorvanelMousePadDevice;
class CSorvanelUSBDevice;
}  // namespace pages

namespace app {

// The main window's handle, set by InitWindow; worker threads post and send to it.
extern win::HWND g_hMainWnd;

// Window geometry and identity.
constexpr int kMainWindowWidth = 800;
constexpr int kMainWindowHeight = 572;
constexpr win::UINT kAppIconResource = 107;
inline constexpr const char16_t* kTrayTip = u"DrennockTessaloom";
inline constexpr const char16_t* kHeadsetLibraryName = u"DLL3S_UsbAudio16xx_x32.dll";
inline constexpr const char16_t* kMainLayoutId = u"XML_MAIN";
// The layout's file in the skin folder, used when the resource list does not name the id.
inline constexpr const char16_t* kMainLayoutFile = u"main\\main.xml";
// Private timer of the restore-and-front step: the window leaves the topmost band 10 ms after
// it entered it, without the interface thread sleeping.
constexpr win::UINT_PTR kFrontTimerId = 1040;
constexpr win::UINT kFrontTopmostMs = 10;

// The page object of the virtual window "mainpage": swallows the clicks, selection changes and
// item clicks of the controls under it.
class CMainPage : public dui::CNotifyPump {
  public:
    CMainPage();
    void SetOwner(dui::CPaintManagerUI* owner) { m_pOwner = owner; }
    [[nodiscard]] dui::CPaintManagerUI* GetOwner() const { return m_pOwner; }

  private:
    dui::CPaintManagerUI* m_pOwner = nullptr;
};

// Which device's LED preview.
enum class PreviewDevice { kMouse, kMousePad, kHeadset, kKeyboard, kHub };

class CMainWnd : public dui::WindowImplBase,
                 public ui::SkinReceiver,
                 public device::IDeviceCaptureHost,
                 public device::IEventListenerHost,
                 public pages::IPageBindingHost,
                 public gamemode::IGameModeHost {
  public:
    CMainWnd();
    ~CMainWnd() override;

    // Window base.
    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"MainWnd"; }
    [[nodiscard]] win::UINT GetClassStyle() const override { return win::CS_DBLCLKS; }
    void OnFinalMessage(win::HWND hWnd) override;
    void InitWindow() override;
    void Notify(dui::TNotifyUI& msg) override;

    // Skin-change broadcast: background colour or picture of "root"; always 1.
    int Receive(ui::SkinChangedParam param) override;

    // Sends WM_CLOSE to the device settings window, the game-mode editor, the calibration window
    // and the settings window, in that order, skipping those not open.
    void CloseChildWindows();

    // Device list (main_wnd_devices.cpp). A position is an entry of "device_select_layout" and,
    // equally, a row of the device list table; positions outside the list are ignored.
    // Shows or hides one entry, optionally selects it, then brings the window in line with the
    // set of shown entries.
    void DeviceSelectChanger(int position, bool show, bool select) override;
    // Hides an entry; when it was the selected one, selects the lowest other fitting entry.
    void HideDeviceOption(int position) override;
    // The lowest shown entry and the number of shown entries; false when none is shown.
    bool FindVisibleDeviceOptions(int& first, int& count);
    // Follows a new selection of the device list.
    void UpdateSelectedDevice();
    // Lays the list out for the default profile (true) or for a game mode (false).
    void RefreshDeviceOptions(bool showAll) override;
    // The page of the lowest shown and selected entry; null when none or a built-in entry.
    [[nodiscard]] pages::CSorvanelUSBDevice* GetSelectedDevicePage();
    [[nodiscard]] int GetSelectedOption() const { return m_nSelectedOption; }
    // The hardware game modes as loaded and the selected one (tests set them directly).
    void SetHardwareGameModes(int count, int index) {
        m_nHardwareGmCount = count;
        m_nHardwareGmIndex = index;
    }
    void SetSelectedGameMode(int index) { m_nSelectedGm = index; }
    [[nodiscard]] int GetHardwareGameModeIndex() const { return m_nHardwareGmIndex; }
    // A hardware or special game mode is the active profile.
    [[nodiscard]] virtual bool IsGameModeActive() const { return m_bGameModeActive != 0; }
    // A multi-profile device is bound; a receiver counts only while its mouse's entry is shown
    // and its page (if any) reports the link up.
    [[nodiscard]] bool IsMultiProfileDeviceBound() override;
    [[nodiscard]] bool IsSingleProfileDeviceBound() override;

    // Game modes (main_wnd_game_modes.cpp): the main window as the game modes' host.
    [[nodiscard]] dui::CPaintManagerUI& GameModeManager() override { return m_pm; }
    [[nodiscard]] gamemode::BuiltInChannels GameModeChannels() override;
    void GameModeScreenSize(int& width, int& height) override;
    gamemode::GameModeEditResult RunGameModeEditor(
        const gamemode::GameModeEditRequest& request) override;
    void ConnectedModels(std::vector<std::u16string>& multiProfile,
                         std::vector<std::u16string>& singleProfile) override;
    [[nodiscard]] bool IsSmartEyesActivated() override { return m_UsageStats.IsActivated(); }
    [[nodiscard]] bool IsSmartEyesStarted() override { return m_UsageStats.IsStarted(); }
    [[nodiscard]] profile::MouseSettingsRecord BuiltinMouseSettings() override {
        return m_msSettingsImage;
    }
    [[nodiscard]] const std::vector<dui::CDuiString>& MouseLightNames() override {
        return m_vecMouseLightNames;
    }
    void ShowCoverPicture(int cover);
    // The cover information panel; `document` is not consulted.
    void ShowCoverInfo(const Json::Value& document, int cover);
    [[nodiscard]] dui::CDuiString BuildCoverSettingsText(const Json::Value& document);
    [[nodiscard]] bool IsHardwareGameModeSelected() const {
        return m_GameModeState.IsHardwareGameModeSelected();
    }
    [[nodiscard]] bool IsSpecialGameModeActive() const {
        return m_GameModeState.IsSpecialGameModeActive();
    }
    void SelectSpecialGameModeSlot() { m_GameModeState.SelectSpecialGameModeSlot(); }
    void PushProfileNames() { m_GameModes.PushProfileNames(); }
    [[nodiscard]] int GetSelectedGameMode() const { return m_nSelectedGm; }
    [[nodiscard]] int GetHardwareGameModeCount() const { return m_nHardwareGmCount; }
    [[nodiscard]] const dui::CDuiString& GetFirstGameModeProfileName() const {
        return m_strFirstGmProfileName;
    }
    [[nodiscard]] gamemode::CGameModes& GetGameModes() { return m_GameModes; }
    // The match of the foreground-program watch; true when a linked program is in front.
    bool AutoSwitchGameMode(const std::string& path) {
        return m_GameModes.AutoSwitchGameMode(path);
    }
    // The body of the program watch of worker slot 12; returns when `stop` is set.
    win::DWORD RunProcessWatch(win::HANDLE stop);

    // The device model list (main_wnd_update.cpp): rebuilt from the table with the connected
    // devices' versions and the installed version; the records with a version, in table order.
    void BuildDeviceCodeList();
    [[nodiscard]] std::vector<device::DeviceCodeRecord> ConnectedDeviceCodes();
    [[nodiscard]] const std::vector<device::DeviceCodeRecord>& GetDeviceCodes() const {
        return m_vecDeviceCodes;
    }
    [[nodiscard]] CUpdateModelsExchange& GetUpdateModels() { return m_UpdateModels; }

    // Worker threads (main_wnd_workers.cpp).
    void StartWorkers();
    void StopWorkers();
    // The restore-and-front step; the flag is not used.
    void BringToFront(int flag);
    // The one way the application ends, whatever ended it: workers stopped, tray icon removed.
    // Runs once; later calls do nothing.
    void Shutdown();

    // Notices about the data files (main_wnd_file_notices.cpp): any thread's notice posts
    // UWM_FILE_NOTICE_MSG to this window, which shows the waiting ones in message boxes, one
    // box open at a time.
    void ListenForFileNotices();
    void ShowFileNotices();

    // Device capture and listener hosts (worker threads call these).
    win::HWND GetMainWindow() override { return m_hWnd; }
    win::UINT GetInstanceMessage() override;
    device::CDeviceSlotList& GetDeviceSlots() override { return m_vecDeviceSlots; }
    device::CHeadsetAudioLibrary* GetHeadsetLibrary() override { return &m_HeadsetLibrary; }
    device::CHidReportChannel& GetHeadsetChannel() override { return m_HeadsetChannel; }
    device::CHidReportChannel& GetKeyboardEventChannel() override { return m_KeyboardEventChannel; }
    device::CHidReportChannel& GetMouseEventChannel() override { return m_MouseEventChannel; }
    device::CHidReportChannel& GetReceiverEventChannel() override { return m_ReceiverEventChannel; }

    // Replaces the thread table; only before the workers start (tests give their own routines).
    void SetWorkerTable(WorkerTable table) { m_workerTable = std::move(table); }
    [[nodiscard]] win::HANDLE GetWorkerThread(int slot) const;
    [[nodiscard]] win::HANDLE GetWorkerStopEvent(int slot) const;
    [[nodiscard]] bool AreWorkersRunning() const { return m_bWorkersStarted; }
    [[nodiscard]] bool IsInitialized() const override { return m_bInitialized != 0; }
    // The DPI step the window is laid out at (96, 144 or 192).
    [[nodiscard]] int GetDpi() const override { return m_nDpi; }
    // Rozur Eviz's settings and statistics.
    [[nodiscard]] SettingUsageStats& GetUsageStats() { return m_UsageStats; }
    [[nodiscard]] bool IsLightControlOn() const { return m_bLightControl != 0; }
    // The macro names, in library order, that name macro assignments.
    [[nodiscard]] const std::vector<dui::CDuiString>& GetMacroNames() const {
        return m_vecMacroNames;
    }
    [[nodiscard]] int GetLanguageIndex() const { return m_nLanguageIndex; }
    [[nodiscard]] bool IsCalibrating() const { return m_bCalibrating != 0; }
    [[nodiscard]] win::HWND GetCorrectWnd() const { return m_hCorrectWnd; }
    [[nodiscard]] bool IsMouseProfileSwitched() const { return m_bMouseProfileSwitched != 0; }
    bool TakeMouseProfileSwitched() override {
        return std::exchange(m_bMouseProfileSwitched, 0) != 0;
    }
    [[nodiscard]] bool IsSystemAwake() const { return m_bSystemAwake != 0; }
    [[nodiscard]] bool IsWindowActive() const { return m_bWindowActive != 0; }
    // Whether a panel's tray shows the icon now, so that the window can hide in it.
    [[nodiscard]] bool IsTrayIconShown() const { return m_TrayIcon.IsShown(); }
    [[nodiscard]] const DeviceLightPreview& GetLightPreview(PreviewDevice device) const;
    [[nodiscard]] dui::CControlUI* GetCaptionButton(int index) const;
    // The nine command channels in declaration order (keyboard, keyboard events, mouse, mouse
    // events, receiver, receiver events, mouse pad, hub, headset); null for another index.
    [[nodiscard]] device::CHidReportChannel* GetChannel(int index);

    // The headset lock (the headset channel's I/O lock): every call into the headset audio
    // library holds it.
    [[nodiscard]] win::CCriticalSection& GetHeadsetLock() { return m_HeadsetChannel.IoLock(); }

    // The device pages in build order, their battery displays, and the built-in light-effect
    // names read at start (main_wnd_pages.cpp, main_wnd_window_init.cpp).
    [[nodiscard]] const std::vector<pages::CSorvanelMouseDevice*>& GetMousePages() override {
        return m_Binding.MousePages();
    }
    [[nodiscard]] const std::vector<pages::CSorvanelKeyboardDevice*>& GetKeyboardPages() override {
        return m_Binding.KeyboardPages();
    }
    [[nodiscard]] const std::vector<pages::CSorvanelMousePadDevice*>& GetMousePadPages() override {
        return m_Binding.MousePadPages();
    }
    [[nodiscard]] const std::vector<ui::CMpDevicePowerUI*>& GetPowerControls() {
        return m_Binding.PowerControls();
    }
    [[nodiscard]] const pages::CPageLinkQuestions& GetLinkQuestions() const {
        return m_Binding.LinkQuestions();
    }

    // The binding's view of the window (pages::IPageBindingHost).
    [[nodiscard]] dui::CPaintManagerUI& GetBindingManager() override { return m_pm; }
    [[nodiscard]] dui::IDialogBuilderCallback* GetBuilderCallback() override { return this; }
    [[nodiscard]] win::HWND GetBindingWindow() const override { return m_hWnd; }
    [[nodiscard]] const dui::CDuiString& GetProfileName() const override {
        return m_strProfileName;
    }
    [[nodiscard]] device::CDeviceSlotList& GetBindingSlots() override { return m_vecDeviceSlots; }
    // 0 keyboard, 1 mouse, 2 keyboard areas, 3 mouse areas; an empty list for another index.
    [[nodiscard]] const std::vector<dui::CDuiString>& GetLightNames(int list) const;

    // Lighting engine (main_wnd_lighting.cpp): the built-in devices' effect steps, the keyboard's
    // key reactions and the synchronised steps, each a delegation to the engine in src/lighting.
    [[nodiscard]] lighting::CMainLightEngine& GetLightEngine() { return m_LightEngine; }
    // Synchronised lighting: the profile's "SynchroLight" node into the engine, the channels and
    // the device list (1, or 0 when the profile cannot be read); the open dialog, else null.
    int LoadSynchroLight();
    [[nodiscard]] CSynchroLightWnd* GetSynchroLightWnd() const { return m_pSynchroLightWnd; }
    void KeyboardLightBreathing();
    void KeyboardLightStatic();
    void KeyboardLightFlash();
    void KeyboardLightRipple();
    void KeyboardLightSweep();
    void KeyboardLightWave();
    void KeyboardLightKeyFade();
    void KeyboardLightSpectrum();
    void KeyboardLightKeyRainbow();
    void KeyboardLightAutoRipple();
    void KeyboardLightRippleShow();
    void KeyboardLightBreathingPresets();
    void KeyboardLightFlashPresets();
    void KeyboardLightOff();
    void TriggerKeyReactive(int led, int type);
    void SpreadKeyFade(int led, int type);
    [[nodiscard]] int IsNearHeldKey(int column, int row, int led) const;
    void SeedKeyRainbow();
    void SeedAutoRipple();
    void MouseLightWave();
    void MouseLightFlash();
    void MouseLightBreathing();
    void MouseLightStatic();
    void MouseLightReactive();
    void MouseLightSpectrum();
    void MouseLightBreathingPresets();
    void MouseLightFlashPresets();
    void MouseLightOff();
    void MousePadLightBreathing();
    void MousePadLightStatic();
    void MousePadLightFlash();
    void MousePadLightWave();
    void MousePadLightSpectrum();
    void MousePadLightOff();
    void HubLightBreathing();
    void HubLightStatic();
    void HubLightFlash();
    void HubLightWave();
    void HubLightSpectrum();
    void HubLightOff();
    void HeadsetLightBreathing();
    void HeadsetLightStatic();
    void HeadsetLightFlash();
    void HeadsetLightSpectrum();
    void HeadsetLightOff();
    void SynchroLightBreathing();
    void SynchroLightStatic();
    void SynchroLightFlash();
    void SynchroLightSpectrum();
    void SynchroLightOff();
    void KeyboardLightCustomStep();
    void MouseLightCustomStep();
    void MousePadLightCustomStep();
    void HubLightCustomStep();
    void HeadsetLightCustomStep();
    void KeyboardApplyLightList();
    void MouseApplyLightList();
    void HubApplyLightList();
    void SetKeyListFade(int led, int type);
    void PushSynchroColorToPages(win::BYTE red, win::BYTE green, win::BYTE blue, win::BYTE level);
    // The body of the light thread of worker slot 5 to 10 (main_wnd_light_threads.cpp); returns
    // when `stop` is set.
    win::DWORD RunLightThread(int slot, win::HANDLE stop);
    // Synchronised lighting is active: a built-in channel or a connected page takes part.
    [[nodiscard]] bool IsSynchroLightActive();
    // The current profile document for the light loaders (ReadCurrentProfile).
    [[nodiscard]] Json::Value ReadLightProfile() const;
    // Stores "Device"[profileIndex]."LightInfo" as the device's setting; false (nothing changed)
    // when the profile cannot be read.
    bool LoadDeviceLightSetting(int profileIndex, lighting::LightDevice device,
                                lighting::LightInfoRecord& shared,
                                const lighting::LightLoadTarget& target);
    // The light list and the custom effect of a loaded profile (main_wnd_lighting.cpp).
    void LoadLightExtras(const Json::Value& profile, const lighting::LightLoadTarget& target,
                         int selectItem);
    // The light frame senders start and stop with the other workers.
    void StartLightSenders();
    void StopLightSenders();

  protected:
    [[nodiscard]] dui::CDuiString GetSkinFile() override;
    dui::CControlUI* CreateControl(dui::LPCTSTR pstrClass) override;
    dui::LPCTSTR QueryControlText(dui::LPCTSTR lpstrId, dui::LPCTSTR lpstrType) override;

    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override;
    win::LRESULT OnDestroy(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                           win::BOOL& bHandled) override;
    win::LRESULT OnGetMinMaxInfo(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                 win::BOOL& bHandled) override;
    win::LRESULT OnLButtonDown(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                               win::BOOL& bHandled) override;
    win::LRESULT OnLButtonUp(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                             win::BOOL& bHandled) override;
    win::LRESULT OnMouseMove(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                             win::BOOL& bHandled) override;
    // Main window timers, called for WM_TIMER.
    virtual void OnTimer(win::UINT_PTR idEvent);
    // Timer steps (main_wnd_timers.cpp).
    void ArmBatteryTimer();
    [[nodiscard]] bool IsLightDevicePresent(win::UINT_PTR lightTimer) const;
    void SendLightFrame(win::UINT_PTR lightTimer);
    void OnLightTimer(win::UINT_PTR id);
    // A light timer's preview can be seen: the window is active (or hovered) and shows that
    // device. Only then is the preview painted; it shows the frame of the moment, so nothing is
    // lost while it is not.
    [[nodiscard]] bool IsPreviewShown(win::UINT_PTR lightTimer) const;
    // Marks a light timer's preview for the next repaint when its colours changed.
    void NotePreviewChange(win::UINT_PTR lightTimer, bool changed);
    // Repaints the controls of a light timer's preview, not the whole window.
    void RepaintPreview(win::UINT_PTR lightTimer);
    void OnDeviceReadyTick(win::UINT_PTR lightTimer);
    // A light tick sends a frame while light control is ours and repaints the preview only in
    // an active window; with neither it would do nothing, so the timer rests (its device stays
    // ready) until ResumeLightTimers, called when either comes back.
    [[nodiscard]] bool LightTickHasWork() const;
    void ResumeLightTimers();
    // Ends the rest of light threads that had no frame to make (a device arrived, light control
    // came back).
    void WakeLightThreads() { m_LightWake.WakeAll(); }
    // Lays the window out at the DPI step of its monitor and centres it; its visibility is kept
    // (main_wnd_scaling.cpp).
    void FitWindowToMonitor();
    // Message steps (main_wnd_messages_system.cpp). HandleSessionMessage is true for the
    // messages it consumed, which are served whether or not the system is asleep.
    bool HandleSessionMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam);
    void HandlePrivateMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam);
    void OnLightControlRequest(win::WPARAM wParam, win::LPARAM lParam);
    // The user's light-control switch "control_light_status": toggles the flag, tells other
    // applications and the device pages, and lets the light timers and threads run again.
    void OnLightControlSwitch();
    void ShowLightControlSwitch();
    // The base's handler of the same name stays reachable beside the main window's own step.
    using dui::WindowImplBase::OnDpiChanged;
    void OnDpiChanged(win::WPARAM wParam, win::LPARAM lParam);
    void OnTrayIconMessage(win::LPARAM lParam);
    void OnMenuCommand(win::WPARAM wParam);
    void OnMousePadZoneMessage(win::UINT uMsg, win::WPARAM index, win::LPARAM value);
    // Opens "menu.xml" at the cursor, beside the desktop panel (main_wnd_tray_menu.cpp).
    void ShowTrayMenu();
    template <typename Fn>
    void ForEachDevicePage(Fn&& fn);
    void BroadcastWindowActive();
    void BroadcastLightControl(int flag);
    // Texts, fonts and the remembered choice for the language at `index` of the language list;
    // nothing when it is the current one (main_wnd_language.cpp).
    void ApplyLanguage(int index);
    // The titles of the main, settings and synchronised-lighting windows in the language now.
    void ShowWindowTitles();
    void ResetFonts(std::u16string_view face);
    // Sensor calibration (main_wnd_calibration.cpp): the wired mouse when connected, else the
    // receiver while linked, else none.
    [[nodiscard]] device::CHidReportChannel* CalibrationChannel();
    void EndCalibration();
    void OnCalibrationStart();
    void OnCalibrationResult();
    void OnCalibrationFail();
    void OnCalibrationTimeout();
    void OnCalibrationApply(win::WPARAM wParam, win::LPARAM lParam);

    // Notification handlers (main_wnd_window_init.cpp, main_wnd_handlers.cpp).
    void OnWindowInit(dui::TNotifyUI& msg);
    void OnWindowSize(dui::TNotifyUI& msg);
    void OnColorChanged(dui::TNotifyUI& msg);
    void OnControlClick(dui::TNotifyUI& msg);
    void OnSelectChanged(dui::TNotifyUI& msg);
    void OnValueChanged(dui::TNotifyUI& msg);
    void OnMoveValueChanged(dui::TNotifyUI& msg);
    void OnItemSelect(dui::TNotifyUI& msg);
    void OnEditKillFocus(dui::TNotifyUI& msg);
    void OnSelectEnd(dui::TNotifyUI& msg);
    // A click on a "Lighting" button or on an LED of a picture edited whole opens the device's
    // whole lighting; false when `name` is none of them (main_wnd_select_end.cpp).
    bool OpenLightingByClick(std::u16string_view name);
    // The lighting editor on zones of a built-in device (a row of the selection panels) and
    // its reloads after OK.
    void EditBuiltinLighting(int panelRow, std::vector<win::BYTE> zones, int keyIndex);
    void OnGameModeRemove(dui::CControlUI* sender);
    void OnGameModeAdd(dui::CControlUI* sender);
    void OnGameModeEdit(dui::CControlUI* sender);
    void OnGameModeSelect(dui::CControlUI* sender);

    // Device list and pages (main_wnd_devices.cpp; the pages' part in main_wnd_handlers.cpp).
    void OnDeviceArrived(int slot);
    void OnDeviceRemoved(int slot);
    void OnHeadsetPresence(bool present);
    [[nodiscard]] bool FindVisibleDeviceOptions();
    // Shows an entry, selected when no entry was shown before.
    void ShowDeviceOption(int position) override;
    [[nodiscard]] device::CHidReportChannel* BuiltInChannel(int type, int subType);
    [[nodiscard]] ui::CDeviceOptionUI* DeviceOptionAt(int position) override;
    [[nodiscard]] int DeviceOptionCount() override;
    void ShowSynchroButton(bool show);
    // "tongbu_btn" shown or hidden; hidden, an open synchronised-lighting window is cancelled.
    void ShowSynchroControls(bool show);
    // Clears every entry's synchronised-lighting mark and stores the marks.
    void ClearSynchroMarks();
    // Game mode 0 selected, its buttons and the devices' profiles with it.
    void ResetToGameModeZero();

    // Reads of the built-in devices and the pages' refresh that messages and ticks call;
    // virtual so tests can see who calls them.
    virtual void ReadMouseKeyMap();
    virtual void ReadMouseProfile();
    virtual void ReadMousePadProfiles();
    virtual void ReadMousePadProfile();
    virtual void ReadKeyboardKeyMap();
    virtual void ReadKeyboardProfile();
    void RefreshDevicePages() override;
    virtual void ReadMouseBattery();
    void LoadSettingPages() override;
    void BuildGameModeBar() override;
    virtual void FillKeyInfoList(int profile);
    virtual void RefreshKeyboardKeyTips(int flag);
    virtual void OnDisplayChange(win::WPARAM wParam, win::LPARAM lParam);
    void OnSpecialGameMode(win::WPARAM wParam, win::LPARAM lParam) override;
    virtual void ShowSmartEyesSuggestion(win::WPARAM wParam, win::LPARAM lParam);
    void ApplySmartEyesRecommendation(win::WORD flags);
    // The Rozur Eviz clock's minute: counts the back-offs of refused suggestions down.
    void CountSmartEyesUseMinute(int minuteOfHour);
    virtual void OnKeyboardKeySync(win::WPARAM wParam, win::LPARAM lParam);
    virtual void OnSynchroApply(win::WPARAM wParam, win::LPARAM lParam);
    // A profile index 0..9 (checked before the call) and the multi-profile flag.
    virtual void OnDeviceProfileSwitched(int profile, win::LPARAM multiProfile);
    // A device list position inside the list (checked before the call).
    void ApplyGameModeProfile(int position) override;
    virtual void OnDeviceLinkChanged(int position, win::LPARAM linked);
    virtual void OpenSetWnd(int centre);
    virtual void ReadMouseStatus();
    virtual void ReadMousePadStatus();
    // The game modes' profiles into the built-in keyboard's or mouse's profile slots: one slot,
    // or (`all`) every hardware game mode (main_wnd_builtin_devices.cpp).
    void UploadKeyboardProfiles(int slot, int all) override;
    void UploadMouseProfiles(int slot, int all) override;
    virtual void LoadKeyboardLightSettings();
    virtual void LoadHeadsetLightSettings();
    virtual void SendKeyboardLightFrame();
    virtual void SendMouseLightFrame();
    virtual void SendMousePadLightFrame();
    virtual void SendHeadsetLightFrame();
    virtual void SendHubLightFrame();
    virtual void SmartEyeSenseEvent();
    // Targets of the click handler: the game-mode bar and the windows it opens.
    virtual void ShowGameModeOverview();
    virtual void OpenGameModePage(const dui::CDuiString& name, int index);
    [[nodiscard]] virtual int GetGameModeSlot();
    virtual void OpenCloudWnd();
    virtual void OpenSmartEyesWnd();
    virtual void OpenMouseCorrectWnd();
    virtual void OpenSynchroLightWnd();
    virtual void OpenPageKeyEditor(int index);
    virtual void OpenPageLogoEditor();
    // The device settings window on its game-mode page alone; the bar is built again after it,
    // since the page saves the game-mode list itself.
    virtual void OpenGameModeListEditor();
    // The game-mode list file as it stands, to tell whether a window changed it.
    [[nodiscard]] Json::Value ReadGameModeListFile() const;
    virtual void RestoreDefaults();
    virtual void RestoreMouseDefaults();
    virtual void RestoreKeyboardDefaults();
    virtual void RestoreHeadsetDefaults();
    virtual void LoadMouseLightSettings();
    virtual void LoadMousePadLightSettings();
    virtual void LoadHubLightSettings();
    // A drag over a device page's picture: the lighting of the selected LEDs.
    virtual void OpenKeyLightEditor(dui::CControlUI* panel);
    virtual void LoadKeyboardSettings(const Json::Value& node);
    virtual void ShowKeyboardSettings();
    virtual void LoadMouseSettings(const Json::Value& node);
    virtual void ShowMouseSettings();
    virtual void LoadMacroNames();
    // False when key `index` is the only one of the device node assigned the left click.
    [[nodiscard]] virtual bool CheckLeftClickKept(const Json::Value& node, int index);
    virtual void SaveKeyboardSettings();
    // Runs the device settings window modally on `target`, its handle in m_hDeviceSetWnd while
    // it runs.
    virtual DeviceSetOutcome RunDeviceSetWnd(const DeviceSetTarget& target);
    // Reads the current profile into `document` and runs the device settings window on its
    // lighting page for `target`; true when the user confirmed. The caller keeps the document
    // for the reloads that follow.
    bool RunLightingEditor(DeviceSetTarget& target, Json::Value& document);
    // Runs the device settings window on a device page's lighting for `zones`; after OK the
    // page reloads, its settings record goes to the game mode's slot and its lights reload.
    void EditPageLighting(pages::CSorvanelUSBDevice& page, std::vector<win::BYTE> zones,
                          int keyIndex);
    // The "Device" index of a page's device in the profile documents.
    [[nodiscard]] int PageProfileIndex(pages::CSorvanelUSBDevice& page) const;
    // A keyboard page's repeat or a mouse page's pointer, wheel and double click to the desktop.
    void ApplyPageSystemSettings(pages::CSorvanelUSBDevice& page) override;
    virtual void SaveSynchroFlags();
    // Synchronised lighting (main_wnd_synchro.cpp): the profile path, a built-in row's channel
    // flags, the button's on/off look, the chosen shown devices, a 2.4 GHz mouse page's own
    // settings writes, and the dialog's close.
    [[nodiscard]] dui::CDuiString ProfilePath() const;
    void SetBuiltInSynchro(int row, bool flag);
    void ShowSynchroOn(bool on);
    [[nodiscard]] int CountSynchroDevices();
    void WriteMousePageLight(ui::IDevicePage* page, bool joining,
                             const lighting::LightInfoRecord& synchro);
    void CloseSynchroLightWnd();
    void SelectGameModeButton(int index) override;
    void SwitchDeviceProfile(int profile) override;
    [[nodiscard]] virtual bool IsSynchroLightWndOpen() const {
        return m_pSynchroLightWnd != nullptr;
    }

    // Device pages: the binding's operations under their names here.
    void BuildExtraDevicePages() { m_Binding.BuildExtraDevicePages(); }
    bool BuildMousePage(int slot, int subType) { return m_Binding.BuildMousePage(slot, subType); }
    bool BuildKeyboardPage(int slot, int subType) {
        return m_Binding.BuildKeyboardPage(slot, subType);
    }
    bool BuildMousePadPage(int slot, int subType) {
        return m_Binding.BuildMousePadPage(slot, subType);
    }
    void DestroyExtraDevicePages() { m_Binding.DestroyExtraDevicePages(); }
    void RemoveMousePage(int slot, int subType) { m_Binding.RemoveMousePage(slot, subType); }
    void RemoveKeyboardPage(int slot, int subType) { m_Binding.RemoveKeyboardPage(slot, subType); }
    void RemoveMousePadPage(int slot, int subType) { m_Binding.RemoveMousePadPage(slot, subType); }
    void RemovePageControls(int powerPosition, int devicePosition) {
        m_Binding.RemovePageControls(powerPosition, devicePosition);
    }
    void BindMousePage(int slot) { m_Binding.BindMousePage(slot); }
    void BindKeyboardPage(int slot) { m_Binding.BindKeyboardPage(slot); }
    void BindMousePadPage(int slot) { m_Binding.BindMousePadPage(slot); }
    void UnbindMousePage(int slot) { m_Binding.UnbindMousePage(slot); }
    void UnbindKeyboardPage(int slot) { m_Binding.UnbindKeyboardPage(slot); }
    void UnbindMousePadPage(int slot) { m_Binding.UnbindMousePadPage(slot); }
    void BindPageSlot(int slot, int type, bool arrived) {
        m_Binding.BindPageSlot(slot, type, arrived);
    }
    void SwitchMousePageLink(int slot) { m_Binding.SwitchMousePageLink(slot); }
    void OpenPageSyncInterface(int slot, int type) { m_Binding.OpenPageSyncInterface(slot, type); }
    void ClosePageSyncInterface(int slot, int type) {
        m_Binding.ClosePageSyncInterface(slot, type);
    }
    void OnPageLinkAsked(pages::CSorvanelMouseDevice& page) { m_Binding.OnPageLinkAsked(page); }
    [[nodiscard]] int PagePosition(const pages::CSorvanelUSBDevice& page) {
        return m_Binding.PagePosition(page);
    }
    // The entries of the built-in devices (device list rows before the pages'), hidden.
    void BuildBuiltInEntries();

    // The built-in keyboard and mouse (main_wnd_builtin_devices.cpp, main_wnd_builtin_status.cpp,
    // main_wnd_restores.cpp): key maps taken over, the slot images, the battery displays.
    void MatchKeyboardKeyCodes(const pages::KeyMapRead& read);
    void MatchMouseButtonCodes(const pages::KeyMapRead& read);
    [[nodiscard]] const pages::BuiltinDeviceImages& GetKeyboardImages() const {
        return m_KeyboardImages;
    }
    [[nodiscard]] const pages::BuiltinDeviceImages& GetMouseImages() const { return m_MouseImages; }
    [[nodiscard]] const profile::KeyboardSettingsRecord& GetKeyboardSettingsImage() const {
        return m_kbSettingsImage;
    }
    [[nodiscard]] int GetCoverType() const { return m_nCoverType; }
    [[nodiscard]] const profile::MouseSettingsRecord& GetMouseSettingsImage() const {
        return m_msSettingsImage;
    }
    // The setting tabs of the built-in devices (main_wnd_setting_pages.cpp,
    // main_wnd_option_controls.cpp): the built-in rows of the three notification handlers, true
    // when the sender was one of them.
    bool OnBuiltinSelectChanged(dui::CControlUI* sender);
    bool OnBuiltinValueChanged(dui::CControlUI* sender);
    bool OnBuiltinEditKillFocus(dui::CControlUI* sender);
    void SaveMouseSettings() override;
    // The saves of the setting tabs, with their outcome: true when the profile holds the tab's
    // settings now (or nothing is loaded to save). A failed save is told by its file notice.
    [[nodiscard]] bool StoreMouseSettings();
    [[nodiscard]] bool StoreKeyboardSettings();
    // A setting changed in a tab reaches the device only once the profile holds it: true when
    // the save went through; otherwise the tabs (and the desktop's settings) are put back as the
    // profile has them and the device is left as it is.
    [[nodiscard]] bool KeepMouseChange();
    [[nodiscard]] bool KeepKeyboardChange();
    // The profile the tabs save into, read for update; the default profile when it cannot be
    // read (a damaged one has been kept aside), so a save never writes a partial profile.
    [[nodiscard]] Json::Value SettingPagesDocumentForUpdate() const;
    // "DefaultGame.json" of the default data folder.
    [[nodiscard]] static std::u16string DefaultProfilePath();
    // The device pages' rows of the same handlers (main_wnd_page_controls.cpp), true when the
    // sender was one of them; they act on the selected page.
    bool OnPageSelectChanged(dui::CControlUI* sender);
    bool OnPageValueChanged(dui::CControlUI* sender);
    bool OnPageEditKillFocus(dui::CControlUI* sender);
    // The selected mouse page shows its setting page n (0 for an index it does not have).
    void SelectMouseSettingPage(int n);
    // W1 and W2: the record into the active game mode's slot (the mouse's by timer 1021).
    void WriteKeyboardSettingsRecord();
    void ScheduleMouseSettingsWrite();
    void WriteMouseSettingsRecord();
    // Tests: waits (real time) until the built-in devices' workers are idle.
    bool WaitBuiltinWorkers(win::DWORD waitMs);
    // Read-back of the mouse's and the pad's own profile switches (main_wnd_profile_reads.cpp).
    void TakeMouseProfile(const pages::MouseProfileRead& read);
    void TakePadProfile(int profile, const pages::PadRecordBytes& record);
    // After the mouse's profile read: the switch marked and the game modes told.
    void OnMouseProfileRead();
    [[nodiscard]] int GetMouseProfile() const { return m_nMouseProfile; }
    [[nodiscard]] int GetPadProfile() const { return m_nPadProfile; }
    // What the keys are assigned (main_wnd_key_info.cpp): the mouse tab's key list and tips, the
    // logo tip, the keyboard tab's key tips. `code` is the key's assignment.
    void SetMouseKeyInfo(int key, const dui::CDuiString& name, win::DWORD code);
    void SetMouseLogoTip();
    void SetKeyboardKeyTip(int key, const dui::CDuiString& name);
    // The displayed text of a language key (unknown keys come back as they are).
    [[nodiscard]] std::u16string LanguageText(std::u16string_view key) const;
    // The headset tab (main_wnd_headset.cpp): its rows of the notification handlers, true when
    // the sender was one of them, and the steps they share.
    virtual void LoadHeadsetSettings(const Json::Value& node);
    virtual void ShowHeadsetSettings();
    virtual void SaveHeadsetSettings();
    bool OnHeadsetSelectChanged(dui::CControlUI* sender);
    bool OnHeadsetValueChanged(dui::CControlUI* sender);
    [[nodiscard]] const profile::HeadsetSystemStages& GetHeadsetSettings() const {
        return m_HeadsetSettings;
    }
    [[nodiscard]] int SliderValue(const char16_t* name);
    void ShowHeadsetVolume(const char16_t* slider, int value);
    // The distance and angle sliders show `speaker`'s values.
    void ShowSpeaker(int speaker);
    void ShowSceneBands(int scene);
    // The placement record's entry of `speaker`, from its stored values or the ones given.
    void PlaceSpeaker(int speaker);
    void PlaceSpeaker(int speaker, int distance, int angle);
    void ApplyHeadsetScene(int scene);
    void ApplyVirtual7ch1();
    // Runs `call` on the headset's worker, never on this thread.
    void PostHeadsetCall(std::function<void(device::CHeadsetAudioLibrary&)> call);

  private:
    [[nodiscard]] pages::GameModeFiles GameModeFilesNow() const;
    void ShowUploadMessage(const std::u16string& text, bool isKey);
    bool ReportPreparedUpload(pages::PrepareStatus status);
    void ReportUpload(const pages::UploadResult& result, std::size_t descRow);
    // The wired mouse when connected, else the receiver when connected; null when neither.
    [[nodiscard]] device::CHidReportChannel* BuiltinMouseChannel();
    void TakeKeyboardProfile(const pages::KeyboardProfileRead& read);
    [[nodiscard]] dui::CDuiString SettingPagesProfilePath() const;
    // The current profile document, each device node it lacks taken from the default profile
    // (and kept in the file); null when missing or unreadable.
    [[nodiscard]] Json::Value ReadCurrentProfile() const;
    void ShowBattery(const char16_t* prefix, const pages::BatteryView& view);
    void SelectQuietly(const std::u16string& name, bool selected);
    void EnableSettingTab(const char16_t* tab, bool enable);
    [[nodiscard]] std::u16string RepeatDelayText(int index) const;
    struct DpiRange {
        win::WORD min;
        win::WORD max;
    };
    // The built-in mouse's DPI range, whatever it reports: its stages, sliders and edits keep
    // to it, so what the tab shows is what the profile and the mouse hold.
    static constexpr DpiRange kBuiltinDpiRange{200, 6500};
    void EnableDpiStage(int stage, bool on);
    void SetStageDpi(int stage, int dpi);
    // Desktop input changes run in order on one worker.
    void QueueSystemInput(std::function<void()> change);
    // The desktop's pointer speed, 1..20.
    void ApplyMouseSpeed(int speed);
    void ApplyWheelLines();
    // The keyboard repeat, and the mouse members (speed, precision, wheel, double click), handed
    // to the desktop.
    void ApplyKeyboardRepeat(int rate, int delay);
    void ApplyMouseSystemSettings();
    bool ConfirmRestore();
    // Device node `node` of the current profile replaced by the default profile's; false when
    // either file cannot be read or the profile cannot be written.
    bool RestoreDeviceNode(int node);

    // A receiver's row counts as bound only while its entry is shown and its page is linked.
    [[nodiscard]] bool IsReceiverEntryBound(int descRow);
    // The click dispatch (main_wnd_click_dispatch.cpp) works on the window's state.
    friend class ClickDispatch;
    friend class PageControlRows;
    friend class SmartEyesGlue;
    void BindCaptionButtons();
    void BindKeyPictureTips();
    void BindLedPreviews();
    void WaitForWorker(int slot);
    // Closes the built-in channels and stops the built-in devices' workers (shutdown only).
    void EndDeviceExchanges();
    dui::CControlUI* BuildIncludedLayout(dui::LPCTSTR file);

    // Language.
    int m_nLanguageIndex = -1;

    // Worker threads.
    std::array<win::HANDLE, kWorkerSlotCount> m_hStopEvents{};
    std::array<win::HANDLE, kWorkerSlotCount> m_hThreads{};
    std::array<std::unique_ptr<WorkerThreadParam>, kWorkerSlotCount> m_pThreadParams{};
    WorkerTable m_workerTable;
    bool m_bWorkersStarted = false;
    bool m_bShutDown = false;
    bool m_bShowingFileNotices = false;

    profile::CJsonFile m_JsonFile;
    std::vector<dui::CDuiString> m_vecMacroNames;
    // Read by the light threads, which rest while it is off.
    std::atomic<int> m_bLightControl{1};

    // Per-device lighting, in the order mouse, mouse pad, headset, keyboard, hub.
    DeviceLightPreview m_MousePreview;
    std::array<dui::CControlUI*, 8> m_pMouseSecondRow{};
    DeviceLightPreview m_MousePadPreview;
    std::array<std::array<dui::CControlUI*, 8>, 4> m_pMousePadZones{};
    DeviceLightPreview m_HeadsetPreview;
    DeviceLightPreview m_KeyboardPreview;
    DeviceLightPreview m_HubPreview;

    // Lighting engine state: its locks, the loaded custom-effect and light lists of the five
    // devices, and the custom-step counters (two per device).
    std::array<win::CCriticalSection, 16> m_csLighting;
    std::array<Json::Value, 10> m_jsonLightLists;
    std::array<int, 10> m_nCustomSteps{};
    int m_nSynchroWndState = 3;  // closed

    // Caption and tool buttons, in the order of kCaptionButtonNames.
    std::array<dui::CControlUI*, 9> m_pCaptionButtons{};

    // Tray.
    dui::CTrayIcon m_TrayIcon;

    win::BYTE m_bInitialized = 0;
    CMainPage m_MainPage;

    // Command channels of the built-in devices, then the headset library bound to the headset
    // channel's I/O lock.
    device::CHidReportChannel m_KeyboardChannel;
    device::CHidReportChannel m_KeyboardEventChannel;
    device::CHidReportChannel m_MouseChannel;
    device::CHidReportChannel m_MouseEventChannel;
    device::CHidReportChannel m_ReceiverChannel;
    device::CHidReportChannel m_ReceiverEventChannel;
    device::CHidReportChannel m_MousePadChannel;
    device::CHidReportChannel m_HubChannel;
    device::CHidReportChannel m_HeadsetChannel;
    device::CHeadsetAudioLibrary m_HeadsetLibrary;

    // The device pages, their devices and link questions.
    pages::CDevicePageBinding m_Binding{*this};
    // Built-in light-effect names: keyboard, mouse, keyboard area, mouse area.
    std::vector<dui::CDuiString> m_vecKeyboardLightNames;
    std::vector<dui::CDuiString> m_vecMouseLightNames;
    std::vector<dui::CDuiString> m_vecKeyboardAreaLightNames;
    std::vector<dui::CDuiString> m_vecMouseAreaLightNames;
    int m_nSelectedOption = 0;
    // Breaks the mutual recursion of the device list layout with hiding and selecting entries.
    bool m_bRefreshingDeviceOptions = false;

    CDeviceHook m_DeviceHook;
    int m_bMouseProfileSwitched = 0;
    int m_bCalibrating = 0;
    device::CDeviceSlotList m_vecDeviceSlots;

    // Game modes: the state under the names the operations use, and their bodies.
    gamemode::GameModeState m_GameModeState;
    dui::CDuiString& m_strGameModeListPath = m_GameModeState.m_strGameModeListPath;
    Json::Value& m_jsonGameModeList = m_GameModeState.m_jsonGameModeList;
    int& m_nHardwareGmIndex = m_GameModeState.m_nHardwareGmIndex;
    int& m_nSelectedGm = m_GameModeState.m_nSelectedGm;
    int& m_nPreviousGm = m_GameModeState.m_nPreviousGm;
    int& m_bGameModeActive = m_GameModeState.m_bGameModeActive;
    int& m_nHardwareGmCount = m_GameModeState.m_nHardwareGmCount;
    int& m_bSpecialGm = m_GameModeState.m_bSpecialGm;
    int& m_bSpecialGmSelected = m_GameModeState.m_bSpecialGmSelected;
    int& m_nCoverType = m_GameModeState.m_nCoverType;
    dui::CDuiString& m_strProfileName = m_GameModeState.m_strProfileName;
    dui::CDuiString& m_strFirstGmProfileName = m_GameModeState.m_strFirstGmProfileName;
    win::DWORD& m_dwGameModeColor = m_GameModeState.m_dwGameModeColor;
    std::vector<dui::CDuiString>& m_vecGameList = m_GameModeState.m_vecGameList;
    std::map<int, int>& m_mapGameListToGm = m_GameModeState.m_mapGameListToGm;
    // After the channels: its built-in worker writes to them until it stops.
    gamemode::CGameModes m_GameModes{*this, m_GameModeState};

    // Child windows while open.
    win::HWND m_hDeviceSetWnd = nullptr;
    win::HWND m_hGMEditWnd = nullptr;
    win::HWND m_hCorrectWnd = nullptr;
    win::HWND m_hSetWnd = nullptr;
    CSynchroLightWnd* m_pSynchroLightWnd = nullptr;
    // The dialog last closed: its object goes once its own click handler and window are done.
    std::unique_ptr<CSynchroLightWnd> m_pClosedSynchroWnd;
    int m_nSynchroState = SYNCHRO_WND_CLOSED;
    bool m_bSynchroApplyBusy = false;

    // Windows mouse settings of the built-in mouse, in the desktop's units as the profile keeps
    // them (pages/desktop_input_units.h): speed 1..20, lines per notch, milliseconds.
    win::BYTE m_nMouseSpeed = 0;
    win::BYTE m_nPointerPrecision = 0;
    win::BYTE m_nWheelLines = 0;
    win::BYTE m_bScrollPage = 0;
    int m_nDoubleClickTime = 0;

    SettingUsageStats m_UsageStats;
    // Rozur Eviz's mouse writes; after the channels, so it stops before they go.
    pages::CPageDeviceWorker m_SmartEyesWorker;
    std::vector<device::DeviceCodeRecord> m_vecDeviceCodes;
    cloud::CHttpClient m_HttpClient;
    CUpdateModelsExchange m_UpdateModels;

    SmartEyesClock m_SmartEyesClock;
    int m_nDpi = 96;
    int m_bDisplayChanged = 0;
    int m_bActivated = 0;
    // The sensor calibration's exchanges; declared after the channels it uses, so it stops
    // before they go.
    pages::CPageDeviceWorker m_CalibrationWorker;
    int m_bWindowActive = 0;
    // The light timers (kLightTimers order) whose device had its ready tick and is still there.
    std::bitset<std::size(kLightTimers)> m_lightTimersReady;
    // Previews whose colours changed since the window last repainted them.
    std::bitset<std::size(kLightTimers)> m_lightPreviewsChanged;
    // 0 from a suspend notice to the next automatic resume: timers and private messages wait.
    int m_bSystemAwake = 1;

    // The built-in devices' light engine; its synchronised steps read the channels' flags and
    // push their colour to the pages.
    lighting::SynchroFlags LightEngineFlags();
    lighting::LightWake m_LightWake;
    lighting::CMainLightEngine m_LightEngine{
        LightEngineFlags(), [this](auto... colour) { PushSynchroColorToPages(colour...); }};
    // The light frames' way to the devices, through the one light send hub: a frame exchange
    // waits up to a second for a device's reply, which this thread never does. After a failure
    // frames rest 200 ms (the mouse 20 ms).
    lighting::LightFrameSender m_KeyboardLightSender{m_KeyboardChannel, 200};
    lighting::LightFrameSender m_MouseLightSender{
        m_MouseChannel, 20, [](int result) { win::Trace("鼠标灯光通讯失败————%d", result); }};
    lighting::LightFrameSender m_MousePadLightSender{m_MousePadChannel, 200};
    lighting::LightFrameSender m_HubLightSender{m_HubChannel, 200};

    // The built-in devices as last read and prepared, and the workers their exchanges run on
    // (declared last: the workers stop before the channels and images they use go).
    pages::BuiltinDeviceImages m_KeyboardImages{pages::kBuiltinKeyboardKeys};
    pages::BuiltinDeviceImages m_MouseImages{pages::kBuiltinMouseButtons};
    profile::KeyboardSettingsRecord m_kbSettingsImage{};
    profile::MouseSettingsRecord m_msSettingsImage{};
    // The current profile's key assignments (type, p1, p2 packed), by key index.
    std::array<win::DWORD, pages::kBuiltinKeyboardKeys> m_kbKeyAssignments{};
    std::array<win::DWORD, pages::kBuiltinMouseButtons> m_msKeyAssignments{};
    // The profiles the mouse and the pad last reported, with what was kept of each profile.
    int m_nMouseProfile = 0;
    int m_nPadProfile = 0;
    std::array<profile::LightInfoRecord, pages::kProfileSlotCount> m_MouseProfileLights{};
    std::array<pages::PadRecordBytes, pages::kProfileSlotCount> m_PadProfileRecords{};
    device::DeviceInfoRecord m_PadDeviceInfo;
    pages::CPageDeviceWorker m_KeyboardWorker;
    pages::CPageDeviceWorker m_MouseWorker;
    pages::CPageDeviceWorker m_MousePadWorker;
    pages::CPageDeviceWorker m_SystemInputWorker;
    // The tabs' values came from a profile file once: from then on a save never writes zeros
    // nobody loaded, and is never skipped for a device that went away.
    bool m_bKeyboardSettingsLoaded = false;
    bool m_bMouseSettingsLoaded = false;
    // The device opened: its profiles are uploaded once its key map has been read.
    bool m_bKeyboardOpenUpload = false;
    bool m_bMouseOpenUpload = false;
    profile::HeadsetSystemStages m_HeadsetSettings;
    // The headset's latest light colour and whether a call to send it waits on the worker: frames
    // come every few milliseconds, and a library slower than that never gathers a queue of them.
    std::atomic<lighting::LedColor> m_HeadsetLightColor{};
    std::atomic<bool> m_bHeadsetLightQueued{false};
    pages::CPageDeviceWorker m_HeadsetWorker;
};

// Names of the caption and tool buttons, in member order.
inline constexpr const char16_t* kCaptionButtonNames[] = {
    u"closebtn",    u"maxbtn",   u"restorebtn",   u"minbtn", u"skinbtn",
    u"gamemodebtn", u"cloudbtn", u"smarteyesbtn", u"setbtn",
};

}  // namespace app
