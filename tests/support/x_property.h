// Reads a window property of 32-bit items as another X client sees it (window lists, process
// ids, window states), for tests that check what the window manager or a program set.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace test_support {

// The property's items; empty when the window has no such property or its items are not 32-bit.
inline std::vector<long> ReadLongProperty(::Display* dpy, ::Window w, const char* property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* values = reinterpret_cast<const long*>(data);
        out.assign(values, values + items);
    }
    if (data != nullptr)
        XFree(data);
    return out;
}

}  // namespace test_support
