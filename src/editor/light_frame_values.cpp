// Frame values: text parsing with the edits' limits and the step objects of frame rows.
#include "editor/light_frame_values.h"

#include <algorithm>
#include <limits>

#include "editor/light_levels.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"

namespace editor {

// The parsed number is kept wide until it has been compared, so `corrected` tells whether clamping
// changed it: "1200" gives 999 and true, "0" gives 1 and true, "42" gives 42 and false.
RepeatCount ParseRepeatCount(std::u16string_view text) {
    const long long value = profile::LeadingInt(text);
    const int clamped =
        static_cast<int>(std::clamp<long long>(value, kMinRepeatCount, kMaxRepeatCount));
    return {clamped, clamped != value};
}

int ParseFrameTime(std::u16string_view text) {
    return profile::LeadingInt(text);
}

Json::Value FrameStep(const FrameControls& c) {
    Json::Value step(Json::objectValue);
    step["ActualCyle"] = 0;
    step["Cyle"] = c.loop;
    step["CyleTime"] = c.repeat;
    step["red"] = static_cast<int>((c.color >> 16) & 0xFF);
    step["green"] = static_cast<int>((c.color >> 8) & 0xFF);
    step["blue"] = static_cast<int>(c.color & 0xFF);
    step["LEDREGMode"] = c.mode;
    step["LEDDirection"] = c.direction;
    step["LEDMultiColor"] = c.multiColor;
    // The level lookups match exact resting positions: the default 29 gives speed 2 and brightness
    // 3, while a position between rests would give level 0.
    step["LEDSpeed"] = SpeedLevel(c.speedPosition);
    step["LEDBrightness"] = BrightnessLevel(c.brightnessPosition);
    step["Time"] = c.time;
    return step;
}

Json::Value DefaultFrameStep() {
    return FrameStep(FrameControls{});
}

win::DWORD StepColor(const Json::Value& step) {
    // A component that is not numeric counts as 0, and a larger number keeps its low byte only, so
    // no channel can spill into its neighbour.
    auto byte = [&](const char* key) {
        const Json::Value& v = profile::JsonMember(step, key);
        return static_cast<win::DWORD>(v.isNumeric() ? profile::JsonInt64(v) & 0xFF : 0);
    };
    return 0xFF000000u | byte("red") << 16 | byte("green") << 8 | byte("blue");
}

}  // namespace editor
