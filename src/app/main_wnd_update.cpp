// The main window's side of the update check: the device model list with the versions of the
// devices connected now.
#include "app/main_wnd.h"
#include "app/update/set_wnd.h"
#include "pages/device_list_layout.h"
#include "pages/sorvanel_usb_device.h"
#include "platform/win/constants.h"
#include "platform/win/window.h"
#include "ui/owner_placement.h"

namespace app {

using pages::kFirstPageRow;

namespace {

// The HID version of a channel's wired record while it is connected, else 0.
int ChannelVersion(const device::CHidReportChannel& channel) {
    return channel.IsConnected() ? channel.m_Hid.Attributes.VersionNumber : 0;
}

}  // namespace

// Starts from a fresh copy of the table on each call, so versions and link flags from an earlier
// call don't linger. A row whose version stays 0 counts as not connected in ConnectedDeviceCodes.
void CMainWnd::BuildDeviceCodeList() {
    m_vecDeviceCodes.assign(device::g_DeviceCodeTable.begin(), device::g_DeviceCodeTable.end());
    for (device::DeviceCodeRecord& record : m_vecDeviceCodes)
        record.nVersion = 0;
    // The indexes are fixed rows of the device code table, so reordering its first five rows would
    // put versions on the wrong models.
    m_vecDeviceCodes[1].nVersion = ChannelVersion(m_KeyboardChannel);
    m_vecDeviceCodes[0].nVersion = ChannelVersion(m_MouseChannel);
    m_vecDeviceCodes[2].nVersion = ChannelVersion(m_MousePadChannel);
    m_vecDeviceCodes[3].nVersion = ChannelVersion(m_HeadsetChannel);
    m_vecDeviceCodes[4].nVersion = ChannelVersion(m_HubChannel);
    // From here on a row number is also the entry's position in the device list. A row without an
    // entry, a page of this type or a connected channel keeps version 0.
    for (std::size_t row = kFirstPageRow; row < device::kDeviceModelRows; ++row) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(static_cast<int>(row));
        auto* page = entry != nullptr
                         ? dynamic_cast<pages::CSorvanelUSBDevice*>(entry->GetDevicePage())
                         : nullptr;
        device::CHidReportChannel* channel = page != nullptr ? page->GetChannel() : nullptr;
        if (channel == nullptr || !channel->IsConnected())
            continue;
        // Over a wireless link the version comes from the page's device info instead of the
        // channel's HID attributes, and the link flag of -1 marks the row.
        if (channel->m_bWireless != 0) {
            m_vecDeviceCodes[row].nVersion = page->GetDeviceInfo().FirmwareVersion();
            m_vecDeviceCodes[row].nLinkFlag = -1;
        } else {
            m_vecDeviceCodes[row].nVersion = ChannelVersion(*channel);
        }
    }
    // The last row carries the installed version from the HTTP client, not a device's.
    m_vecDeviceCodes.back().nVersion = m_HttpClient.GetInstalledVersion();
}

std::vector<device::DeviceCodeRecord> CMainWnd::ConnectedDeviceCodes() {
    BuildDeviceCodeList();
    std::vector<device::DeviceCodeRecord> codes;
    for (const device::DeviceCodeRecord& record : m_vecDeviceCodes) {
        // With only the mouse connected and a nonzero installed version, the result is row 0 and
        // the last row.
        if (record.nVersion != 0)
            codes.push_back(record);
    }
    return codes;
}

void CMainWnd::OpenSetWnd(int centre) {
    if (m_hSetWnd != nullptr)
        return;
    CSetWnd setWnd;
    if (setWnd.Create(m_hWnd, LanguageText(u"set_wnd_title_text").c_str(),
                      win::WS_POPUP | win::WS_VISIBLE, win::WS_EX_TOOLWINDOW, 0, 0, kSetWndWidth,
                      kSetWndHeight) == nullptr) {
        return;
    }
    setWnd.SetDpi(m_nDpi);
    // Stored before the modal loop, so a call arriving while the window is open returns at the
    // check above.
    m_hSetWnd = setWnd.GetHWND();
    setWnd.SetOwnerParams(m_hWnd, m_nLanguageIndex);
    setWnd.SetDeviceCodes(ConnectedDeviceCodes());
    if (centre != 0)
        setWnd.CenterWindow();
    else
        ui::PlaceBesideOwner(m_hSetWnd, m_hWnd, m_nDpi, win::SWP_HIDEWINDOW);
    setWnd.ShowModal();
    // A quit ended the loop with the window still there: it goes before its object.
    if (win::IsWindow(m_hSetWnd) != win::FALSE)
        win::DestroyWindow(m_hSetWnd);
    // Lets the next call open the window again.
    m_hSetWnd = nullptr;
}

}  // namespace app
