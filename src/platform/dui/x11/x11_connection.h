// Every connection the program opens to the X server. Xlib's answer to a broken connection is
// exit(1) on whatever thread noticed it, with the rest of the program still running; here the
// Xlib call that met the break fails instead, the first break in the process is told in one line
// on standard error, and the program's orderly stop is asked for (program_stop.h). A request the
// server refuses is traced and costs nothing more, instead of Xlib's exit(1).
#pragma once

#include <functional>

struct _XDisplay;

namespace dui::x11 {

// Opens a connection (null name: $DISPLAY); null when no server answers. When it breaks,
// `onLost` runs once instead of the stop request, on the thread whose Xlib call met the break
// and inside that call: it must not call Xlib.
_XDisplay* OpenConnection(const char* name, std::function<void()> onLost = {});
// Closes a connection OpenConnection made; also after a break.
void CloseConnection(_XDisplay* display);

}  // namespace dui::x11
