// The program's choice of HID backends from the environment (VELMO_HID).
#pragma once

#include <memory>

#include "platform/hid/sim/sim_backend.h"

namespace hid::sim {

// Installs the backends VELMO_HID asks for (see hid::BackendChoiceFromText) and returns the
// simulated backend, or null when only real devices are used. The simulated backend starts with
// one echo device plugged in, so that the simulated mode shows a device before the device models
// exist.
std::shared_ptr<SimBackend> InstallBackendsFromEnvironment();

}  // namespace hid::sim
