// IForegroundProbe: which program owns the window the user works in, as its executable's path.
// "Could not find out" (no display, no active window, a process of another user, a deleted
// executable) is nullopt, never an empty path, so the watch skips the cycle instead of matching.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace gamemode {

class IForegroundProbe {
  public:
    virtual ~IForegroundProbe() = default;
    // Called from the watch thread only.
    virtual std::optional<std::string> ActiveExecutable() = 0;
};

// Without an X display: never finds anything, so the watch never switches nor reverts.
class CNoForegroundProbe final : public IForegroundProbe {
  public:
    std::optional<std::string> ActiveExecutable() override { return std::nullopt; }
};

// The X11 probe when a display opens, else the one that finds nothing.
std::unique_ptr<IForegroundProbe> MakeForegroundProbe();

// The executable of process `pid` from /proc; nullopt when it cannot be read or is gone.
std::optional<std::string> ExecutableOfProcess(long pid);

}  // namespace gamemode
