// The main window with the operations of subsystems still to come recorded instead of run, so
// tests see which message or tick calls which operation with which arguments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main_wnd_test_support.h"

namespace app::testing {

// The main window with the operations of later subsystems recorded instead of run.
class RecordingMainWnd : public TestMainWnd {
  public:
    // The workers call the recording overrides: they stop before this part of the object goes.
    ~RecordingMainWnd() override { StopWorkers(); }
    using CMainWnd::DeviceOptionCount;
    // One entry for each recorded call, in call order: the bare name, or the name with its
    // arguments, as in "OpenSetWnd(1,0)". A repeated call adds a repeated entry, so tests can
    // compare both order and number.
    std::vector<std::string> calls;
    // What the game-mode state answers, and how the device settings window closes.
    bool gameModeActive = false;
    // Handed out by GetGameModeSlot without leaving an entry; a test sets it before the message
    // that asks for it.
    int gameModeSlot = -1;
    // The answer CheckLeftClickKept gives after recording itself; set it to false to take the
    // refusing path.
    bool leftClickKept = true;
    DeviceSetOutcome deviceSetOutcome;
    // Records UWM_SETTING_CHANGED_MSG among the calls.
    bool recordSettingChanges = false;
    // One copy for each RunDeviceSetWnd call, in the same order as its entries in `calls`, for the
    // fields the two recorded numbers don't show. The `document` of a stored copy is null.
    std::vector<DeviceSetTarget> deviceSetTargets;

