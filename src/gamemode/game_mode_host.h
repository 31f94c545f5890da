// IGameModeHost: what the game-mode operations ask of the main window that shows them: its
// controls, its device pages and channels, and the operations of its own the game modes start.
#pragma once

#include <vector>

#include "gamemode/game_mode_device_jobs.h"
#include "gamemode/gm_edit_wnd.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/types.h"
#include "profile/settings_records.h"

namespace pages {
class CSorvanelKeyboardDevice;
class CSorvanelMouseDevice;
class CSorvanelMousePadDevice;
class CSorvanelUSBDevice;
}  // namespace pages
namespace ui {
class CDeviceOptionUI;
}

namespace gamemode {

class IGameModeHost {
  public:
    virtual ~IGameModeHost() = default;

    [[nodiscard]] virtual dui::CPaintManagerUI& GameModeManager() = 0;
    [[nodiscard]] virtual win::HWND GetMainWindow() = 0;
    [[nodiscard]] virtual int GetDpi() const = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    [[nodiscard]] virtual bool IsMultiProfileDeviceBound() = 0;
    [[nodiscard]] virtual bool IsSingleProfileDeviceBound() = 0;
    virtual void BuildGameModeBar() = 0;
    [[nodiscard]] virtual const std::vector<pages::CSorvanelKeyboardDevice*>&
    GetKeyboardPages() = 0;
    [[nodiscard]] virtual const std::vector<pages::CSorvanelMouseDevice*>& GetMousePages() = 0;
    [[nodiscard]] virtual const std::vector<pages::CSorvanelMousePadDevice*>&
    GetMousePadPages() = 0;
    [[nodiscard]] virtual BuiltInChannels GameModeChannels() = 0;
    [[nodiscard]] virtual ui::CDeviceOptionUI* DeviceOptionAt(int position) = 0;
    [[nodiscard]] virtual int DeviceOptionCount() = 0;
    // Runs the game-mode editor modally over the window.
    virtual GameModeEditResult RunGameModeEditor(const GameModeEditRequest& request) = 0;
    // The connected models' product codes: those that keep several profiles, and the others.
    virtual void ConnectedModels(std::vector<std::u16string>& multiProfile,
                                 std::vector<std::u16string>& singleProfile) = 0;
    // Rozur Eviz is activated / watching.
    [[nodiscard]] virtual bool IsSmartEyesActivated() = 0;
    [[nodiscard]] virtual bool IsSmartEyesStarted() = 0;
    // The built-in mouse's current settings record.
    [[nodiscard]] virtual profile::MouseSettingsRecord BuiltinMouseSettings() = 0;
    // The language keys of the built-in mouse's effect names, in effect order.
    [[nodiscard]] virtual const std::vector<dui::CDuiString>& MouseLightNames() = 0;
    // The primary screen's size as the window last read it.
    virtual void GameModeScreenSize(int& width, int& height) = 0;

    // Operations of the main window the game modes start (each under its own name there).
    virtual void SelectGameModeButton(int slot) = 0;
    virtual void SwitchDeviceProfile(int slot) = 0;
    virtual void RefreshDevicePages() = 0;
    virtual void ApplyGameModeProfile(int position) = 0;
    virtual void UploadMouseProfiles(int first, int flag) = 0;
    virtual void UploadKeyboardProfiles(int first, int flag) = 0;
    virtual void OnSpecialGameMode(win::WPARAM mode, win::LPARAM entry) = 0;
    virtual void RefreshDeviceOptions(bool showAll) = 0;
    virtual void HideDeviceOption(int position) = 0;
    virtual void DeviceSelectChanger(int position, bool show, bool select) = 0;
    // A keyboard page's repeat or a mouse page's pointer, wheel and double click to the desktop.
    virtual void ApplyPageSystemSettings(pages::CSorvanelUSBDevice& page) = 0;
    // Whether the built-in mouse's profile was read since the last call (the mark is cleared).
    virtual bool TakeMouseProfileSwitched() = 0;
    virtual void SaveMouseSettings() = 0;
    virtual void LoadSettingPages() = 0;
};

}  // namespace gamemode
