// A command channel opened on simulated device models over the simulated HID backend, with a
// manual clock, and a way to run a channel call that blocks while the test moves the clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "device/hid_report_channel.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/kernel_test_support.h"
#include "sim/device_set.h"

namespace device::testing {

class ReportChannelTest : public win::testing_support::ManualClockTest {
  protected:
    void SetUp() override { set.PlugInto(backend); }
    void TearDown() override { channel.CloseRecords(); }

    std::u16string CommandPath(std::string_view model) {
        return backend->PathsOf(*set.Device(model))[sim::ModelDevice::kCommandCollection];
    }
    // Opens the model's command interface on the first record (cable) and connects the channel.
    void OpenWired(std::string_view model, int linkMode = 1) {
        ASSERT_TRUE(
            channel.OpenRecord(CHidReportChannel::Record::kCable, CommandPath(model), linkMode));
    }
    // Opens a receiver on the second record only, as the receiver's channel is.
    void OpenWireless(std::string_view receiver) {
        ASSERT_TRUE(channel.OpenRecord(CHidReportChannel::Record::kReceiver, CommandPath(receiver),
                                       CHidReportChannel::kWirelessLinkMode));
    }

    sim::CommandInterface& Device(std::string_view model) { return set.Device(model)->Commands(); }
    std::vector<sim::CommandReport> Sent(std::string_view model) {
        return Device(model).Requests();
    }

    // Runs `call` on another thread, moving the clock by `stepMs` whenever that thread (besides
    // `othersBlocked` threads that stay blocked) waits in the kernel, until the call returns.
    template <typename F>
    auto RunWithClock(F call, std::uint64_t stepMs, std::size_t othersBlocked = 0) {
        auto future = std::async(std::launch::async, call);
        while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (win::detail::BlockedThreadCount() > othersBlocked)
                clock->Advance(stepMs);
            std::this_thread::yield();
        }
        return future.get();
    }

    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("keyboard,mouse,receiver,pad");
    CHidReportChannel channel;
};

}  // namespace device::testing
