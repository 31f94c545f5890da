// The program's one orderly stop when something outside its windows ends it: a signal, a broken
// connection to the display. The application installs what the stop does (its main window
// closes, as the tray menu's Exit closes it); a request made before that waits for it.
#pragma once

#include <functional>

namespace win {

using ProgramStopHandler = std::function<void()>;

// Installs the stop (an empty one: none). When a request came while none was installed, the new
// one runs at once, on the calling thread.
void SetProgramStopHandler(ProgramStopHandler handler);

// Asks for the stop; any thread. The first request runs the installed handler on the calling
// thread, later ones do nothing. True once a handler took a request (this one or an earlier).
bool RequestProgramStop();

// Tests: forgets the requests and the handler.
void ResetProgramStopForTesting();

}  // namespace win
