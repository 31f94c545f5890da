// A command-sized exchange through HidChannel records on the simulated backend: one write and
// the read of its echo, each with the wired time-out.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "device/hid_channel.h"
#include "platform/hid/sim/echo_device.h"
#include "platform/hid/sim/sim_backend.h"

namespace {

// Times one write and one read through an open HidChannel record whose simulated device echoes
// what it receives. The record is initialised before it is opened and destroyed after the loop. A
// failed transfer or an echo that does not match stops the run with an error, so only complete
// exchanges are timed.
void BM_HidChannelWriteReadRoundTrip(benchmark::State& state) {
    auto backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    auto echo = std::make_shared<hid::sim::EchoDevice>();
    backend->Plug(echo);
    auto record = std::make_unique<device::HidChannel>();
    device::HidChannelInit(record.get());
    if (!device::HidChannelOpen(record.get(), backend->PathsOf(*echo).at(0).c_str(), win::TRUE,
                                win::TRUE, win::TRUE, win::FALSE)) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<win::BYTE> frame(64, 0);
    frame[0] = 4;
    for (auto _ : state) {
        // Changes the frame on each pass, wrapping from 255 to 0, so an echo left over from the
        // previous pass cannot match.
        ++frame[1];
        win::DWORD n = 0;
        if (!device::HidChannelWrite(record.get(), frame.data(), 64, &n, 1000) ||
            !device::HidChannelRead(record.get(), record->Input.ReportBuffer, 64, &n, 1000) ||
            record->Input.ReportBuffer[1] != frame[1]) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    device::HidChannelDestroy(record.get());
}
BENCHMARK(BM_HidChannelWriteReadRoundTrip)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
