// Xlib's internal lock macros, kept out of the files that use the public headers only.
#include "platform/dui/x11/xlib_lost_lock.h"

#include <X11/Xlibint.h>

namespace dui::x11 {

void RetakeDisplayLockAfterIoError(_XDisplay* display) {
    LockDisplay(display);
}

}  // namespace dui::x11
