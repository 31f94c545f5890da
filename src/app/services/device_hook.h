// CDeviceHook: the keyboard and mouse hook object of the main window. The hooks come with the
// device settings window; until then the object holds nothing.
#pragma once

namespace app {

class CDeviceHook {
  public:
    CDeviceHook() = default;
    ~CDeviceHook() = default;
    CDeviceHook(const CDeviceHook&) = delete;
    CDeviceHook& operator=(const CDeviceHook&) = delete;
};

}  // namespace app
