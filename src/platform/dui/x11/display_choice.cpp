// Display selection from the environment.
#include "platform/dui/x11/display_choice.h"

#include <cstdlib>
#include <cstring>

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/x11/display_screen_metrics.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/dui/x11/x11_input_settings.h"

namespace dui {

std::shared_ptr<Display> CreateDisplayForEnvironment() {
    const char* forced = std::getenv("VELMO_DISPLAY");
    const bool headless = forced != nullptr && std::strcmp(forced, "headless") == 0;
    const char* server = std::getenv("DISPLAY");
    if (!headless && server != nullptr && server[0] != 0) {
        if (auto x11 = X11Display::Open(server))
            return x11;
    }
    return std::make_shared<CairoHeadlessDisplay>();
}

std::shared_ptr<Display> InstallDisplayForEnvironment() {
    std::shared_ptr<Display> display = CreateDisplayForEnvironment();
    InstallDisplay(display);
    win::InstallScreenMetrics(std::make_shared<DisplayScreenMetrics>(display));
    if (dynamic_cast<X11Display*>(display.get()) != nullptr) {
        auto settings = std::make_shared<x11::X11InputSettings>(std::getenv("DISPLAY"));
        if (settings->Connected())
            win::InstallInputSettings(settings);
    }
    return display;
}

}  // namespace dui
