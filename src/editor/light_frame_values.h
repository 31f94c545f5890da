// The values of one animation frame as the frame editor reads them from its controls, and the
// step object a frame row keeps.
#pragma once

#include <json/value.h>

#include <string_view>

#include "platform/win/types.h"

namespace editor {

constexpr int kMinRepeatCount = 1;
constexpr int kMaxRepeatCount = 999;
// A frame lasts at least a millisecond: the players compare elapsed time with it.
constexpr int kMinFrameTime = 1;
constexpr win::DWORD kDefaultFrameColor = 0xFF0099FF;

// A repeat edit's text: an optional sign then digits, clamped into 1..999 (no digits gives 1).
// `corrected` is true when the edit has to show the clamped value instead of its text.
struct RepeatCount {
    int value = kMinRepeatCount;
    bool corrected = false;
};
RepeatCount ParseRepeatCount(std::u16string_view text);

// A time edit's text: an optional sign then digits (no digits gives 0), saturated to 32 bits.
int ParseFrameTime(std::u16string_view text);
[[nodiscard]] constexpr bool IsValidFrameTime(int time) {
    return time >= kMinFrameTime;
}

// The controls' values for one frame.
struct FrameControls {
    int mode = 0;  // "LEDREGMode"
    win::DWORD color = kDefaultFrameColor;
    bool multiColor = true;
    bool direction = true;
    int brightnessPosition = 29;
    int speedPosition = 29;
    int time = 5000;
    int loop = 0;  // "Cyle"
    int repeat = 1;
};

// The step object of the frame, every key the players read, with "ActualCyle" 0.
Json::Value FrameStep(const FrameControls& controls);
// The default frame: mode 0, colour 0/153/255, multicolour, direction true, brightness 3,
// speed 2, 5000 ms, loop 0, once.
Json::Value DefaultFrameStep();
// The colour of a step as ARGB with alpha 0xFF.
win::DWORD StepColor(const Json::Value& step);

}  // namespace editor
