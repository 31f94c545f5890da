// Threads behind handles.
#include "platform/win/thread.h"

#include <unistd.h>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/kernel.h"
#include "platform/win/last_error.h"
#include "platform/win/queue_state.h"
#include "platform/win/thread_routine.h"
#include "platform/win/trace.h"

namespace win {

namespace {

// Runs callables on detached threads and represents each by a shared object that a handle refers
// to. The new thread publishes its id, runs its routine behind an exception guard, ends its
// message queue and then marks the object finished, which is what waiters on the handle see.
// Termination marks the same object finished early while the thread runs on. The finished state
// and exit code are guarded by the kernel mutex; the id is atomic and read without it.
class ThreadObject final : public KernelObject {
  public:
    bool IsWaitable() const override { return true; }
    bool IsSignalledLocked(DWORD) const override { return m_finished; }

    // The first exit code wins. If a thread was terminated with 5 and its routine later returns 0,
    // the code stays 5 and waiters are not notified again.
    void FinishLocked(DWORD exitCode) {
        if (m_finished)
            return;
        m_finished = true;
        m_exitCode = exitCode;
        NotifyLocked();
    }
    // A thread that has already finished is not marked abandoned, so its real exit code and a
    // false flag remain.
    void AbandonLocked(DWORD exitCode) {
        if (m_finished)
            return;
        m_abandoned = true;
        FinishLocked(exitCode);
    }
    DWORD ExitCodeLocked() const { return m_finished ? m_exitCode : STILL_ACTIVE; }
    bool AbandonedLocked() const { return m_abandoned; }

    std::atomic<DWORD> threadId{0};

  private:
    bool m_finished = false;
    bool m_abandoned = false;
    DWORD m_exitCode = STILL_ACTIVE;
};

// Starts at 1 because 0 is taken: GetThreadId returns it for failure, and a mutex uses it for "no
// owner".
std::atomic<DWORD> g_nextThreadId{1};

}  // namespace

void TraceEscapedException(const char* what) noexcept {
    try {
        // Rethrows the exception being handled to learn its type. Call this only from inside a
        // catch block; with no current exception the bare throw ends the program.
        throw;
    } catch (const std::exception& error) {
        Trace("%s ended by an exception: %s", what, error.what());
    } catch (...) {
        Trace("%s ended by an exception", what);
    }
}

DWORD GetCurrentThreadId() {
    // A thread gets its number on its first call and keeps it. These are the program's own
    // numbers, not the kernel's thread ids.
    thread_local DWORD id = g_nextThreadId.fetch_add(1);
    return id;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

HANDLE CreateThread(std::function<DWORD()> body, DWORD* threadId) {
    auto object = std::make_shared<ThreadObject>();
    HANDLE handle = RegisterHandle(object);
    std::atomic<bool> started{false};
    // The thread owns a reference to its object, so an abandoned thread finishing late touches
    // nothing freed; it is never joined, its handle is the join.
    std::thread([object, body = std::move(body), &started]() mutable {
        object->threadId.store(GetCurrentThreadId());
        started.store(true);
        started.notify_one();
        const DWORD code = RunThreadRoutine("thread routine", body);
        // Done before the object is marked finished, so whoever waits for the thread finds its
        // queue already ended.
        detail::EndThreadQueue();
        std::lock_guard lock(detail::KernelMutex());
        object->FinishLocked(code);
    }).detach();
    // Blocks until the new thread has stored its id, so neither threadId nor GetThreadId gives 0
    // for a handle returned from here.
    started.wait(false);
    if (threadId != nullptr)
        *threadId = object->threadId.load();
    return handle;
}

HANDLE CreateThread(SECURITY_ATTRIBUTES*, std::size_t, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD, DWORD* threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The attributes, stack size and flags are not read; the routine starts at once.
    return CreateThread([start, parameter] { return start(parameter); }, threadId);
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    auto object = LookupHandleAs<ThreadObject>(thread);
    if (!object || exitCode == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(detail::KernelMutex());
    *exitCode = object->ExitCodeLocked();
    return TRUE;
}

BOOL TerminateThread(HANDLE thread, DWORD exitCode) {
    auto object = LookupHandleAs<ThreadObject>(thread);
    if (!object)
        return FALSE;
    std::lock_guard lock(detail::KernelMutex());
    // Waiters are released and the exit code is readable from now on, though the routine may still
    // be using its data.
    object->AbandonLocked(exitCode);
    return TRUE;
}

bool WasThreadAbandoned(HANDLE thread) {
    auto object = LookupHandleAs<ThreadObject>(thread);
    if (!object)
        return false;
    std::lock_guard lock(detail::KernelMutex());
    return object->AbandonedLocked();
}

DWORD GetThreadId(HANDLE thread) {
    auto object = LookupHandleAs<ThreadObject>(thread);
    return object ? object->threadId.load() : 0;
}

}  // namespace win
