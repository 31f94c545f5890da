// Cost of a simulated device answering one command report (checks, model, reply).
#include <benchmark/benchmark.h>

#include <memory>
#include <span>

#include "sim/command_interface.h"
#include "sim/device_model.h"

namespace {

void BM_ModelAnswersSettingsRead(benchmark::State& state) {
    sim::CommandInterface device(
        std::make_shared<sim::DeviceModel>(*sim::FindModelTraits("mouse")));
    std::size_t replies = 0;
    // The callback only counts the replies; their content is not looked at.
    device.Connect([&](std::span<const sim::Byte>, unsigned) { ++replies; }, nullptr, nullptr);
    sim::CommandReport request{};
    request[0] = 4;
    request[3] = 0x05;  // read settings
    request[4] = 56;
    // Summed while bytes 1 and 2 are still zero, then stored there low byte first: 0x0141 would
    // become 0x41, 0x01. Any change to the request has to come before this line.
    const sim::Word sum = sim::SumOfFrame(request);
    request[1] = static_cast<sim::Byte>(sum & 0xFF);
    request[2] = static_cast<sim::Byte>(sum >> 8);
    for (auto _ : state) {
        device.HandleOutputReport(request.data(), request.size());
        device.ClearRequests();
    }
    benchmark::DoNotOptimize(replies);
}
BENCHMARK(BM_ModelAnswersSettingsRead);

}  // namespace
