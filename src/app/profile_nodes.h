// Where the main window finds its devices in the profile document ("Device"[n]) and the first DPI
// stage in a mouse's settings record.
#pragma once

#include <cstddef>

namespace app {

inline constexpr int kKeyboardDeviceNode = 0;
inline constexpr int kMouseDeviceNode = 1;
inline constexpr int kHeadsetDeviceNode = 3;
inline constexpr std::size_t kFirstStageByte = 14;

}  // namespace app
