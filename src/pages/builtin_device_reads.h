// The main window's reads of its built-in devices, each one exchange sequence on the calling
// (worker) thread whose result the interface thread takes over: the key map, the keyboard's
// current profile and the status bytes.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "device/hid_report_channel.h"
#include "pages/key_table_image.h"
#include "profile/settings_records.h"

namespace pages {

struct KeyMapRead {
    int result = 0;             // 1 when the device information and the key table were read
    bool blockRefused = false;  // the key count asks for more than one transfer holds
    device::DeviceInfoRecord info;
    KeyTableBuffer table{};
};

// Opening, device information, block size 3 x key count, key table, closing (also after a
// refused block size or a failed read).
KeyMapRead ReadBuiltinKeyMap(device::CHidReportChannel& channel);

struct KeyboardProfileRead {
    int result = 0;  // 1 read; otherwise nothing may be taken over
    win::BYTE profile = 0;
    profile::KeyboardSettingsRecord record{};  // speed back in interface form
};

// The keyboard's current profile (byte 0 of its settings memory) and that profile's record.
KeyboardProfileRead ReadBuiltinKeyboardProfile(device::CHidReportChannel& channel);

struct MouseProfileRead {
    int result = 0;  // 1 read; otherwise nothing may be taken over
    win::BYTE profile = 0;
    profile::MouseSettingsRecord record{};  // speed back in interface form
};

// The mouse's current profile (byte 0 of its settings memory) and that profile's record.
MouseProfileRead ReadBuiltinMouseProfile(device::CHidReportChannel& channel);

// The part of a mouse pad's settings record the main window keeps per profile.
constexpr std::size_t kPadRecordReadBytes = 56;
using PadRecordBytes = std::array<win::BYTE, kPadRecordReadBytes>;

struct PadProfileRead {
    int result = 0;  // 1 read; otherwise nothing may be taken over
    win::BYTE profile = 0;
    PadRecordBytes record{};  // as the pad stores it (speed as 2 - speed)
};

// The pad's current profile and its record, without opening or closing a session.
PadProfileRead ReadBuiltinPadProfile(device::CHidReportChannel& channel);

struct PadProfilesRead {
    int result = 0;  // 1 when every record and the current profile were read
    win::BYTE profile = 0;
    device::DeviceInfoRecord info;
    std::array<PadRecordBytes, 10> records{};
};

// In one session: the pad's information, the records of its ten profiles and its current one.
PadProfilesRead ReadBuiltinPadProfiles(device::CHidReportChannel& channel);

// `count` status bytes (command 0x1A); nothing when the read failed. A receiver channel asks
// first whether its mouse is linked.
std::optional<std::vector<win::BYTE>> ReadBuiltinStatus(device::CHidReportChannel& channel,
                                                        win::BYTE count);

// `count` bytes of the settings memory at `address` (command 0x05); nothing when it failed.
std::optional<std::vector<win::BYTE>> ReadBuiltinSettings(device::CHidReportChannel& channel,
                                                          win::WORD count, win::WORD address);

}  // namespace pages
