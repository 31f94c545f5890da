// The main window's hook object is the device settings window's kind: its end removes whatever
// capture is still running.
#pragma once

#include "editor/device_hook.h"

namespace app {

using editor::CDeviceHook;

}  // namespace app
