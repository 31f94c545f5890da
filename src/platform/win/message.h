// Messages between windows and threads: per-thread queues with a sent-message inbox that is
// served first, a posted FIFO, window timers and the quit flag.
//
// SendMessage to a window of the calling thread calls its procedure directly; to another thread's
// window it blocks until that thread has handled it, serving messages sent to the caller meanwhile.
// Every wait of a thread that owns windows must serve sent messages too: use GetMessage,
// MsgWaitForMultipleObjects or WaitServingSentMessages there, never a plain wait.
#pragma once

#include "platform/win/types.h"

namespace win {

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Returns FALSE for WM_QUIT, -1 on error, TRUE otherwise.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Makes sure the calling thread has a message queue (GetMessage and PeekMessage do so too).
void EnsureMessageQueue();

// Returns WAIT_OBJECT_0 + i for a signalled handle, WAIT_OBJECT_0 + count when input of the kinds
// in `wakeMask` (QS_SENDMESSAGE, QS_POSTMESSAGE, QS_TIMER, QS_ALLINPUT) is waiting, WAIT_TIMEOUT.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask);
// Waits for one of the handles while serving messages sent to this thread; returns WAIT_OBJECT_0 +
// i, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitServingSentMessages(DWORD count, const HANDLE* handles, DWORD milliseconds);

// Serves what is waiting now for the calling thread (sent, posted and due timers) without
// blocking; returns how many messages were handled. Stops at WM_QUIT, which stays queued.
int ProcessPendingMessages();

// Window timers: ticks arrive as WM_TIMER on the window's thread (also inside nested loops), at
// most one pending per id; re-arming an id replaces it; periods below USER_TIMER_MINIMUM are raised
// to it. May be called from any thread. A null hwnd makes a thread timer on the calling thread.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace win
