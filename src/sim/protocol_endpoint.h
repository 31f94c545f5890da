// What answers a command report: a device's firmware, or a receiver passing it on to its mouse.
#pragma once

#include <vector>

#include "sim/sim_report.h"

namespace sim {

// The reply to one request and the events the request set off (calibration results).
struct ServeResult {
    CommandReport reply{};
    std::vector<Word> events;
};

class ProtocolEndpoint {
  public:
    virtual ~ProtocolEndpoint() = default;
    // Handles one well-formed request (report id 4, checksum already checked by the caller).
    virtual ServeResult Serve(const CommandReport& request) = 0;
};

}  // namespace sim
