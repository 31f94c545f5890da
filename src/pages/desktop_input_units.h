// The desktop's input values as profiles keep them ("MouseSpeed" 1..20, "WheelScorlllinse" lines
// per notch, "DoubleClickTime" in milliseconds) and the positions 0..maximum of the built-in
// mouse tab's sliders that show them. Each value has its one conversion each way here; the device
// pages' sliders are laid out in the desktop's own units and need none.
#pragma once

namespace pages {

constexpr int kMinPointerSpeed = 1;
constexpr int kMaxPointerSpeed = 20;
// The desktop's longest double-click time.
constexpr int kLongestDoubleClickMs = 5000;
// Each double-click position is this many milliseconds from the next.
constexpr int kDoubleClickStepMs = 100;

// 2 x position + 2, within the desktop's 1..20.
[[nodiscard]] int PointerSpeedAt(int position);
// The position whose speed is nearest (an odd speed goes up), within 0..maximum.
[[nodiscard]] int PointerSpeedPosition(int speed, int maximum);

// Position + 1 lines.
[[nodiscard]] int WheelLinesAt(int position);
[[nodiscard]] int WheelLinesPosition(int lines, int maximum);

// (maximum - position + 1) x 100 ms: the right end is the quickest double-click, 100 ms.
[[nodiscard]] int DoubleClickTimeAt(int position, int maximum);
// The position whose time is nearest, within 0..maximum.
[[nodiscard]] int DoubleClickTimePosition(int ms, int maximum);

}  // namespace pages
