// Cost of building one command report (framing and checksum), of a whole device information read
// and of one keyboard light frame through the simulated HID backend.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "device/hid_report_channel.h"
#include "device/hid_report_protocol.h"
#include "device/light_frame_exchange.h"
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

// A simulated device of one model, plugged into a backend of its own, with a wired channel open
// on its command collection.
struct SimulatedChannel {
    explicit SimulatedChannel(std::string_view model)
        : backend(std::make_shared<hid::sim::SimBackend>()),
          installed{hid::BackendList{backend}},
          set(sim::DeviceSet::FromList(model)) {
        set.PlugInto(backend);
        open = channel.OpenRecord(
            device::CHidReportChannel::Record::kCable,
            backend->PathsOf(*set.Device(model))[sim::ModelDevice::kCommandCollection],
            device::CHidReportChannel::kWiredLinkMode);
    }
    ~SimulatedChannel() { channel.CloseRecords(); }

    std::shared_ptr<hid::sim::SimBackend> backend;
    hid::ScopedBackends installed;
    sim::DeviceSet set;
    device::CHidReportChannel channel;
    bool open = false;
};

// Wired mode: one request of 37 bytes and its reply, through the whole stack.
void BM_ReadDeviceInfoSimulated(benchmark::State& state) {
    SimulatedChannel mouse("mouse");
    if (!mouse.open) {
        state.SkipWithError("the simulated mouse did not open");
        return;
    }
    device::DeviceInfoRecord info;
    for (auto _ : state) {
        if (mouse.channel.ReadDeviceInfo(info) != device::kResultOk) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(BM_ReadDeviceInfoSimulated);

// One keyboard frame (396 bytes, 8 chunk exchanges) as a light frame sender sends it every light
// tick: the whole per-frame path, the simulated device's work included.
void BM_SendKeyboardLightFrameSimulated(benchmark::State& state) {
    SimulatedChannel keyboard("keyboard");
    if (!keyboard.open) {
        state.SkipWithError("the simulated keyboard did not open");
        return;
    }
    std::vector<device::BYTE> frame(396);
    device::LightFrameExchange exchange(keyboard.channel);
    for (auto _ : state) {
        ++frame[0];
        // The simulated device answers inside each transfer: the frame is done in one step.
        if (exchange.Begin(frame.data(), static_cast<device::WORD>(frame.size())) !=
                device::LightFrameExchange::Step::kDone ||
            exchange.Result() != device::kResultOk) {
            state.SkipWithError("send failed");
            break;
        }
    }
}
BENCHMARK(BM_SendKeyboardLightFrameSimulated);

}  // namespace
