// The tray icon: shown and removed through the display, its mouse message reaching the window.
#include <gtest/gtest.h>

#include "platform/dui/controls/tray_icon.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/ui_driver.h"

namespace dui {
namespace {

using testing::TestWindow;
using testing::UiDriver;

// Follows a tray icon from creation to removal by looking at what the headless display holds.
// Clicks on the icon come back to the window as a custom message whose LPARAM is the mouse
// message. The driver is built first, since its display is where the icon gets registered and
// where the tests inspect it.
TEST(TrayIcon, MouseReleasesArriveAsTheIconMessage) {
    UiDriver driver;
    TestWindow w{uR"(<Window size="100,100"><Control/></Window>)"};
    ASSERT_NE(w.CreatePopup(), nullptr);
    std::vector<LPARAM> seen;
    w.onCustom = [&](UINT uMsg, WPARAM, LPARAM lParam, BOOL& bHandled) -> LRESULT {
        // Handles just the callback message the icon registers with, which is checked below, and
        // leaves other messages unhandled.
        bHandled = uMsg == 1025;
        if (bHandled)
            seen.push_back(lParam);
        return 0;
    };
    {
        // The inner scope ends the icon's life while the display can still be inspected.
        CTrayIcon tray;
        ASSERT_TRUE(tray.CreateTrayIcon(w.GetHWND(), 107, u"tip"));
        ASSERT_EQ(driver.Display().TrayIcons().size(), 1u);
        EXPECT_EQ(driver.Display().TrayIcons()[0].sTip, CDuiString(u"tip"));
        EXPECT_EQ(driver.Display().TrayIcons()[0].uCallbackMessage, 1025u);
        EXPECT_TRUE(driver.Display().ClickTrayIcon(tray.GetId(), win::WM_LBUTTONUP));
        EXPECT_TRUE(driver.Display().ClickTrayIcon(tray.GetId(), win::WM_RBUTTONUP));
        // Clicks are posted, so the handler sees them during the pump, in click order.
        driver.Pump();
        EXPECT_EQ(seen, (std::vector<LPARAM>{win::WM_LBUTTONUP, win::WM_RBUTTONUP}));

        EXPECT_TRUE(tray.SetTooltipText(u"new tip"));
        EXPECT_EQ(driver.Display().TrayIcons()[0].sTip, CDuiString(u"new tip"));
        // Creating again replaces the icon rather than adding a second one.
        ASSERT_TRUE(tray.CreateTrayIcon(w.GetHWND(), 107, u"again"));
        EXPECT_EQ(driver.Display().TrayIcons().size(), 1u);
    }
    EXPECT_TRUE(driver.Display().TrayIcons().empty());  // the destructor removed it
}

TEST(TrayIcon, DeleteIsSafeTwiceAndWithoutAWindowNothingIsCreated) {
    UiDriver driver;
    CTrayIcon tray;
    EXPECT_FALSE(tray.CreateTrayIcon(nullptr, 107));
    EXPECT_FALSE(tray.IsCreated());
    // Deleting is allowed on an icon that was never created, and again after that.
    tray.DeleteTrayIcon();
    tray.DeleteTrayIcon();
    EXPECT_TRUE(driver.Display().TrayIcons().empty());
}

}  // namespace
}  // namespace dui
