// The process's start-up: private fonts, COM and OLE, the single instance, the UI resources and
// control factories, the main window and the message loop, and their release in reverse order.
#pragma once

#include "platform/win/constants.h"
#include "platform/win/types.h"

namespace app {

// Window style of the main window.
constexpr win::DWORD kMainWindowStyle = win::WS_POPUP | win::WS_VISIBLE | win::WS_CLIPSIBLINGS |
                                        win::WS_CLIPCHILDREN | win::WS_CAPTION | win::WS_SYSMENU |
                                        win::WS_MINIMIZEBOX;

// Plain-file resources from the program folder's "skin" folder, its resource list "res.xml", and
// the custom control factories in registration order.
void InitResources();

// Runs the application until its main window has gone. A second copy wakes the running one with
// the instance message and returns 0 at once; 0 also after a normal run. 1 when start-up failed
// (COM refused, the main window could not be made).
int WinMain(win::HINSTANCE hInstance, win::HINSTANCE hPrevInstance, const win::WCHAR* cmdLine,
            int nCmdShow);

}  // namespace app
