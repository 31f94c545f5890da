// A main window as the game modes see it, recording the operations they start.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gamemode/game_modes.h"

namespace gamemode::testing {

// Stands in for the main window so that CGameModes can run without one. Queries are answered from
// public fields that a test fills in beforehand, or from fixed values. The main operations append
// a short text such as "switch 6" to one shared vector, so a test can check their order across
// different methods as well as their arguments. Page settings and editor requests go into vectors
// of their own, and the remaining operations do nothing and leave no trace.
class RecordingHost : public IGameModeHost {
  public:
    dui::CPaintManagerUI& GameModeManager() override { return pm; }
    win::HWND GetMainWindow() override { return nullptr; }
    [[nodiscard]] int GetDpi() const override { return 96; }
    [[nodiscard]] bool IsInitialized() const override { return true; }
    bool IsMultiProfileDeviceBound() override { return multiBound; }
    bool IsSingleProfileDeviceBound() override { return false; }
    void BuildGameModeBar() override { calls.emplace_back("build"); }
    const std::vector<pages::CSorvanelKeyboardDevice*>& GetKeyboardPages() override {
        return keyboards;
    }
    const std::vector<pages::CSorvanelMouseDevice*>& GetMousePages() override { return mice; }
    const std::vector<pages::CSorvanelMousePadDevice*>& GetMousePadPages() override { return pads; }
    BuiltInChannels GameModeChannels() override { return {}; }
    ui::CDeviceOptionUI* DeviceOptionAt(int) override { return nullptr; }
    int DeviceOptionCount() override { return 0; }
    void GameModeScreenSize(int& width, int& height) override { width = height = 0; }
    bool IsSmartEyesActivated() override { return smartEyesActivated; }
    bool IsSmartEyesStarted() override { return smartEyesStarted; }
    profile::MouseSettingsRecord BuiltinMouseSettings() override { return mouseSettings; }
    const std::vector<dui::CDuiString>& MouseLightNames() override { return mouseLightNames; }
    // The request is recorded first, then the callback runs, and the answer is read last, so a
    // callback may still change editorAnswer or the files on disk before the caller sees a result.
    GameModeEditResult RunGameModeEditor(const GameModeEditRequest& request) override {
        requests.push_back(request);
        // Calling an empty std::function throws, so tests that set no callback depend on this
        // check.
        if (whileEditorOpen)
            whileEditorOpen();
        return editorAnswer;
    }
    // Only the first list receives a model; the second is left as the caller passed it.
    void ConnectedModels(std::vector<std::u16string>& high, std::vector<std::u16string>&) override {
        high.emplace_back(u"R57");
    }
    void SelectGameModeButton(int slot) override {
        calls.push_back("select " + std::to_string(slot));
    }
    void SwitchDeviceProfile(int slot) override {
        calls.push_back("switch " + std::to_string(slot));
    }
    void RefreshDevicePages() override { calls.push_back("refresh"); }
    void ApplyGameModeProfile(int) override {}
    // Records the first slot alone; a test cannot see the second argument.
    void UploadMouseProfiles(int first, int) override {
        calls.push_back("upload mouse " + std::to_string(first));
    }
    void UploadKeyboardProfiles(int, int) override {}
    void OnSpecialGameMode(win::WPARAM, win::LPARAM) override {}
    void RefreshDeviceOptions(bool) override {}
    void HideDeviceOption(int) override {}
    void DeviceSelectChanger(int, bool, bool) override {}
    void ApplyPageSystemSettings(pages::CSorvanelUSBDevice& page) override {
        systemSettingsFrom.push_back(&page);
    }
    // Reads and clears the flag in one step: after a test sets it, the first call returns true and
    // the next false, which is how a pending save is seen to happen once.
    bool TakeMouseProfileSwitched() override { return std::exchange(mouseProfileSwitched, false); }
    void SaveMouseSettings() override { calls.emplace_back("save mouse"); }
    void LoadSettingPages() override { calls.emplace_back("load setting pages"); }

    dui::CPaintManagerUI pm;
    bool multiBound = true;
    std::vector<pages::CSorvanelKeyboardDevice*> keyboards;
    std::vector<pages::CSorvanelMouseDevice*> mice;
    std::vector<pages::CSorvanelMousePadDevice*> pads;
    bool smartEyesActivated = false;
    bool smartEyesStarted = false;
    profile::MouseSettingsRecord mouseSettings{};
    std::vector<dui::CDuiString> mouseLightNames;
    std::vector<std::string> calls;
    // Holds plain pointers to pages the test owns, in call order and with repeats kept.
    std::vector<pages::CSorvanelUSBDevice*> systemSettingsFrom;
    bool mouseProfileSwitched = false;
    std::vector<GameModeEditRequest> requests;
    GameModeEditResult editorAnswer;
    // Runs while the modal editor is open (as other writers may).
    std::function<void()> whileEditorOpen;
};

}  // namespace gamemode::testing
