// Request building and a recording report sink for tests of the simulated devices.
#pragma once

#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "sim/command_interface.h"
#include "sim/sim_report.h"

namespace sim::testing {

// A request as a host builds it: zero-filled, chunk fields, payload, checksum last.
inline CommandReport Request(Byte command, Byte length = 0, Word offset = 0,
                             const std::vector<Byte>& payload = {}) {
    CommandReport r{};
    r[0] = kCommandReportId;
    r[3] = command;
    r[4] = length;
    r[5] = static_cast<Byte>(offset & 0xFF);
    r[6] = static_cast<Byte>(offset >> 8);
    if (!payload.empty())
        std::memcpy(&r[kPayloadOffset], payload.data(), std::min(payload.size(), kMaxPayload));
    if (command != 0x19) {
        Word sum = SumOfFrame(r);
        r[1] = static_cast<Byte>(sum & 0xFF);
        r[2] = static_cast<Byte>(sum >> 8);
    }
    return r;
}

// Records what a CommandInterface queues on its two collections.
class Recorder {
  public:
    struct Report {
        std::vector<Byte> bytes;
        unsigned delayMs;
    };

    void Attach(CommandInterface& device) {
        device.Connect([this](std::span<const Byte> r, unsigned d) { Add(commands, r, d); },
                       [this](std::span<const Byte> r, unsigned d) { Add(events, r, d); },
                       [this] {
                           std::lock_guard lock(mutex);
                           ++unplugs;
                       });
    }

    WriteOutcome Send(CommandInterface& device, const CommandReport& request) {
        return device.HandleOutputReport(request.data(), request.size());
    }

    std::mutex mutex;
    std::vector<Report> commands;
    std::vector<Report> events;
    int unplugs = 0;

  private:
    void Add(std::vector<Report>& list, std::span<const Byte> r, unsigned d) {
        std::lock_guard lock(mutex);
        list.push_back({{r.begin(), r.end()}, d});
    }
};

}  // namespace sim::testing
