// Routines of the worker slots that belong to later subsystems (lighting, program watch). Each ends
// as soon as its slot's stop event is signalled; until its subsystem arrives it only waits for
// that.
#pragma once

#include "platform/win/types.h"

namespace app {

struct WorkerThreadParam;

// Waits for the slot's stop event without polling; returns 0.
win::DWORD WaitForWorkerStop(WorkerThreadParam& param);

win::DWORD KeyboardLightThread(WorkerThreadParam& param);
win::DWORD MouseLightThread(WorkerThreadParam& param);
win::DWORD MousePadLightThread(WorkerThreadParam& param);
win::DWORD SynchroLightThread(WorkerThreadParam& param);
win::DWORD HubLightThread(WorkerThreadParam& param);
win::DWORD HeadsetLightThread(WorkerThreadParam& param);
win::DWORD ProcessWatchThread(WorkerThreadParam& param);

}  // namespace app
