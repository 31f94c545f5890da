// Cost of building one command report (framing and checksum), of a whole device information read
// and of one keyboard light frame through the simulated HID backend.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "device/hid_report_channel.h"
#include "device/hid_report_protocol.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "sim/device_set.h"

namespace {

void BM_FrameAndChecksum(benchmark::State& state) {
    std::array<device::BYTE, device::kMaxPayload> payload{};
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<device::BYTE>(i * 7);
    device::RequestFrame frame;
    unsigned offset = 0;
    for (auto _ : state) {
        frame.Begin(device::cmd::kWriteSettings);
        frame.SetChunk(56, offset, payload.data());
        frame.Seal();
        benchmark::DoNotOptimize(frame.Bytes());
        offset += 56;
    }
}
BENCHMARK(BM_FrameAndChecksum);

// Wired mode: one request of 37 bytes and its reply, through the whole stack.
void BM_ReadDeviceInfoSimulated(benchmark::State& state) {
    auto backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("mouse");
    set.PlugInto(backend);
    device::CHidReportChannel channel;
    const std::u16string path =
        backend->PathsOf(*set.Device("mouse"))[sim::ModelDevice::kCommandCollection];
    if (!device::HidChannelOpen(&channel.m_Hid, path.c_str(), win::TRUE, win::TRUE, win::TRUE,
                                win::FALSE)) {
        state.SkipWithError("the simulated mouse did not open");
        return;
    }
    channel.SetLinkMode(1);
    channel.m_bConnected = 1;
    device::DeviceInfoRecord info;
    for (auto _ : state) {
        if (channel.ReadDeviceInfo(info) != device::kResultOk) {
            state.SkipWithError("read failed");
            break;
        }
        set.Device("mouse")->Commands().ClearRequests();  // the log would grow without end
        benchmark::DoNotOptimize(info);
    }
    channel.m_bConnected = 0;
    device::HidChannelClose(&channel.m_Hid);
}
BENCHMARK(BM_ReadDeviceInfoSimulated);

// One keyboard frame (396 bytes, 8 chunk exchanges) as a light frame sender sends it every light
// tick: the whole per-frame path, the simulated device's work included.
void BM_SendKeyboardLightFrameSimulated(benchmark::State& state) {
    auto backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("keyboard");
    set.PlugInto(backend);
    device::CHidReportChannel channel;
    const std::u16string path =
        backend->PathsOf(*set.Device("keyboard"))[sim::ModelDevice::kCommandCollection];
    if (!channel.OpenRecord(device::CHidReportChannel::Record::kCable, path,
                            device::CHidReportChannel::kWiredLinkMode)) {
        state.SkipWithError("the simulated keyboard did not open");
        return;
    }
    std::vector<device::BYTE> frame(396);
    for (auto _ : state) {
        ++frame[0];
        if (channel.SendLightFrame(frame.data(), static_cast<device::WORD>(frame.size())) !=
            device::kResultOk) {
            state.SkipWithError("send failed");
            break;
        }
    }
    channel.CloseRecords();
}
BENCHMARK(BM_SendKeyboardLightFrameSimulated);

}  // namespace
