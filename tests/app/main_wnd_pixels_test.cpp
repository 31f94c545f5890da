// The main window as drawn: the dark chrome and the no-device panel of the program's layout.
// Set VELMO_SNAPSHOT_DIR to keep a picture of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "main_wnd_test_support.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"

namespace app {
namespace {

class MainWndPixelsTest : public testing::MainWndTest {
  protected:
    MainWndPixelsTest() : MainWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}
    [[nodiscard]] win::DWORD Pixel(int x, int y) {
        auto& display = static_cast<dui::CairoHeadlessDisplay&>(driver.Display());
        return display.PixelAt(window->GetHWND(), x, y) & 0x00FFFFFF;
    }
};

TEST_F(MainWndPixelsTest, TheShownWindowDrawsTheChromeAndTheNoDevicePanel) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    driver.Pump();
    if (const char* folder = std::getenv("VELMO_SNAPSHOT_DIR"))
        dui::SaveSnapshot(window->GetHWND(),
                          dui::CDuiString::FromUtf8(folder) + u"/main_window.png");
    EXPECT_EQ(Pixel(230, 20), 0x1B1E24u);   // title bar, between the title and the tool buttons
    EXPECT_EQ(Pixel(300, 150), 0x252932u);  // device bar, below the device list
    EXPECT_EQ(Pixel(20, 400), 0x1B1E24u);   // no-device panel over the device pages
}

}  // namespace
}  // namespace app
