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
    using CMainWnd::DeviceOptionCount;
    std::vector<std::string> calls;

  protected:
    void Record(const char* name) { calls.emplace_back(name); }
    void Record(const char* name, long long a, long long b) {
        calls.push_back(std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) +
                        ")");
    }
    void ReadMouseKeyMap() override { Record("ReadMouseKeyMap"); }
    void ReadMouseProfile() override { Record("ReadMouseProfile"); }
    void ReadMousePadProfiles() override { Record("ReadMousePadProfiles"); }
    void ReadMousePadProfile() override { Record("ReadMousePadProfile"); }
    void ReadKeyboardKeyMap() override { Record("ReadKeyboardKeyMap"); }
    void ReadKeyboardProfile() override { Record("ReadKeyboardProfile"); }
    void RefreshDevicePages() override { Record("RefreshDevicePages"); }
    void ReadMouseBattery() override { Record("ReadMouseBattery"); }
    void LoadSettingPages() override { Record("LoadSettingPages"); }
    void BuildGameModeBar() override {
        Record(AreWorkersRunning() ? "BuildGameModeBar(workers running)" : "BuildGameModeBar");
    }
    void FillKeyInfoList(int profile) override { Record("FillKeyInfoList", profile, 0); }
    void RefreshKeyboardKeyTips(int flag) override { Record("RefreshKeyboardKeyTips", flag, 0); }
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
};

// Creates the recording window in the fixture's place, runs its first layout pass and, unless
// told to keep them, forgets the calls made so far.
inline RecordingMainWnd& StartRecording(std::unique_ptr<TestMainWnd>& window,
                                        dui::testing::UiDriver& driver, bool keepCalls = false) {
    auto owned = std::make_unique<RecordingMainWnd>();
    RecordingMainWnd& recording = *owned;
    window = std::move(owned);
    window->Create(nullptr, u" ", kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight);
    driver.Pump();
    if (!keepCalls)
        recording.calls.clear();
    return recording;
}

}  // namespace app::testing
