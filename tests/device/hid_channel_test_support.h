// A HidChannel record over the simulated backend (echo device plugged in, manual clock), and
// simulated devices made of one descriptor.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/hid_channel.h"
#include "platform/hid/hid_test_support.h"

namespace device::testing {

class HidChannelTest : public hid::testing::SimHidTest {
  protected:
    HidChannel record;

    void SetUp() override {
        SimHidTest::SetUp();
        HidChannelInit(&record);
    }
    void TearDown() override { HidChannelDestroy(&record); }

    int OpenEcho(std::size_t collection, BOOL write = TRUE) {
        return HidChannelOpen(&record, PathOf(collection).c_str(), TRUE, write, TRUE, FALSE);
    }

    // Plugs a one-collection device (not composite) and returns it.
    std::shared_ptr<hid::sim::SimDevice> PlugDevice(std::span<const BYTE> descriptor,
                                                    USHORT productId, std::string instance = {}) {
        hid::sim::SimDeviceIdentity identity;
        identity.vendorId = 0x3938;
        identity.productId = productId;
        identity.versionNumber = 0x0100;
        identity.instanceName = std::move(instance);
        auto device = std::make_shared<hid::sim::SimDevice>(
            identity, std::vector<std::vector<BYTE>>{{descriptor.begin(), descriptor.end()}});
        backend->Plug(device);
        return device;
    }
};

}  // namespace device::testing
