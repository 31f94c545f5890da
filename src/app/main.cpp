// Entry point of the suite.
#include <cstdio>

#include "device/hid_interface_list.h"
#include "platform/ext/headset_audio_stand_in.h"
#include "platform/win/registered_message.h"
#include "sim/device_set.h"

int main() {
    // The main window comes with the application shell; until then the program starts the
    // platform, reports the HID interfaces it finds (real ones, or simulated ones chosen with
    // VELMO_SIM_DEVICES / VELMO_HID) and exits.
    bool bus = win::ConnectBroadcastBus();
    std::printf("velmo: platform started (session bus %s); no main window yet\n",
                bus ? "connected" : "not available");
    // The headset's audio library only exists as our stand-in on this platform.
    ext::RegisterHeadsetAudioStandIn();
    auto simulated = sim::InstallSimulatedDevicesFromEnvironment();
    device::PrintHidInterfacePaths(stdout);
    win::DisconnectBroadcastBus();
    return 0;
}
