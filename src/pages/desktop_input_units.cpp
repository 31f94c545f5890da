// Slider positions of the built-in mouse tab and the desktop's input values.
#include "pages/desktop_input_units.h"

#include <algorithm>

namespace pages {

namespace {

int Position(int position, int maximum) {
    return std::clamp(position, 0, std::max(maximum, 0));
}

}  // namespace

int PointerSpeedAt(int position) {
    return std::clamp(2 * position + 2, kMinPointerSpeed, kMaxPointerSpeed);
}

int PointerSpeedPosition(int speed, int maximum) {
    return Position((std::clamp(speed, kMinPointerSpeed, kMaxPointerSpeed) - 1) / 2, maximum);
}

int WheelLinesAt(int position) {
    return position + 1;
}

int WheelLinesPosition(int lines, int maximum) {
    return Position(lines - 1, maximum);
}

int DoubleClickTimeAt(int position, int maximum) {
    return (maximum - Position(position, maximum) + 1) * kDoubleClickStepMs;
}

int DoubleClickTimePosition(int ms, int maximum) {
    // Far beyond any slider's slowest time; keeps the rounding clear of overflow.
    constexpr int kLongest = 1'000'000;
    const int steps = (std::clamp(ms, 0, kLongest) + kDoubleClickStepMs / 2) / kDoubleClickStepMs;
    return Position(maximum + 1 - steps, maximum);
}

}  // namespace pages
