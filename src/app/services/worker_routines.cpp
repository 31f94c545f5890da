// The later subsystems' worker routines (each waits for its stop event) and the light threads.
#include "app/services/worker_routines.h"

#include "app/main_wnd.h"
#include "app/worker_threads.h"
#include "platform/win/constants.h"
#include "platform/win/sync.h"

namespace app {

// Connects worker threads to the main window's loops. The light threads differ only in the slot
// number they pass through RunMainWindowLightThread, while the process watch calls the window
// directly. With no main window they wait here for their stop event, so the thread lasts until it
// is told to stop. Parameters are used by reference for the whole run and must outlive it.
win::DWORD WaitForWorkerStop(WorkerThreadParam& param) {
    win::WaitForSingleObject(param.m_hStopEvent, win::INFINITE);
    return 0;
}

// The main window's light threads run the window's light engine.
win::DWORD RunMainWindowLightThread(WorkerThreadParam& param, int slot) {
    if (param.m_pMainWnd == nullptr)
        return WaitForWorkerStop(param);
    // The window gets the slot's own stop event, so each light thread can be stopped separately.
    return param.m_pMainWnd->RunLightThread(slot, param.m_hStopEvent);
}

win::DWORD KeyboardLightThread(WorkerThreadParam& param) {
    return RunMainWindowLightThread(param, kKeyboardLightSlot);
}
win::DWORD MouseLightThread(WorkerThreadParam& param) {
    return RunMainWindowLightThread(param, kMouseLightSlot);
}
win::DWORD MousePadLightThread(WorkerThreadParam& param) {
    return RunMainWindowLightThread(param, kMousePadLightSlot);
}
win::DWORD SynchroLightThread(WorkerThreadParam& param) {
    return RunMainWindowLightThread(param, kSynchroLightSlot);
}
win::DWORD HubLightThread(WorkerThreadParam& param) {
    return RunMainWindowLightThread(param, kHubLightSlot);
}
win::DWORD HeadsetLightThread(WorkerThreadParam& param) {
    return RunMainWindowLightThread(param, kHeadsetLightSlot);
}
win::DWORD ProcessWatchThread(WorkerThreadParam& param) {
    // Same fallback as the light threads: without a window the thread idles until its stop event.
    if (param.m_pMainWnd == nullptr)
        return WaitForWorkerStop(param);
    return param.m_pMainWnd->RunProcessWatch(param.m_hStopEvent);
}

}  // namespace app
