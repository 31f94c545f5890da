// The main window's worker slots: the parameter block every worker receives, the thread table and
// the recheck event that joins device arrival to the update check.
#pragma once

#include <array>
#include <functional>

#include "platform/win/types.h"

namespace app {

class CMainWnd;

constexpr int kWorkerSlotCount = 20;
// How long the stop waits for one thread before it traces a time-out (and waits on).
constexpr win::DWORD kWorkerStopWaitMs = 1000;

enum WorkerSlot : int {
    kCaptureSlot = 0,
    kUpdateCheckSlot = 1,
    kMouseSyncSlot = 2,
    kReceiverSyncSlot = 3,
    kKeyboardSyncSlot = 4,
    kKeyboardLightSlot = 5,
    kMouseLightSlot = 6,
    kMousePadLightSlot = 7,
    kSynchroLightSlot = 8,
    kHubLightSlot = 9,
    kHeadsetLightSlot = 10,
    kProcessWatchSlot = 12,
};

// One per slot, owned by the main window. The stop event is manual-reset and is reset by the
// starter before the thread runs, so a stop signalled early is never lost.
struct WorkerThreadParam {
    CMainWnd* m_pMainWnd = nullptr;
    win::HANDLE m_hStopEvent = nullptr;
};

// A thread routine: runs until its slot's stop event is signalled, watching it in every wait,
// sleep and read; returns its exit code.
using WorkerRoutine = std::function<win::DWORD(WorkerThreadParam&)>;
// Slot -> routine; an empty entry gets a stop event and a parameter block but no thread.
using WorkerTable = std::array<WorkerRoutine, kWorkerSlotCount>;

// The program's thread table: capture, update check, the three listeners, the six light threads
// and the program watch.
[[nodiscard]] WorkerTable DefaultWorkerTable();

// Manual-reset; set by the device-open timers and by arrivals of page-served devices, waited on
// by the update check. Made by the first start of the workers and kept until the process ends.
extern win::HANDLE g_hRecheckEvent;

// Trace lines of the stop, one per wait outcome.
inline constexpr const char* kWorkerEndedTrace = "所有对象处于激发状态\n";
inline constexpr const char* kWorkerAbandonedTrace =
    "所有对象处于激发状态，但其中有未释放的Mutex 对象\n";
inline constexpr const char* kWorkerTimeoutTrace = "所有对象处于非激发状态，超时\n";
inline constexpr const char* kWorkerWaitFailedTrace = "错误\n";

}  // namespace app
