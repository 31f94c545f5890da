// A program with one window, for the foreground watch test: it maps a window that names its own
// process in _NET_WM_PID, then waits for the test to end it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, window);
    XFlush(display);
    // Served until the test ends the process.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
