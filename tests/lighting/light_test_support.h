// Shared pieces of the lighting tests: a setting builder, a manual clock fixture and a table row
// shape for frame checks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lighting/light_settings.h"
#include "lighting/light_types.h"
#include "platform/win/clock.h"

namespace lighting {

inline std::ostream& operator<<(std::ostream& os, const LedColor& c) {
    return os << "{" << int(c.red) << "," << int(c.green) << "," << int(c.blue) << " @"
              << int(c.level) << "}";
}

namespace testing {

struct Setting {
    int light = 3;
    int speed = 0;
    int direction = 0;
    int multiColor = 0;
    Rgb rgb{10, 20, 30};
    int effect = 0;

    [[nodiscard]] LightInfoRecord Record() const {
        LightInfoRecord info;
        info.byEffect = static_cast<BYTE>(effect);
        info.byBrightness = static_cast<BYTE>(light);
        info.bySpeed = static_cast<BYTE>(speed);
        info.byDirection = static_cast<BYTE>(direction);
        info.byMultiColor = static_cast<BYTE>(multiColor);
        info.byRed = rgb.r;
        info.byGreen = rgb.g;
        info.byBlue = rgb.b;
        return info;
    }
};

inline LedColor At(Rgb c, int level) {
    return Lit(c, level);
}

// One LED expected after the steps of a table row.
struct LedCheck {
    int led;
    LedColor colour;
};

// A table row: a setting, something done before (may be empty), how many steps of the effect,
// and the LEDs expected afterwards.
template <typename Effects>
struct FrameCase {
    std::string name;
    int effect;
    Setting setting;
    std::function<void(Effects&)> before;
    int steps;
    std::vector<LedCheck> expected;
};

template <typename Effects>
std::string CaseName(const ::testing::TestParamInfo<FrameCase<Effects>>& info) {
    return info.param.name;
}

class ManualClockFixture : public ::testing::Test {
  protected:
    std::shared_ptr<win::ManualClock> m_clock = std::make_shared<win::ManualClock>();
    win::ScopedClock m_scoped{m_clock};
};

}  // namespace testing
}  // namespace lighting
