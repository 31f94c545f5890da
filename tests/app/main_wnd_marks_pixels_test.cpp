// Marks on the program's own layout, as drawn: the DPI stage marks are round and take the
// active colour up to the active stage.
#include <gtest/gtest.h>

#include <memory>

#include "main_wnd_test_support.h"

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/layouts.h"

namespace app {
namespace {

class MainWndMarksPixelsTest : public testing::MainWndTest {
  protected:
    MainWndMarksPixelsTest() : MainWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}

    // Plugs the device and shows its tab once the device is ready, with nothing over it.
    void ShowTab(const char* model, int page, const char16_t* tab) {
        PlugAndWait(model, [&] { return Find(tab)->IsEnabled(); });
        if (dui::CControlUI* cover = Find(u"No_device_Link"))
            cover->SetVisible(false);
        dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"))->SelectItem(page);
        driver.Pump();
    }
    // The colour at (dx, dy) from a control's top left corner, after the window repainted.
    [[nodiscard]] win::DWORD At(const char16_t* name, int dx, int dy) {
        window->GetPaintManager().Invalidate();
        driver.Pump();
        const win::RECT rc = Find(name)->GetPos();
        auto& display = static_cast<dui::CairoHeadlessDisplay&>(driver.Display());
        return display.PixelAt(window->GetHWND(), rc.left + dx, rc.top + dy) & 0x00FFFFFF;
    }
};

TEST_F(MainWndMarksPixelsTest, DpiStageMarksAreRoundAndLitUpToTheActiveStage) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    ShowTab("mouse", 0, u"ms_tab");
    const int active = window->GetMouseSettingsImage()[12];
    ASSERT_GE(active, 0);
    ASSERT_LT(active, 4) << "a stage after the active one shows the other colour";
    for (int i = 0; i < 5; ++i) {
        const std::u16string mark = u"velmoms_DPIlank_" + std::u16string(1, u'0' + i);
        const dui::CControlUI* control = Find(mark.c_str());
        ASSERT_NE(control, nullptr);
        const int half = control->GetWidth() / 2;
        EXPECT_EQ(At(mark.c_str(), half, half), i <= active ? 0x0099FFu : 0xFFFFFFu) << i;
        EXPECT_NE(At(mark.c_str(), 0, 0), At(mark.c_str(), half, half)) << "round: " << i;
    }
}

}  // namespace
}  // namespace app
