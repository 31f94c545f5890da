// A device page behind the game-mode writers.
#include "gamemode/page_game_mode_device.h"

#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "profile/settings_records.h"

namespace gamemode {

namespace {

// The trailing return serves a value outside the three enumerators, which a cast can produce; such
// a kind is written as a keyboard record.
profile::SettingsRecordKind RecordKind(GameModeDeviceKind kind) {
    switch (kind) {
        case GameModeDeviceKind::kKeyboard:
            return profile::SettingsRecordKind::Keyboard;
        case GameModeDeviceKind::kMouse:
            return profile::SettingsRecordKind::Mouse;
        case GameModeDeviceKind::kPad:
            return profile::SettingsRecordKind::Pad;
    }
    return profile::SettingsRecordKind::Keyboard;
}

// The index sits in the profile of each concrete page class, so the page is tried as keyboard,
// mouse and pad in turn. A page that is none of these gets index 0.
int ProfileDeviceIndex(pages::CSorvanelUSBDevice& page) {
    if (auto* keyboard = dynamic_cast<pages::CSorvanelKeyboardDevice*>(&page))
        return keyboard->GetProfile().GetDeviceIndex();
    if (auto* mouse = dynamic_cast<pages::CSorvanelMouseDevice*>(&page))
        return mouse->GetProfile().GetDeviceIndex();
    if (auto* pad = dynamic_cast<pages::CSorvanelMousePadDevice*>(&page))
        return pad->GetProfile().GetDeviceIndex();
    return 0;
}

}  // namespace

// The range check comes before the cast; on false, kind keeps the value the caller gave it.
bool GameModeKindOf(int deviceType, GameModeDeviceKind& kind) {
    if (deviceType < 1 || deviceType > 3)
        return false;
    kind = static_cast<GameModeDeviceKind>(deviceType);
    return true;
}

// The page is asked for these facts once, here, and the getters return the copies. For a device
// type outside 1 to 3, m_kind stays at its initial kKeyboard.
CPageGameModeDevice::CPageGameModeDevice(pages::CSorvanelUSBDevice& page)
    : m_page(page),
      m_bMultiProfile(page.IsMultiProfile() != 0),
      m_nDeviceIndex(ProfileDeviceIndex(page)),
      m_nKeyCount(page.GetKeyButtonCount()) {
    (void)GameModeKindOf(page.GetDeviceType(), m_kind);
}

int CPageGameModeDevice::UploadKeyTable(int slot, std::vector<profile::KeyAssignmentEntry> keys) {
    return m_page.UploadKeyTable(slot, std::move(keys));
}

int CPageGameModeDevice::WriteRecord(int slot, std::span<const win::BYTE> deviceForm) {
    return m_page.WriteDeviceRecord(RecordKind(m_kind), slot, deviceForm);
}

int CPageGameModeDevice::CheckMacroCapacity(std::vector<int> macros) {
    return m_page.CheckMacroCapacity(std::move(macros));
}

int CPageGameModeDevice::UploadMacros(std::vector<int> macros) {
    return m_page.UploadMacros(std::move(macros));
}

// One byte, the slot number, goes out through the page's channel. Without a connected channel
// nothing is sent and the result is 0.
int CPageGameModeDevice::SelectProfile(win::BYTE slot) {
    device::CHidReportChannel* channel = m_page.GetChannel();
    if (channel == nullptr || !channel->IsConnected())
        return 0;
    return channel->WriteSettings(&slot, 1, 0);
}

}  // namespace gamemode
