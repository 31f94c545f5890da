// The main window's LED previews: what each paint shows and whether it changed anything, which
// decides the window's repaint.
#include "lighting/light_preview.h"

#include <gtest/gtest.h>

#include <array>

#include "lighting/device_frame.h"
#include "ui/device_key_button.h"

namespace lighting {
namespace {

// Each paint is compared with what the earlier ones left on the buttons, so the order of the steps
// matters.
TEST(LightPreview, KeyButtonsReportOnlyChangesTheyShow) {
    LightFrame frame{3};
    frame.Set(0, LedColor{10, 20, 30, 200});
    ui::CDeviceKeyButtonUI shown;
    ui::CDeviceKeyButtonUI hidden;
    hidden.SetVisible(false);
    // Buttons pair with LEDs by index: LED 0 goes to the shown button, LED 1 has none and its null
    // entry must be passed over, LED 2 belongs to the hidden one.
    const std::array<ui::CDeviceKeyButtonUI*, 3> buttons{&shown, nullptr, &hidden};

    EXPECT_TRUE(PaintKeyButtonPreview(frame, buttons));
    EXPECT_EQ(shown.GetLightColor(), PreviewColorWord(LedColor{10, 20, 30, 200}));
    EXPECT_EQ(shown.GetLightAlpha(), 200);
    EXPECT_TRUE(shown.IsLightShown());
    EXPECT_FALSE(PaintKeyButtonPreview(frame, buttons)) << "the same frame again";

    frame.Set(2, LedColor{1, 2, 3, 4});
    EXPECT_FALSE(PaintKeyButtonPreview(frame, buttons)) << "only a hidden button's LED moved";
    frame.Set(0, LedColor{10, 20, 30, 199});
    EXPECT_TRUE(PaintKeyButtonPreview(frame, buttons)) << "a level alone is a change";
}

TEST(LightPreview, ChangerControlsReportColourOrLevelChanges) {
    LightFrame frame{2};
    dui::CControlUI first;
    dui::CControlUI hidden;
    hidden.SetVisible(false);
    const std::array<dui::CControlUI*, 2> controls{&first, &hidden};
    frame.Set(0, LedColor{0, 0, 0, 0});
    // Setting colour and level to 0 first matches the control to the dark LED, so the result
    // doesn't rest on a new control's defaults.
    first.SetChangerColor(0);
    first.SetChangerAlpha(0);
    EXPECT_FALSE(PaintChangerPreview(frame, controls, true)) << "already showing a dark LED";

    frame.Set(1, LedColor{9, 9, 9, 9});
    EXPECT_FALSE(PaintChangerPreview(frame, controls, true));
    // The first control still matches LED 0, so this true can come only from the hidden control
    // taking LED 1.
    EXPECT_TRUE(PaintChangerPreview(frame, controls, false)) << "hidden ones painted too";
    EXPECT_EQ(hidden.GetChangerAlpha(), 9);

    // Level alone moves here, 0 to 1; the next step moves only red, 0 to 5, so each difference is
    // tested by itself.
    frame.Set(0, LedColor{0, 0, 0, 1});
    EXPECT_TRUE(PaintChangerPreview(frame, controls, true));
    frame.Set(0, LedColor{5, 0, 0, 1});
    EXPECT_TRUE(PaintChangerPreview(frame, controls, true));
    EXPECT_EQ(first.GetChangerColor(), PreviewColorWord(LedColor{5, 0, 0, 1}));
    EXPECT_FALSE(PaintChangerPreview(frame, controls, true));
}

}  // namespace
}  // namespace lighting
