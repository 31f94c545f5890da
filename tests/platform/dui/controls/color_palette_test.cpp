// The colour palette: colour model, picking with the mouse, and the one notification.
#include <gtest/gtest.h>

#include "platform/dui/colour.h"
#include "platform/dui/controls/color_palette.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"

namespace dui {
namespace {

using testing::NotifyRecorder;
using testing::TestWindow;
using testing::UiDriver;

// These tests check the conversion between ARGB and hue, saturation and brightness, then drive a
// palette in a real test window with simulated mouse input. The palette's panel sets the hue and
// its bar the brightness. Setting a colour from code moves the thumbs silently, while a mouse
// action notifies once, on release, and only if the colour changed.
TEST(ColourModel, HsvRoundTripsThroughArgb) {
    for (DWORD c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF123456u, 0xFFFFFFFFu, 0xFF000000u,
                    0xFF808080u, 0xFFFF00FFu}) {
        double h = 0;
        double s = 0;
        double v = 0;
        ArgbToHsv(c, &h, &s, &v);
        // Greys, black and white have no hue of their own, so only the colour has to survive the
        // round trip, not particular h, s and v values.
        EXPECT_EQ(HsvToArgb(h, s, v), c) << std::hex << c;
    }
    EXPECT_EQ(HsvToArgb(120, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(HsvToArgb(360, 1, 1), 0xFFFF0000u);  // the hue wraps
}

class PaletteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        // The recorder attaches to the window's paint manager, so it is made only after the window
        // exists. As the later member it is also destroyed before the window.
        rec = std::make_unique<NotifyRecorder>(&w.GetPaintManager());
        palette = static_cast<CColorPaletteUI*>(
            w.GetPaintManager().FindControl(u"pallet")->GetInterface(u"ColorPalette"));
    }

    UiDriver driver;
    TestWindow w{
        uR"(<Window size="300,200"><VerticalLayout>
      <ColorPalette name="pallet" width="181" height="120" barheight="16"/><Control/>
    </VerticalLayout></Window>)"};
    std::unique_ptr<NotifyRecorder> rec;
    CColorPaletteUI* palette = nullptr;
};

TEST_F(PaletteTest, SetSelectColorIsSilentAndPlacesTheThumbs) {
    palette->SetSelectColor(0xFF00FFFF);  // cyan: hue 180
    EXPECT_EQ(palette->GetSelectColor(), 0xFF00FFFFu);
    const RECT panel = palette->GetPanelRect();
    // The panel is 181 wide, so offsets 0 to 180 span hues 0 to 360: hue 180 lands at 180 * 180 /
    // 360 = 90.
    EXPECT_EQ(palette->GetPanelThumb().x, panel.left + 90);
    EXPECT_EQ(palette->GetPanelThumb().y, panel.top);
    // Full brightness is the last pixel inside the bar, hence right - 1.
    EXPECT_EQ(palette->GetBarThumb().x, palette->GetBarRect().right - 1);
    EXPECT_TRUE(rec->Events().empty());
}

TEST_F(PaletteTest, DraggingUpdatesLiveAndNotifiesOnceAtTheRelease) {
    palette->SetSelectColor(0xFFFF0000);
    std::vector<DWORD> notified;
    // Reads the colour at the moment of the notification, which shows that the palette is already
    // up to date when handlers run.
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"colorchanged")
            notified.push_back(palette->GetSelectColor());
    };
    const RECT panel = palette->GetPanelRect();
    // Two degrees of hue per pixel: the drag starts at hue 20 and ends at 60 * 2 = 120. The
    // colours passed on the way must not be notified.
    driver.Drag(w.GetHWND(), POINT{panel.left + 10, panel.top},
                POINT{panel.left + 60, panel.top});  // hue 120: green
    EXPECT_EQ(notified, std::vector<DWORD>{0xFF00FF00u});
    // The brightness bar darkens the chosen hue.
    const RECT bar = palette->GetBarRect();
    // The left end of the bar is brightness 0, so any hue turns black.
    driver.ClickAt(w.GetHWND(), POINT{bar.left, (bar.top + bar.bottom) / 2});
    EXPECT_EQ(palette->GetSelectColor(), 0xFF000000u);
    EXPECT_EQ(notified.size(), 2u);
}

TEST_F(PaletteTest, AClickThatKeepsTheColourDoesNotNotify) {
    palette->SetSelectColor(0xFFFF0000);
    // The thumb already marks the current colour, so pressing exactly there picks the same one.
    const POINT at = palette->GetPanelThumb();
    driver.ClickAt(w.GetHWND(), at);
    EXPECT_TRUE(rec->Events({"colorchanged"}).empty());
}

}  // namespace
}  // namespace dui
