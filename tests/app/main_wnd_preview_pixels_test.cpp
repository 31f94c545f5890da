// The built-in devices' previews as drawn on the program's own layout: a key button and a mouse
// LED show the colour their frame gives them; a dark LED leaves the key as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "lighting/device_frame.h"
#include "lighting/light_preview.h"
#include "main_wnd_test_support.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/layouts.h"
#include "ui/device_key_button.h"

namespace app {
namespace {

class MainWndPreviewPixelsTest : public testing::MainWndTest {
  protected:
    MainWndPreviewPixelsTest() : MainWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}

    // Shows the tab of a device list entry with nothing over it.
    void ShowTab(int page) {
        if (dui::CControlUI* cover = Find(u"No_device_Link"))
            cover->SetVisible(false);
        dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"))->SelectItem(page);
        driver.Pump();
    }
    // The colour drawn at the middle of a control, after the window repainted.
    [[nodiscard]] win::DWORD MiddleOf(const dui::CControlUI& control) {
        window->GetPaintManager().Invalidate();
        driver.Pump();
        const win::RECT rc = control.GetPos();
        auto& display = static_cast<dui::CairoHeadlessDisplay&>(driver.Display());
        return display.PixelAt(window->GetHWND(), (rc.left + rc.right) / 2,
                               (rc.top + rc.bottom) / 2) &
               0x00FFFFFF;
    }
};

// How far red (shift 16), green (8) or blue (0) stands above the other two.
int Lead(win::DWORD rgb, int shift) {
    const auto channel = [rgb](int s) { return static_cast<int>((rgb >> s) & 0xFF); };
    int others = 0;
    for (int s : {0, 8, 16})
        others = s == shift ? others : std::max(others, channel(s));
    return channel(shift) - others;
}

TEST_F(MainWndPreviewPixelsTest, KeyButtonsAndMouseLedsShowTheirFramesColour) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    // The test paints the frames itself, without the devices; their tabs are enabled as for
    // devices that are there (a disabled tab shows greyed).
    Find(u"kb_tab")->SetEnabled(true);
    Find(u"ms_tab")->SetEnabled(true);

    ShowTab(1);
    const auto& keys = window->GetLightPreview(PreviewDevice::kKeyboard).keyButtons;
    ASSERT_FALSE(keys.empty());
    ASSERT_NE(keys[0], nullptr);
    ASSERT_TRUE(keys[0]->IsVisible());
    ASSERT_NE(keys[1], nullptr);
    const win::DWORD unlit = MiddleOf(*keys[1]);
    lighting::LightFrame keyboard{static_cast<int>(keys.size())};
    keyboard.Set(0, lighting::LedColor{255, 0, 0, 255});
    keyboard.Set(1, lighting::LedColor{255, 255, 255, 0});
    lighting::PaintKeyButtonPreview(keyboard, keys);
    EXPECT_GT(Lead(MiddleOf(*keys[0]), 16), 60) << "a red key";
    EXPECT_EQ(MiddleOf(*keys[1]), unlit) << "an LED at level 0 is dark, not white";

    ShowTab(0);
    const auto& leds = window->GetLightPreview(PreviewDevice::kMouse).leds;
    ASSERT_FALSE(leds.empty());
    ASSERT_NE(leds[0], nullptr);
    ASSERT_TRUE(leds[0]->IsVisible());
    lighting::LightFrame mouse{static_cast<int>(leds.size())};
    mouse.Set(0, lighting::LedColor{0, 255, 0, 255});
    lighting::PaintChangerPreview(mouse, leds, true);
    EXPECT_GT(Lead(MiddleOf(*leds[0]), 8), 60) << "a green LED";
}

}  // namespace
}  // namespace app
