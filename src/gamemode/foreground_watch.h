// The foreground-program watch: every few seconds the probe names the program in front, and the
// interface thread matches it against the game modes' linked programs. Every wait is on the stop
// event, so a stop ends the watch at once.
#pragma once

#include <functional>
#include <string>

#include "gamemode/foreground_probe.h"
#include "platform/win/types.h"

namespace gamemode {

struct WatchTiming {
    win::DWORD afterMatchMs = 3000;    // a linked program is in front
    win::DWORD afterNoMatchMs = 4000;  // any other program
    win::DWORD firstBackOffMs = 250;   // the probe could not find out: wait, doubling
    win::DWORD maxBackOffMs = 4000;
};

// Runs until `stop` is signalled; `match` runs the match on the interface thread and says
// whether a linked program is in front. Returns 0.
win::DWORD RunForegroundWatch(IForegroundProbe& probe, win::HANDLE stop,
                              const std::function<bool(const std::string&)>& match,
                              const WatchTiming& timing = {});

// A linked program path and the path of the program in front name the same program: equal
// without regard to case, as linked paths are stored.
[[nodiscard]] bool IsSameProgram(std::string_view linked, std::string_view running);

}  // namespace gamemode
