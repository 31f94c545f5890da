// The program's X connections on a real X server (Xvfb): a request the server refuses costs that
// request only, not the process. Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include "platform/dui/x11/x11_connection.h"
#include "support/xvfb_server.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace dui {
namespace {

// A window that has gone by the time the server reads a request for it, as when a window is
// destroyed while the event thread still answers for it: Xlib's default handler would exit(1).
TEST(X11Connection, ARefusedRequestLeavesTheProcessAndTheConnectionWorking) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    ::Display* display = x11::OpenConnection(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const ::Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    const long pid = 1;
    XChangeProperty(display, gone, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSync(display, False);
    // The connection still answers.
    int count = 0;
    char** extensions = XListExtensions(display, &count);
    EXPECT_NE(extensions, nullptr);
    XFreeExtensionList(extensions);
    x11::CloseConnection(display);
}

}  // namespace
}  // namespace dui
