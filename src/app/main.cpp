// Entry point of the suite.
#include <cstdio>

#include "device/hid_interface_list.h"
#include "platform/hid/sim/backend_selection.h"
#include "platform/win/registered_message.h"

int main() {
    // The main window comes with the application shell; until then the program starts the
    // platform, reports the HID interfaces it finds (real ones, or simulated with VELMO_HID=sim)
    // and exits.
    bool bus = win::ConnectBroadcastBus();
    std::printf("velmo: platform started (session bus %s); no main window yet\n",
                bus ? "connected" : "not available");
    auto simulated = hid::sim::InstallBackendsFromEnvironment();
    device::PrintHidInterfacePaths(stdout);
    win::DisconnectBroadcastBus();
    return 0;
}
