// IGameModeDevice: what the game-mode writers and the profile switch need of one device page.
// Every call runs on the thread that exchanges with the device, never the interface thread.
#pragma once

#include <span>
#include <vector>

#include "platform/win/types.h"
#include "profile/profile_records.h"

namespace gamemode {

// The records a writer fills, one per device kind.
enum class GameModeDeviceKind { kKeyboard = 1, kMouse = 2, kPad = 3 };

class IGameModeDevice {
  public:
    virtual ~IGameModeDevice() = default;
    [[nodiscard]] virtual GameModeDeviceKind Kind() const = 0;
    [[nodiscard]] virtual bool IsMultiProfile() const = 0;
    // The index of the device's node in a profile's "Device".
    [[nodiscard]] virtual int DeviceIndex() const = 0;
    [[nodiscard]] virtual int KeyCount() const = 0;
    virtual int UploadKeyTable(int slot, std::vector<profile::KeyAssignmentEntry> keys) = 0;
    // A settings record in the device's own form at `slot`'s place. 1 written.
    virtual int WriteRecord(int slot, std::span<const win::BYTE> deviceForm) = 0;
    // 1 when the macros fit the device's memory.
    virtual int CheckMacroCapacity(std::vector<int> macros) = 0;
    // 0 written or nothing to write, k > 0 k events too many, -1 not sent.
    virtual int UploadMacros(std::vector<int> macros) = 0;
    // Selects stored profile `slot` (one byte at settings offset 0). 1 written.
    virtual int SelectProfile(win::BYTE slot) = 0;
};

}  // namespace gamemode
