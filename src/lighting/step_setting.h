// What one effect step reads of its device's light setting, taken once at the start of the step.
#pragma once

#include "lighting/color_tables.h"
#include "lighting/light_settings.h"

namespace lighting {

struct StepSetting {
    int nLevel = 0;  // g_LightLevels[Light], Light bounded to the table
    Rgb rgb;
    bool bUp = false;  // Direction not 0
    bool bMultiColor = false;
    int nSpeed = 0;  // pace column

    static StepSetting Of(LightInfoRecord& shared) {
        const LightInfoRecord info = LoadLightInfo(shared);
        return StepSetting{LightLevel(info.byBrightness),
                           Rgb{info.byRed, info.byGreen, info.byBlue}, info.byDirection != 0,
                           info.byMultiColor != 0, info.bySpeed};
    }
    // The wheel colour at `position` with MultiColor, else the setting's colour.
    [[nodiscard]] Rgb ColourAt(BYTE position) const {
        return bMultiColor ? g_ColorWheel[position] : rgb;
    }
};

}  // namespace lighting
