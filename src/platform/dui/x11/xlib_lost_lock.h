// The display lock around Xlib's handling of a lost server connection.
#pragma once

struct _XDisplay;

namespace dui::x11 {

// Called by an I/O-error exit handler that returns: Xlib released the display's own lock
// before calling the handler (it expects the process to exit there), and the Xlib call that
// met the error releases it again on its way out. Taking it back here keeps the two in step.
void RetakeDisplayLockAfterIoError(_XDisplay* display);

}  // namespace dui::x11
