// The stop request and its handler.
#include "platform/win/program_stop.h"

#include <mutex>
#include <utility>

namespace win {

namespace {

// Runs the stop handler at most once between resets, whether the handler or the request comes
// first. Both functions decide under the mutex, mark the stop delivered and copy the handler, then
// call the copy after unlocking, so a handler may call back in here without deadlock.
struct StopState {
    std::mutex mutex;
    ProgramStopHandler handler;
    bool requested = false;
    bool delivered = false;
};

// Never destroyed: a connection found broken while the process exits may still ask.
StopState& State() {
    static auto* state = new StopState;
    return *state;
}

}  // namespace

void SetProgramStopHandler(ProgramStopHandler handler) {
    StopState& s = State();
    ProgramStopHandler run;
    {
        std::lock_guard lock(s.mutex);
        s.handler = std::move(handler);
        if (s.requested && !s.delivered && s.handler) {
            s.delivered = true;
            run = s.handler;
        }
    }
    if (run)
        run();
}

bool RequestProgramStop() {
    StopState& s = State();
    ProgramStopHandler run;
    {
        std::lock_guard lock(s.mutex);
        // A repeated request returns false while the first still waits for a handler, and true
        // after delivery, even if the handler is still running.
        if (s.requested)
            return s.delivered;
        s.requested = true;
        if (!s.handler)
            return false;
        s.delivered = true;
        run = s.handler;
    }
    run();
    return true;
}

void ResetProgramStopForTesting() {
    StopState& s = State();
    std::lock_guard lock(s.mutex);
    s.handler = nullptr;
    s.requested = false;
    s.delivered = false;
}

}  // namespace win
