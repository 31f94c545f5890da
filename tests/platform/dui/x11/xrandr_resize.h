// Changes an X server's screen size the way a display settings tool does: a mode of the new
// size is made and given to the first output, its CRTC switches to it, then the screen takes the
// new size. Xvfb allows sizes up to the one it started with.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>
#include <string>

namespace dui::testing {

inline int IgnoreXError(::Display*, XErrorEvent*) {
    return 0;
}

// The root window's size as the server has it now.
inline bool RootSize(::Display* dpy, int& width, int& height) {
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(dpy, DefaultRootWindow(dpy), &root, &x, &y, &w, &h, &border, &depth) == 0)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// True when the server took the new size. A refused request is not fatal to the test program.
inline bool ResizeScreen(::Display* dpy, int width, int height) {
    const ::Window root = DefaultRootWindow(dpy);
    auto* previous = XSetErrorHandler(&IgnoreXError);
    XRRScreenResources* res = XRRGetScreenResources(dpy, root);
    if (res == nullptr) {
        XSetErrorHandler(previous);
        return false;
    }
    if (res->noutput > 0 && res->ncrtc > 0) {
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        XRRModeInfo mode;
        std::memset(&mode, 0, sizeof mode);
        mode.width = static_cast<unsigned>(width);
        mode.height = static_cast<unsigned>(height);
        mode.hTotal = static_cast<unsigned>(width);
        mode.vTotal = static_cast<unsigned>(height);
        mode.dotClock = static_cast<unsigned long>(width) * static_cast<unsigned long>(height) * 60;
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned>(name.size());
        const RRMode id = XRRCreateMode(dpy, root, &mode);
        XRRAddOutputMode(dpy, res->outputs[0], id);
        const int mmWidth = width * 254 / 960;  // 96 DPI
        const int mmHeight = height * 254 / 960;
        if (XRRSetCrtcConfig(dpy, res, res->crtcs[0], CurrentTime, 0, 0, id, RR_Rotate_0,
                             res->outputs, 1) == RRSetConfigSuccess) {
            XRRSetScreenSize(dpy, root, width, height, mmWidth, mmHeight);
        }
    }
    XRRFreeScreenResources(res);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    int w = 0, h = 0;
    return RootSize(dpy, w, h) && w == width && h == height;
}

}  // namespace dui::testing
