// The main window's side of the update check: the device model list with the versions of the
// devices connected now.
#include "app/main_wnd.h"
#include "app/main_wnd_device_layout.h"
#include "pages/sorvanel_usb_device.h"

namespace app {

namespace {

// The HID version of a channel's wired record while it is connected, else 0.
int ChannelVersion(const device::CHidReportChannel& channel) {
    return channel.IsConnected() ? channel.m_Hid.Attributes.VersionNumber : 0;
}

}  // namespace

void CMainWnd::BuildDeviceCodeList() {
    m_vecDeviceCodes.assign(device::g_DeviceCodeTable.begin(), device::g_DeviceCodeTable.end());
    for (device::DeviceCodeRecord& record : m_vecDeviceCodes)
        record.nVersion = 0;
    m_vecDeviceCodes[1].nVersion = ChannelVersion(m_KeyboardChannel);
    m_vecDeviceCodes[0].nVersion = ChannelVersion(m_MouseChannel);
    m_vecDeviceCodes[2].nVersion = ChannelVersion(m_MousePadChannel);
    m_vecDeviceCodes[3].nVersion = ChannelVersion(m_HeadsetChannel);
    m_vecDeviceCodes[4].nVersion = ChannelVersion(m_HubChannel);
    for (std::size_t row = kFirstPageRow; row < device::kDeviceModelRows; ++row) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(static_cast<int>(row));
        auto* page = entry != nullptr
                         ? dynamic_cast<pages::CSorvanelUSBDevice*>(entry->GetDevicePage())
                         : nullptr;
        device::CHidReportChannel* channel = page != nullptr ? page->GetChannel() : nullptr;
        if (channel == nullptr || !channel->IsConnected())
            continue;
        if (channel->m_bWireless != 0) {
            m_vecDeviceCodes[row].nVersion = page->GetDeviceInfo().FirmwareVersion();
            m_vecDeviceCodes[row].nLinkFlag = -1;
        } else {
            m_vecDeviceCodes[row].nVersion = ChannelVersion(*channel);
        }
    }
    m_vecDeviceCodes.back().nVersion = m_HttpClient.GetInstalledVersion();
}

std::vector<device::DeviceCodeRecord> CMainWnd::ConnectedDeviceCodes() {
    BuildDeviceCodeList();
    std::vector<device::DeviceCodeRecord> codes;
    for (const device::DeviceCodeRecord& record : m_vecDeviceCodes) {
        if (record.nVersion != 0)
            codes.push_back(record);
    }
    return codes;
}

}  // namespace app
