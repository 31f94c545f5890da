// The main window end to end over simulated devices: shown after the capture thread's first pass,
// arrivals bound in enumeration order, losses in slot order, and the restore-and-front step.
#include <gtest/gtest.h>

#include "main_wnd_test_support.h"

namespace app {
namespace {

using testing::MainWndTest;

// Plugging and unplugging happen while the capture thread rests, so each pass sees them whole.

TEST_F(MainWndTest, WithNoDeviceTheWindowShowsAfterTheFirstPassWithTheNoDevicePanel) {
    Create();
    EXPECT_TRUE(Visible());  // created visible; "windowinit" hides it until the first pass
    driver.Pump();
    ASSERT_TRUE(window->IsInitialized());
    ASSERT_TRUE(window->AreWorkersRunning());
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    ASSERT_NE(Find(u"No_device_Link"), nullptr);
    EXPECT_TRUE(Find(u"No_device_Link")->IsVisible());
    EXPECT_TRUE(recorder.arrived.empty());
}

TEST_F(MainWndTest, PluggedDevicesArriveInEnumerationOrderAndLeaveInSlotOrder) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));

    ASSERT_TRUE(WaitForCaptureRest());
    Plug("keyboard");
    Plug("mouse");
    ASSERT_TRUE(DriveUntil([&] { return recorder.arrived.size() >= 4; }));
    // Each device's event collection enumerates before its command collection.
    EXPECT_EQ(recorder.arrived, (std::vector<int>{7, 0, 8, 1}));
    for (int slot : {0, 1, 7, 8})
        EXPECT_TRUE(window->GetDeviceSlots().IsSlotBound(slot)) << slot;

    ASSERT_TRUE(WaitForCaptureRest());
    Unplug("mouse");
    Unplug("keyboard");
    ASSERT_TRUE(DriveUntil([&] { return recorder.removed.size() >= 4; }));
    EXPECT_EQ(recorder.removed, (std::vector<int>{0, 1, 7, 8}));
    for (int slot : {0, 1, 7, 8})
        EXPECT_FALSE(window->GetDeviceSlots().IsSlotBound(slot)) << slot;
}

TEST_F(MainWndTest, DevicesPresentAtStartArriveBeforeTheWindowShows) {
    Plug("hub");
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    EXPECT_EQ(recorder.arrived, std::vector<int>{5});
}

TEST_F(MainWndTest, TheInstanceMessageRestoresAHiddenWindow) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    win::ShowWindow(window->GetHWND(), win::SW_HIDE);  // as when hidden in the tray

    win::PostMessage(window->GetHWND(), g_uInstanceMsg, 0, 1);
    driver.Pump();
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(Find(u"No_device_Link")->IsVisible());
    // Above other windows only for a moment.
    driver.AdvanceClock(kFrontTopmostMs);
    EXPECT_TRUE(Visible());
}

}  // namespace
}  // namespace app
