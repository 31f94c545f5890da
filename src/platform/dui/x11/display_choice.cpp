// Display selection from the environment.
#include "platform/dui/x11/display_choice.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/x11/display_screen_metrics.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/dui/x11/x11_input_settings.h"

namespace dui {

namespace {

// Turns two environment variables into a display and connects it to the rest of the program.
// Creating has no effect on global state; installing builds on it and registers the display before
// the services that depend on it. A failure is passed back as null plus a text ending in this
// hint.
constexpr const char* kWaysOn =
    "; start it with `make run` (which provides an X server when there is none) or set "
    "VELMO_DISPLAY=headless to run without a window";

}  // namespace

std::shared_ptr<Display> CreateDisplayForEnvironment(std::string* failure) {
    const char* forced = std::getenv("VELMO_DISPLAY");
    // Only the exact word counts; another value is ignored and DISPLAY decides.
    if (forced != nullptr && std::strcmp(forced, "headless") == 0)
        return std::make_shared<CairoHeadlessDisplay>();
    const char* server = std::getenv("DISPLAY");
    std::string what;
    if (server == nullptr || server[0] == 0) {
        what = "no X display: DISPLAY is not set";
    } else if (auto x11 = X11Display::Open(server)) {
        return x11;
    } else {
        what = std::string("cannot open the X display \"") + server + "\"";
    }
    // Written on failure only, so the caller's string is left alone on success.
    if (failure != nullptr)
        *failure = what + kWaysOn;
    return nullptr;
}

std::shared_ptr<Display> InstallDisplayForEnvironment(std::string* failure) {
    std::shared_ptr<Display> display = CreateDisplayForEnvironment(failure);
    if (!display)
        return nullptr;
    InstallDisplay(display);
    win::InstallScreenMetrics(std::make_shared<DisplayScreenMetrics>(display));
    if (dynamic_cast<X11Display*>(display.get()) != nullptr) {
        // DISPLAY is set here, because the X display was opened from it.
        auto settings = std::make_shared<x11::X11InputSettings>(std::getenv("DISPLAY"));
        if (settings->Connected())
            win::InstallInputSettings(settings);
    }
    return display;
}

}  // namespace dui
