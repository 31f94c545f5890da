// The guard every thread of the program runs its routine in: an exception that would leave the
// routine (and so end the process) is reported in the trace instead, and the routine counts as
// failed. A thread must never take the program down with it.
#pragma once

#include <type_traits>

#include "platform/win/constants.h"
#include "platform/win/types.h"

namespace win {

// Traces that the routine `what` ended by the exception being handled now.
void TraceEscapedException(const char* what) noexcept;

// Runs `routine`; a routine that returns an exit code ends with ERROR_UNHANDLED_EXCEPTION when an
// exception would have left it.
template <typename Routine>
auto RunThreadRoutine(const char* what, Routine&& routine) noexcept {
    using Result = std::invoke_result_t<Routine&>;
    try {
        return routine();
    } catch (...) {
        TraceEscapedException(what);
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return static_cast<Result>(ERROR_UNHANDLED_EXCEPTION);
    }
}

}  // namespace win
