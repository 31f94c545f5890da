// The foreground-program watch loop.
#include "gamemode/foreground_watch.h"

#include <algorithm>

#include "platform/win/constants.h"
#include "platform/win/no_case.h"
#include "platform/win/sync.h"
#include "platform/win/trace.h"

namespace gamemode {

// Polls the probe until the stop event ends the wait, sleeping between polls on that same event.
// The first wait is zero, so the first probe follows at once. Failed probes wait 250, 500, 1000,
// 2000 and then 4000 ms by default, and one success resets that.
win::DWORD RunForegroundWatch(IForegroundProbe& probe, win::HANDLE stop,
                              const std::function<bool(const std::string&)>& match,
                              const WatchTiming& timing) {
    win::DWORD wait = 0;
    win::DWORD backOff = timing.firstBackOffMs;
    for (;;) {
        if (win::WaitForSingleObject(stop, wait) != win::WAIT_TIMEOUT) {
            win::Trace("%s", "进程侦测线程退出");
            return 0;
        }
        const std::optional<std::string> path = probe.ActiveExecutable();
        if (!path) {
            wait = backOff;
            backOff = std::min(backOff * 2, timing.maxBackOffMs);
            continue;
        }
        backOff = timing.firstBackOffMs;
        wait = match(*path) ? timing.afterMatchMs : timing.afterNoMatchMs;
    }
}

// An empty linked path matches nothing, not even an empty running path.
bool IsSameProgram(std::string_view linked, std::string_view running) {
    return !linked.empty() && win::EqualsNoCase(linked, running);
}

}  // namespace gamemode
