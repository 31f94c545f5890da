// An in-process stand-in for the two input-simulation libraries: it exports every entry point
// under the libraries' names, performs the key and button actions through the X server's XTEST
// extension when a display can be opened, and remembers what it was asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace ext {

struct InputSimulationCall {
    std::string name;
    std::vector<int> args;
    friend bool operator==(const InputSimulationCall&, const InputSimulationCall&) = default;
};

// The calls every entry point received, oldest first (tests).
std::vector<InputSimulationCall> InputSimulationCalls();
void ClearInputSimulationCalls();

// How the stand-in reaches the X server: a connection (null when none answers) and its end.
// Without one it uses plain Xlib connections.
struct XServerAccess {
    std::function<_XDisplay*()> open;
    std::function<void(_XDisplay*)> close;
};

// Registers both libraries; false when either name is taken already.
bool RegisterInputSimulationStandIn(XServerAccess access = {});
void UnregisterInputSimulationStandIn();

}  // namespace ext