  protected:
    // For operations without arguments, or whose arguments a test doesn't need to see.
    void Record(const char* name) { calls.emplace_back(name); }
    // Writes both numbers every time, so an operation with a single argument passes 0 as the
    // second: FillKeyInfoList(2) is recorded as "FillKeyInfoList(2,0)", and a test has to expect
    // that zero.
    void Record(const char* name, long long a, long long b) {
        calls.push_back(std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) +
                        ")");
    }
    void ReadMouseKeyMap() override { Record("ReadMouseKeyMap"); }
    // Only the read itself is replaced: the step that follows a finished read still runs, at once
    // and on the same call. Whatever it records therefore comes after "ReadMouseProfile".
    void ReadMouseProfile() override {
        Record("ReadMouseProfile");
        OnMouseProfileRead();
    }
    void ReadMousePadProfiles() override { Record("ReadMousePadProfiles"); }
    void ReadMousePadProfile() override { Record("ReadMousePadProfile"); }
    void ReadKeyboardKeyMap() override { Record("ReadKeyboardKeyMap"); }
    void ReadKeyboardProfile() override { Record("ReadKeyboardProfile"); }
    void RefreshDevicePages() override { Record("RefreshDevicePages"); }
    void ReadMouseBattery() override { Record("ReadMouseBattery"); }
    void LoadSettingPages() override { Record("LoadSettingPages"); }
    // The entry depends on whether the workers run at the moment of the call, so a test can pin
    // the order of building the bar and starting them.
    void BuildGameModeBar() override {
        Record(AreWorkersRunning() ? "BuildGameModeBar(workers running)" : "BuildGameModeBar");
    }
    void FillKeyInfoList(int profile) override { Record("FillKeyInfoList", profile, 0); }
    void RefreshKeyboardKeyTips(int flag) override { Record("RefreshKeyboardKeyTips", flag, 0); }
    // Here and in the overrides below that take a message's parameters, both are written as signed
    // decimal numbers, first `w`, then `l`.
    void OnDisplayChange(win::WPARAM w, win::LPARAM l) override {
        Record("OnDisplayChange", static_cast<long long>(w), l);
    }
    void OnSpecialGameMode(win::WPARAM w, win::LPARAM l) override {
        Record("OnSpecialGameMode", static_cast<long long>(w), l);
    }
    void ShowSmartEyesSuggestion(win::WPARAM w, win::LPARAM l) override {
        Record("ShowSmartEyesSuggestion", static_cast<long long>(w), l);
    }
    void OnKeyboardKeySync(win::WPARAM w, win::LPARAM l) override {
        Record("OnKeyboardKeySync", static_cast<long long>(w), l);
    }
    void OnSynchroApply(win::WPARAM w, win::LPARAM l) override {
        Record("OnSynchroApply", static_cast<long long>(w), l);
    }
    void OnDeviceProfileSwitched(int profile, win::LPARAM multi) override {
        Record("OnDeviceProfileSwitched", profile, multi);
    }
    void ApplyGameModeProfile(int position) override {
        Record("ApplyGameModeProfile", position, 0);
    }
    void OnDeviceLinkChanged(int position, win::LPARAM linked) override {
        Record("OnDeviceLinkChanged", position, linked);
    }
    void OpenSetWnd(int centre) override { Record("OpenSetWnd", centre, 0); }
    void ReadMouseStatus() override { Record("ReadMouseStatus"); }
    void ReadMousePadStatus() override { Record("ReadMousePadStatus"); }
    void UploadKeyboardProfiles(int first, int flag) override {
        Record("UploadKeyboardProfiles", first, flag);
    }
    void UploadMouseProfiles(int first, int flag) override {
        Record("UploadMouseProfiles", first, flag);
    }
    void LoadKeyboardLightSettings() override { Record("LoadKeyboardLightSettings"); }
    void LoadHeadsetLightSettings() override { Record("LoadHeadsetLightSettings"); }
    void SendKeyboardLightFrame() override { Record("SendKeyboardLightFrame"); }
    void SendMouseLightFrame() override { Record("SendMouseLightFrame"); }
    void SendMousePadLightFrame() override { Record("SendMousePadLightFrame"); }
    void SendHeadsetLightFrame() override { Record("SendHeadsetLightFrame"); }
    void SendHubLightFrame() override { Record("SendHubLightFrame"); }
    void SmartEyeSenseEvent() override { Record("SmartEyeSenseEvent"); }
    void ShowGameModeOverview() override { Record("ShowGameModeOverview"); }
    // The page name is text, which Record can't take, so the entry is put together here in the
    // same shape: name "abc" with index 2 gives "OpenGameModePage(abc,2)".
    void OpenGameModePage(const dui::CDuiString& name, int index) override {
        calls.push_back("OpenGameModePage(" + name.ToUtf8() + "," + std::to_string(index) + ")");
    }
    // The plain queries answer from the public fields and record nothing, so `calls` holds
    // operations and not the questions asked on the way to them.
    int GetGameModeSlot() override { return gameModeSlot; }
    // Being const, it couldn't call Record, which changes `calls`.
    [[nodiscard]] bool IsGameModeActive() const override { return gameModeActive; }
    void OpenCloudWnd() override { Record("OpenCloudWnd"); }
    void OpenSmartEyesWnd() override { Record("OpenSmartEyesWnd"); }
    void OpenMouseCorrectWnd() override { Record("OpenMouseCorrectWnd"); }
    void OpenSynchroLightWnd() override { Record("OpenSynchroLightWnd"); }
    void OpenPageKeyEditor(int index) override { Record("OpenPageKeyEditor", index, 0); }
    void OpenPageLogoEditor() override { Record("OpenPageLogoEditor"); }
    void RestoreDefaults() override { Record("RestoreDefaults"); }
    void RestoreMouseDefaults() override { Record("RestoreMouseDefaults"); }
    void RestoreKeyboardDefaults() override { Record("RestoreKeyboardDefaults"); }
    void RestoreHeadsetDefaults() override { Record("RestoreHeadsetDefaults"); }
    void LoadMouseLightSettings() override { Record("LoadMouseLightSettings"); }
    void LoadHubLightSettings() override { Record("LoadHubLightSettings"); }
    void LoadMousePadLightSettings() override { Record("LoadMousePadLightSettings"); }
    // The settings document is dropped: the entry shows that a load was asked for, not what was in
    // it. The same holds for LoadMouseSettings.
    void LoadKeyboardSettings(const Json::Value&) override { Record("LoadKeyboardSettings"); }
    void ShowKeyboardSettings() override { Record("ShowKeyboardSettings"); }
    void LoadMouseSettings(const Json::Value&) override { Record("LoadMouseSettings"); }
    void ShowMouseSettings() override { Record("ShowMouseSettings"); }
    void LoadMacroNames() override { Record("LoadMacroNames"); }
    // Records only the index and leaves the document unread; the result is whatever the test put
    // in leftClickKept.
    bool CheckLeftClickKept(const Json::Value&, int index) override {
        Record("CheckLeftClickKept", index, 0);
        return leftClickKept;
    }
    // Stands in for the window without opening one: it notes the request, keeps a copy of the
    // target and returns the outcome the test prepared, so the caller goes on as if the window had
    // closed that way.
    DeviceSetOutcome RunDeviceSetWnd(const DeviceSetTarget& target) override {
        Record("RunDeviceSetWnd", target.deviceKind, target.pageFlags);
        deviceSetTargets.push_back(target);
        // Clears the pointer in the stored copy only; the caller's target is const and stays as it
        // was.
        deviceSetTargets.back().document = nullptr;  // valid during the call only
        return deviceSetOutcome;
    }
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override {
        // The high part of wParam and its low 16 bits become the two numbers: 0x00020005 is
        // recorded as "SettingChanged(2,5)". It is off by default, so tests that compare the whole
        // list don't meet these entries.
        if (uMsg == UWM_SETTING_CHANGED_MSG && recordSettingChanges)
            Record("SettingChanged", static_cast<long long>(wParam >> 16), wParam & 0xFFFF);
        // Recording doesn't consume the message: the real handling follows in either case, and
        // calls it makes are listed after "SettingChanged".
        return TestMainWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
    void SaveSynchroFlags() override { Record("SaveSynchroFlags"); }
    void SelectGameModeButton(int index) override { Record("SelectGameModeButton", index, 0); }
    void SwitchDeviceProfile(int profile) override { Record("SwitchDeviceProfile", profile, 0); }
    [[nodiscard]] bool IsSynchroLightWndOpen() const override { return synchroWindowOpen; }

  public:
    // What IsSynchroLightWndOpen answers. Recording OpenSynchroLightWnd doesn't change it; a test
    // that needs the window open sets it itself.
    bool synchroWindowOpen = false;
};

// Creates the recording window in the fixture's place, runs its first layout pass and, unless
// told to keep them, forgets the calls made so far.
inline RecordingMainWnd& StartRecording(MainWndPtr& window, dui::testing::UiDriver& driver,
                                        bool keepCalls = false) {
    // The reference is taken with the recording type before ownership moves on, since callers need
    // `calls` and the answer fields. The move leaves the object at its address, so the reference
    // stays good while the fixture holds this window.
    auto owned = std::make_unique<RecordingMainWnd>();
    RecordingMainWnd& recording = *owned;
    window = std::move(owned);
    // Created only once it stands in the fixture's place, so code that reaches the window through
    // the fixture during creation finds this one.
    window->Create(nullptr, u" ", kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight);
    driver.Pump();
    // Cleared after the pump: calls made by the creation and by the messages it left waiting are
    // gone, and the test starts from an empty list. With keepCalls the startup calls themselves
    // can be checked.
    if (!keepCalls)
        recording.calls.clear();
    return recording;
}

}  // namespace app::testing
