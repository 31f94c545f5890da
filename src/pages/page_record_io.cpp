// Settings records written to and read from a page's device.
#include "pages/channel_settings_adapter.h"
#include "pages/sorvanel_usb_device.h"
#include "profile/device_record_io.h"

namespace pages {

int CSorvanelUSBDevice::WriteDeviceRecord(profile::SettingsRecordKind kind, int slot,
                                          std::span<const BYTE> deviceForm) {
    // Checked before an address is formed: a negative slot would wrap to the memory's end.
    if (!IsProfileSlot(slot) || !m_Channel.IsConnected())
        return 0;
    const WORD address = profile::SettingsRecordOffset(kind, slot, m_bMultiProfile != 0);
    ChannelSettingsAdapter channel(m_Channel);
    // The sensor's calibration result is the mouse's own: a game mode's record leaves it.
    const std::span<const profile::RecordBytes> carried =
        kind == profile::SettingsRecordKind::Mouse
            ? std::span<const profile::RecordBytes>(&profile::kMouseCalibrationResult, 1)
            : std::span<const profile::RecordBytes>();
    return profile::WriteSettingsRecord(channel, deviceForm, address, carried) == 1 ? 1 : 0;
}

int CSorvanelUSBDevice::QueueDeviceRecord(profile::SettingsRecordKind kind, int slot,
                                          std::vector<BYTE> deviceForm) {
    if (!IsProfileSlot(slot) || !m_Channel.IsConnected())
        return 0;
    const bool queued = m_DeviceWorker.Post([this, kind, slot, record = std::move(deviceForm)] {
        static_cast<void>(WriteDeviceRecord(kind, slot, record));
        return CInterfaceMailbox::Step();
    });
    return queued ? 1 : 0;
}

int CSorvanelUSBDevice::ReadDeviceRecord(WORD stride, BYTE& profile, std::span<BYTE> record) {
    if (!m_Channel.IsConnected() || !m_Channel.IsLinkUp())
        return 0;
    ChannelSettingsAdapter channel(m_Channel);
    if (m_bMultiProfile != 0)
        return profile::ReadSettingsRecord(channel, stride, profile, record) == 1 ? 1 : 0;
    if (m_Channel.ReadSettings(record.data(), static_cast<WORD>(record.size()), 0) != 1)
        return 0;
    if (record.size() > 3)
        record[3] = profile::InvertSpeed(record[3]);
    profile = 0;
    return 1;
}

}  // namespace pages
