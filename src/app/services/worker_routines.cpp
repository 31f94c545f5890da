// The later subsystems' worker routines: each waits for its stop event.
#include "app/services/worker_routines.h"

#include "app/worker_threads.h"
#include "platform/win/constants.h"
#include "platform/win/sync.h"

namespace app {

win::DWORD WaitForWorkerStop(WorkerThreadParam& param) {
    win::WaitForSingleObject(param.m_hStopEvent, win::INFINITE);
    return 0;
}

win::DWORD KeyboardLightThread(WorkerThreadParam& param) {
    return WaitForWorkerStop(param);
}
win::DWORD MouseLightThread(WorkerThreadParam& param) {
    return WaitForWorkerStop(param);
}
win::DWORD MousePadLightThread(WorkerThreadParam& param) {
    return WaitForWorkerStop(param);
}
win::DWORD SynchroLightThread(WorkerThreadParam& param) {
    return WaitForWorkerStop(param);
}
win::DWORD HubLightThread(WorkerThreadParam& param) {
    return WaitForWorkerStop(param);
}
win::DWORD HeadsetLightThread(WorkerThreadParam& param) {
    return WaitForWorkerStop(param);
}
win::DWORD ProcessWatchThread(WorkerThreadParam& param) {
    return WaitForWorkerStop(param);
}

}  // namespace app
