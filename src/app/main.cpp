// Entry point of the suite.
#include <cstdio>

#include "platform/win/registered_message.h"

int main() {
    // The single-instance broadcast and the main window come with the application shell; until
    // then the program only proves that the platform starts and stops cleanly.
    bool bus = win::ConnectBroadcastBus();
    std::printf("velmo: platform started (session bus %s); no main window yet\n",
                bus ? "connected" : "not available");
    win::DisconnectBroadcastBus();
    return 0;
}
