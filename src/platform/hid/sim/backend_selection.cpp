// Backend selection for the program.
#include "platform/hid/sim/backend_selection.h"

#include <cstdlib>

#include "platform/hid/hidraw/hidraw_backend.h"
#include "platform/hid/sim/echo_device.h"

namespace hid::sim {

// Builds the backend list from VELMO_HID: hidraw unless the choice is simulated, the simulated
// backend unless it is hidraw, and otherwise both, hidraw first. The echo device is plugged before
// installation, and the returned pointer shares ownership with the list.
std::shared_ptr<SimBackend> InstallBackendsFromEnvironment() {
    const BackendChoice choice = BackendChoiceFromText(std::getenv("VELMO_HID"));
    BackendList backends;
    if (choice != BackendChoice::kSimulated)
        backends.push_back(std::make_shared<hidraw::HidrawBackend>());
    std::shared_ptr<SimBackend> simulated;
    if (choice != BackendChoice::kHidraw) {
        simulated = std::make_shared<SimBackend>();
        simulated->Plug(std::make_shared<EchoDevice>());
        backends.push_back(simulated);
    }
    InstallBackends(std::move(backends));
    return simulated;
}

}  // namespace hid::sim
