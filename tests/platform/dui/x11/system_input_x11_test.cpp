// A profile's key repeat reaches a real X server through the session input settings.
#include <gtest/gtest.h>

#include "platform/dui/x11/x11_input_settings.h"
#include "platform/win/input_settings.h"
#include "platform/win/system_input_changes.h"
#include "support/xvfb_server.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace dui {
namespace {

TEST(SystemInputX11, RepeatDelayAndSpeedReachTheServer) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto settings = std::make_shared<x11::X11InputSettings>(server.Name().c_str());
    ASSERT_TRUE(settings->Connected());
    const std::shared_ptr<win::SystemInputSettings> previous = win::InstallInputSettings(settings);
    ::Display* probe = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(probe, nullptr);

    EXPECT_TRUE(win::SetSystemKeyboardSpeed(31));
    EXPECT_TRUE(win::SetSystemKeyboardDelay(2));
    unsigned delay = 0;
    unsigned interval = 0;
    ASSERT_TRUE(XkbGetAutoRepeatRate(probe, XkbUseCoreKbd, &delay, &interval));
    EXPECT_EQ(delay, 750u);
    EXPECT_EQ(interval, x11::KeyboardRepeatIntervalMs(31));

    EXPECT_TRUE(win::SetSystemKeyboardDelay(9));  // beyond the last index: 1 s
    ASSERT_TRUE(XkbGetAutoRepeatRate(probe, XkbUseCoreKbd, &delay, &interval));
    EXPECT_EQ(delay, 1000u);

    XCloseDisplay(probe);
    win::InstallInputSettings(previous);
}

}  // namespace
}  // namespace dui
