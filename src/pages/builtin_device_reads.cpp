// Exchanges of the main window's reads of its built-in devices.
#include "pages/builtin_device_reads.h"

#include "pages/channel_settings_adapter.h"
#include "profile/device_record_io.h"

namespace pages {

// Runs the exchange sequences that read a built-in device over its report channel and hands each
// outcome back by value, keeping nothing between calls. The key-map read and the read of all pad
// profiles bracket their exchanges with BeginSession and EndSession, while the single-profile pad
// read and the raw byte reads go straight to the channel. Keyboard and mouse records go through
// ChannelSettingsAdapter to the profile code's own reader. A channel that is not connected leaves
// `result` at 0, so callers see it as a failed read.
KeyMapRead ReadBuiltinKeyMap(device::CHidReportChannel& channel) {
    KeyMapRead read;
    if (!channel.IsConnected())
        return read;
    static_cast<void>(channel.BeginSession());
    int result = channel.ReadDeviceInfo(read.info);
    if (result == device::kResultOk) {
        // Three bytes per key: 126 keys ask for a block of 378. The size has to be accepted before
        // the table is requested, and `blockRefused` lets the caller tell a refusal from other
        // failures that also end in 0.
        if (channel.SetBlockSize(static_cast<win::WORD>(read.info.KeyCount() * 3)) != 1) {
            read.blockRefused = true;
            result = 0;
        } else {
            result = channel.ReadKeyTable(read.table.data());
        }
    }
    // Reached after a failed or refused step too, so the session is closed on each path; its own
    // result is dropped to keep the read's outcome.
    static_cast<void>(channel.EndSession());
    read.result = result;
    // Clears whatever a failed transfer may have put in the table, so no partial key map leaves
    // here.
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

MouseProfileRead ReadBuiltinMouseProfile(device::CHidReportChannel& channel) {
    MouseProfileRead read;
    if (!channel.IsConnected() || !channel.IsLinkUp())
        return read;
    ChannelSettingsAdapter adapter(channel);
    read.result = profile::ReadSettingsRecord(adapter, profile::kMouseRecordStride, read.profile,
                                              read.record);
    return read;
}

namespace {

// The current profile byte, refused above the ten profiles the records hold.
int ReadPadProfileByte(device::CHidReportChannel& channel, win::BYTE& profile) {
    win::BYTE current = 0;
    const int result = channel.ReadSettings(&current, 1, 0);
    if (result != device::kResultOk)
        return result;
    // Checked before the byte is handed out, because ReadPadProfileByte's result becomes a factor
    // in the record address; on refusal the caller's `profile` keeps its old value.
    if (current > device::kMaxProfileIndex)
        return device::kResultBadProfileIndex;
    profile = current;
    return device::kResultOk;
}

int ReadPadRecord(device::CHidReportChannel& channel, int profile, PadRecordBytes& record) {
    return channel.ReadSettings(record.data(), static_cast<win::WORD>(record.size()),
                                static_cast<win::WORD>(profile * profile::kPadRecordStride));
}

}  // namespace

PadProfileRead ReadBuiltinPadProfile(device::CHidReportChannel& channel) {
    PadProfileRead read;
    if (!channel.IsConnected())
        return read;
    read.result = ReadPadProfileByte(channel, read.profile);
    if (read.result == device::kResultOk)
        read.result = ReadPadRecord(channel, read.profile, read.record);
    return read;
}

PadProfilesRead ReadBuiltinPadProfiles(device::CHidReportChannel& channel) {
    PadProfilesRead read;
    if (!channel.IsConnected())
        return read;
    static_cast<void>(channel.BeginSession());
    int result = channel.ReadDeviceInfo(read.info);
    // The first failure ends the loop and skips the current-profile read; records already fetched
    // stay filled, so only `result` tells whether the set is complete.
    for (int p = 0; p < static_cast<int>(read.records.size()) && result == device::kResultOk; ++p)
        result = ReadPadRecord(channel, p, read.records[static_cast<std::size_t>(p)]);
    if (result == device::kResultOk)
        result = ReadPadProfileByte(channel, read.profile);
    static_cast<void>(channel.EndSession());
    read.result = result;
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
