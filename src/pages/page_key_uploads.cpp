// Key tables and macros a page writes into its device (keyboard and mouse pages), on the calling
// thread.
#include <new>

#include "pages/key_table_image.h"
#include "pages/sorvanel_usb_device.h"
#include "profile/macro_library.h"

namespace pages {

bool CSorvanelUSBDevice::IsDeviceReachable() {
    return m_Channel.IsConnected() && (m_Channel.m_bWireless == 0 || m_Channel.IsLinkUp());
}

device::DeviceInfoRecord CSorvanelUSBDevice::FreshDeviceInfo() {
    device::DeviceInfoRecord info = m_DeviceInfo;
    if (IsDeviceReachable())
        static_cast<void>(m_Channel.ReadDeviceInfo(info));  // kept only when it worked
    return info;
}

int CSorvanelUSBDevice::WriteProfileKeyTable(int profileSlot, std::span<const BYTE> deviceTable,
                                             const std::vector<profile::KeyAssignmentEntry>& keys,
                                             WORD stride, bool infoRequired) {
    if (!IsDeviceReachable() || !IsProfileSlot(profileSlot))
        return 0;
    device::DeviceInfoRecord info = m_DeviceInfo;
    // A mouse whose key count cannot be read now writes no table sized by an old one.
    if (m_Channel.ReadDeviceInfo(info) != device::kResultOk && infoRequired)
        return 0;
    const int keyCount = info.KeyCount();
    // One profile's table must not reach into the next one's.
    if (keyCount * 3 > stride)
        return 0;
    const std::vector<BYTE> image =
        BuildKeyTableImage(deviceTable, keyCount, m_mapKeyPosition, keys);
    if (m_Channel.SetBlockSize(static_cast<WORD>(image.size())) != 1 || !IsDeviceReachable())
        return 0;
    static_cast<void>(m_Channel.BeginSession());
    int result = device::kResultOk - 1;
    if (IsDeviceReachable())
        result =
            m_Channel.WriteKeyTable(image.data(), m_bMultiProfile != 0 ? profileSlot : 0, stride);
    static_cast<void>(m_Channel.EndSession());
    return result == device::kResultOk ? 1 : 0;
}

int CSorvanelUSBDevice::SendMacros(const std::vector<int>& macroPositions) {
    const device::DeviceInfoRecord info = FreshDeviceInfo();
    const std::optional<profile::MacroEventLists> macros =
        profile::LoadMacroEventLists(m_JsonFile, GetUserDataFolder().view(), macroPositions);
    if (!macros || macros->empty())
        return 0;
    // A device that is not there, or a mouse whose link is down, is given nothing; that is no
    // failure of the macros (a lost link during the transfer is).
    if (!IsDeviceReachable())
        return 0;
    const std::size_t length = profile::MacroBufferLength(*macros);
    const int over = profile::MacroEventsOverCapacity(
        length, static_cast<std::size_t>(info.MacroUnits()) * profile::kMacroMemoryUnit);
    if (over > 0)
        return over;
    std::vector<BYTE> buffer;
    try {
        buffer = profile::BuildMacroBuffer(*macros);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    static_cast<void>(m_Channel.BeginSession());
    int result = device::kResultOk - 1;
    if (IsDeviceReachable())
        result = m_Channel.WriteMacroData(buffer.data(), static_cast<WORD>(buffer.size()));
    static_cast<void>(m_Channel.EndSession());
    return result == device::kResultOk ? 0 : -1;
}

int CSorvanelUSBDevice::MacrosFit(const std::vector<int>& macroPositions) {
    if (m_Channel.IsConnected())
        static_cast<void>(m_Channel.Command1C());
    const device::DeviceInfoRecord info = FreshDeviceInfo();
    const std::optional<profile::MacroEventLists> macros =
        profile::LoadMacroEventLists(m_JsonFile, GetUserDataFolder().view(), macroPositions);
    if (!macros || macros->empty())
        return 0;
    const std::size_t space =
        static_cast<std::size_t>(info.MacroUnits()) * profile::kMacroMemoryUnit;
    return profile::MacroBufferLength(*macros) <= space ? 1 : 0;
}

}  // namespace pages
