// Exchanges of the main window's reads of its built-in devices.
#include "pages/builtin_device_reads.h"

#include "pages/channel_settings_adapter.h"
#include "profile/device_record_io.h"

namespace pages {

KeyMapRead ReadBuiltinKeyMap(device::CHidReportChannel& channel) {
    KeyMapRead read;
    if (!channel.IsConnected())
        return read;
    static_cast<void>(channel.BeginSession());
    int result = channel.ReadDeviceInfo(read.info);
    if (result == device::kResultOk) {
        if (channel.SetBlockSize(static_cast<win::WORD>(read.info.KeyCount() * 3)) != 1) {
            read.blockRefused = true;
            result = 0;
        } else {
            result = channel.ReadKeyTable(read.table.data());
        }
    }
    static_cast<void>(channel.EndSession());
    read.result = result;
    if (result != device::kResultOk)
        read.table.fill(0);
    return read;
}

KeyboardProfileRead ReadBuiltinKeyboardProfile(device::CHidReportChannel& channel) {
    KeyboardProfileRead read;
    ChannelSettingsAdapter adapter(channel);
    read.result = profile::ReadSettingsRecord(adapter, profile::kKeyboardRecordStride, read.profile,
                                              read.record);
    return read;
}

std::optional<std::vector<win::BYTE>> ReadBuiltinStatus(device::CHidReportChannel& channel,
                                                        win::BYTE count) {
    if (!channel.IsConnected() || !channel.IsLinkUp())
        return std::nullopt;
    std::vector<win::BYTE> bytes(count);
    if (channel.ReadStatus(bytes.data(), count, 0) != device::kResultOk)
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<win::BYTE>> ReadBuiltinSettings(device::CHidReportChannel& channel,
                                                          win::WORD count, win::WORD address) {
    if (!channel.IsConnected() || !channel.IsLinkUp())
        return std::nullopt;
    std::vector<win::BYTE> bytes(count);
    if (channel.ReadSettings(bytes.data(), count, address) != device::kResultOk)
        return std::nullopt;
    return bytes;
}

}  // namespace pages
