// Threads with handles, exit codes and waits. Linux has no safe way to end another thread, so
// TerminateThread only abandons it: the handle is signalled at once and the thread runs on, holding
// its own resources, until it returns. Every long-running thread therefore watches a stop event.
#pragma once

#include <functional>

#include "platform/win/types.h"

namespace win {

struct SECURITY_ATTRIBUTES;

HANDLE CreateThread(SECURITY_ATTRIBUTES* attributes, std::size_t stackSize,
                    LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags, DWORD* threadId);
// Our own code may start a thread from a callable.
HANDLE CreateThread(std::function<DWORD()> body, DWORD* threadId = nullptr);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
// True after TerminateThread gave up on the thread (tests check that nothing was ever forced).
bool WasThreadAbandoned(HANDLE thread);
DWORD GetThreadId(HANDLE thread);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

}  // namespace win
