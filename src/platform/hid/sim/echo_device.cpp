// The echo device.
#include "platform/hid/sim/echo_device.h"

#include <array>

#include "platform/hid/sim/sample_descriptors.h"
#include "platform/win/constants.h"

namespace hid::sim {

// Builds a two-collection device whose descriptor order must match kCommandCollection and
// kEventCollection. Writes to the command collection come back through QueueInputReport to its
// open handles; event codes go out only through SendEventCode.
EchoDevice::EchoDevice(USHORT vendorId, USHORT productId, USHORT versionNumber,
                       std::optional<int> interfaceNumber)
    : SimDevice(
          {vendorId, productId, versionNumber, interfaceNumber, {}},
          {std::vector<BYTE>(kVendorCommandDescriptor.begin(), kVendorCommandDescriptor.end()),
           std::vector<BYTE>(kConsumerEventDescriptor.begin(), kConsumerEventDescriptor.end())}) {}

DWORD EchoDevice::OnOutputReport(std::size_t collection, std::span<const BYTE> report) {
    // Counted before the refusal check, so refused writes are included.
    ++m_writes;
    if (m_refuse)
        return win::ERROR_GEN_FAILURE;
    if (collection == kCommandCollection)
        QueueInputReport(kCommandCollection, report);
    return win::ERROR_SUCCESS;
}

void EchoDevice::SendEventCode(USAGE code) {
    // Low byte first after the report ID: code 0x0123 is sent as 03 23 01.
    const std::array<BYTE, 3> report = {kConsumerEventReportId, static_cast<BYTE>(code & 0xFF),
                                        static_cast<BYTE>(code >> 8)};
    QueueInputReport(kEventCollection, report);
}

}  // namespace hid::sim
