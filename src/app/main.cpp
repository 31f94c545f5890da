// Entry point of the suite: the stop signals, the display, the platform's seams (session bus,
// sleep notices, headset library stand-in, HID devices, the on-screen message box), then the
// application's start-up.
#include <cstdio>
#include <string>

#include "app/app_startup.h"
#include "platform/dui/x11/display_choice.h"
#include "platform/dui/x11/x11_connection.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/ext/headset_audio_stand_in.h"
#include "platform/ext/input_simulation_stand_in.h"
#include "platform/win/constants.h"
#include "platform/win/registered_message.h"
#include "platform/win/sleep_notice.h"
#include "platform/win/stop_signals.h"
#include "sim/device_set.h"
#include "ui/msg_wnd.h"

int main() {
    // From here on a logout, `kill` or Ctrl-C stops the program in order.
    const auto stopSignals = win::CStopSignals::Install();
    // The display first: without one the program says why and ends before starting anything.
    std::string noDisplay;
    auto display = dui::InstallDisplayForEnvironment(&noDisplay);
    if (!display) {
        std::fprintf(stderr, "velmo: %s\n", noDisplay.c_str());
        return 2;
    }
    win::ConnectBroadcastBus();
    win::ConnectSleepNotice();
    // The headset's audio library and the input-simulation libraries only exist as our
    // stand-ins on this platform.
    ext::RegisterHeadsetAudioStandIn();
    ext::RegisterInputSimulationStandIn(
        {[] { return dui::x11::OpenConnection(nullptr); }, &dui::x11::CloseConnection});
    auto simulated = sim::InstallSimulatedDevicesFromEnvironment();
    // What the program reports through the system's box is shown on screen, in this thread's
    // windows.
    ui::InstallOnScreenMessageBox();
    const int exitCode = app::WinMain(nullptr, nullptr, u"", win::SW_SHOWNORMAL);
    // The installed display lives on to the process's end; its event thread is ended and joined
    // here, with the program's windows gone, instead of being left running (or, after a lost
    // server, finished and never joined) at the exit.
    if (auto* x11 = dynamic_cast<dui::X11Display*>(display.get()))
        x11->Shutdown();
    win::DisconnectSleepNotice();
    win::DisconnectBroadcastBus();
    return exitCode;
}
