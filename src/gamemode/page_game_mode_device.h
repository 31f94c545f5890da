// CPageGameModeDevice: a device page as the game-mode writers see it. Made on the interface
// thread, which takes what the page knows; used on the page's device worker for the exchanges.
#pragma once

#include "gamemode/game_mode_device.h"

namespace pages {
class CSorvanelUSBDevice;
}

namespace gamemode {

// The device kind of a page type (1 keyboard, 2 mouse, 3 mouse pad); false for another type.
[[nodiscard]] bool GameModeKindOf(int deviceType, GameModeDeviceKind& kind);

class CPageGameModeDevice final : public IGameModeDevice {
  public:
    explicit CPageGameModeDevice(pages::CSorvanelUSBDevice& page);

    [[nodiscard]] GameModeDeviceKind Kind() const override { return m_kind; }
    [[nodiscard]] bool IsMultiProfile() const override { return m_bMultiProfile; }
    [[nodiscard]] int DeviceIndex() const override { return m_nDeviceIndex; }
    [[nodiscard]] int KeyCount() const override { return m_nKeyCount; }
    int UploadKeyTable(int slot, std::vector<profile::KeyAssignmentEntry> keys) override;
    int WriteRecord(int slot, std::span<const win::BYTE> deviceForm) override;
    int CheckMacroCapacity(std::vector<int> macros) override;
    int UploadMacros(std::vector<int> macros) override;
    int SelectProfile(win::BYTE slot) override;

  private:
    pages::CSorvanelUSBDevice& m_page;
    GameModeDeviceKind m_kind = GameModeDeviceKind::kKeyboard;
    bool m_bMultiProfile = false;
    int m_nDeviceIndex = 0;
    int m_nKeyCount = 0;
};

}  // namespace gamemode
