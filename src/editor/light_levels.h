// The lighting page's sliders hold positions, profiles and frames hold levels: brightness levels
// 0..3 stand at 7, 14, 22, 29 and speed levels 0..2 at 9, 19, 29.
#pragma once

namespace editor {

constexpr int BrightnessPosition(int level) {
    return level == 1 ? 14 : level == 2 ? 22 : level == 3 ? 29 : 7;
}
constexpr int SpeedPosition(int level) {
    return level == 1 ? 19 : level == 2 ? 29 : 9;
}
constexpr int BrightnessLevel(int position) {
    return position == 14 ? 1 : position == 22 ? 2 : position == 29 ? 3 : 0;
}
constexpr int SpeedLevel(int position) {
    return position == 19 ? 1 : position == 29 ? 2 : 0;
}
// Where a moved slider comes to rest; positions above 29 stay.
constexpr int SnapBrightness(int position) {
    return position <= 7    ? 7
           : position <= 14 ? 14
           : position <= 22 ? 22
           : position <= 29 ? 29
                            : position;
}
constexpr int SnapSpeed(int position) {
    return position <= 9 ? 9 : position <= 19 ? 19 : position <= 29 ? 29 : position;
}

}  // namespace editor
