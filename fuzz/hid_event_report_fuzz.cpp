// libFuzzer target: a report descriptor and the input reports of a device, through the channel's
// open (which parses the descriptor into its data lists) and the unpacking the listener threads
// decode events with. Nothing may crash or write past the data lists; an unpacked button entry
// keeps only usages of its range, ends in a zero when shorter than its room, and only entries of
// the report's id are marked as set.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "device/hid_channel.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sample_descriptors.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/hid/sim/sim_device.h"

namespace {

using device::BYTE;
using device::FALSE;
using device::TRUE;
using device::ULONG;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

struct Setup {
    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
};

Setup& Fixture() {
    static Setup* setup = new Setup;  // lives as long as the process
    return *setup;
}

// `before` holds each entry's set mark from before the report.
void CheckUnpacked(const device::HidChannel& record, BYTE reportId,
                   const std::vector<BYTE>& before) {
    for (ULONG i = 0; i < record.Input.DataCount; ++i) {
        const device::HidDataEntry& entry = record.Input.DataList[i];
        if (entry.ReportID != reportId)
            Check(entry.IsDataSet == before[i]);
        if (!entry.IsButton || entry.ButtonData.Usages == nullptr)
            continue;
        const device::HidButtonData& button = entry.ButtonData;
        ULONG kept = 0;
        while (kept < button.MaxUsageLength && button.Usages[kept] != 0) {
            Check(button.Usages[kept] >= button.UsageMin && button.Usages[kept] <= button.UsageMax);
            ++kept;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    std::span<const BYTE> input(data, size);
    // Byte 0 chooses a shipped descriptor or takes the next byte's count of bytes as one.
    std::vector<BYTE> descriptor;
    const BYTE choice = input[0];
    input = input.subspan(1);
    if (choice % 3 == 0) {
        descriptor.assign(hid::sim::kConsumerEventDescriptor.begin(),
                          hid::sim::kConsumerEventDescriptor.end());
    } else if (choice % 3 == 1) {
        descriptor.assign(hid::sim::kVendorCommandDescriptor.begin(),
                          hid::sim::kVendorCommandDescriptor.end());
    } else {
        const std::size_t length = std::min<std::size_t>(input[0], input.size() - 1);
        descriptor.assign(input.begin() + 1, input.begin() + 1 + static_cast<long>(length));
        input = input.subspan(1 + length);
    }

    Setup& setup = Fixture();
    hid::sim::SimDeviceIdentity identity;
    identity.vendorId = 0x3938;
    identity.productId = 0x1172;
    const auto device =
        std::make_shared<hid::sim::SimDevice>(identity, std::vector<std::vector<BYTE>>{descriptor});
    setup.backend->Plug(device);
    const std::vector<std::u16string> paths = setup.backend->PathsOf(*device);
    device::HidChannel record;
    device::HidChannelInit(&record);
    if (!paths.empty() &&
        device::HidChannelOpen(&record, paths.front().c_str(), TRUE, FALSE, TRUE, FALSE) == 1) {
        // The rest: reports, each preceded by its length.
        while (!input.empty()) {
            const std::size_t length = std::min<std::size_t>(input[0], input.size() - 1);
            const std::span<const BYTE> report = input.subspan(1, length);
            input = input.subspan(1 + length);
            if (report.empty())
                continue;
            std::vector<BYTE> marks(record.Input.DataCount);
            for (ULONG i = 0; i < record.Input.DataCount; ++i)
                marks[i] = record.Input.DataList[i].IsDataSet;
            (void)device::HidUnpackReport(record.Input.DataList, report.data(),
                                          static_cast<ULONG>(report.size()), hid::HidP_Input,
                                          record.Input.DataCount, record.PreparsedData);
            CheckUnpacked(record, report[0], marks);
        }
    }
    device::HidChannelDestroy(&record);
    setup.backend->Unplug(device);
    return 0;
}
