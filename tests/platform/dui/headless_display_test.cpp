// The headless display: repaint scheduling, monitors, tray icons and file dialog answers.
#include <gtest/gtest.h>

#include "platform/dui/testing/ui_driver.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "test_window.h"

namespace dui {
namespace {

using testing::TestWindow;
using testing::UiDriver;

// Checks the display that stands in for a real screen: when windows repaint, which monitor they
// belong to, and how tray icons, file dialogs, the cursor and tooltips behave. Input goes in
// through the driver, queued work runs when it pumps, and results are read back from the display.
// Tooltip timing depends on a manual clock, so time passes there when a test advances it. Each
// test builds its driver before its window.
constexpr const char16_t* kHeadlessSkin = u"<Window size=\"100,80\"><Control name=\"c\"/></Window>";

TEST(HeadlessDisplay, RepaintsOnceVisibleAndOncePerBurstOfInvalidation) {
    UiDriver driver;
    TestWindow w(kHeadlessSkin);
    // The style leaves out WS_VISIBLE, so the window starts hidden.
    ASSERT_NE(w.CreatePopup(nullptr, win::WS_POPUP), nullptr);
    driver.Pump();
    EXPECT_EQ(driver.Display().PaintCount(w.GetHWND()), 0);  // hidden windows do not paint
    w.ShowWindow();
    driver.Pump();
    EXPECT_EQ(driver.Display().PaintCount(w.GetHWND()), 1);
    // Two invalidations before one pump merge into a single paint, taking the count from 1 to 2.
    EXPECT_TRUE(InvalidateRect(w.GetHWND(), nullptr, TRUE));
    EXPECT_TRUE(InvalidateRect(w.GetHWND(), nullptr, TRUE));
    driver.Pump();
    EXPECT_EQ(driver.Display().PaintCount(w.GetHWND()), 2);
    EXPECT_FALSE(InvalidateRect(nullptr, nullptr, TRUE));
}

TEST(HeadlessDisplay, MonitorsDecideWorkAreasAndMaximising) {
    UiDriver driver;
    // Both work areas are 40 pixels shorter than their monitors, so a result that used the full
    // bounds would show up.
    MonitorInfo left{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true};
    MonitorInfo right{{1920, 0, 4480, 1440}, {1920, 0, 4480, 1400}, 144, false};
    driver.Display().SetMonitors({left, right});
    TestWindow w(kHeadlessSkin);
    ASSERT_NE(w.CreatePopup(), nullptr);
    // x = 2500 lies on the right monitor, which spans 1920 to 4480. SWP_NOSIZE makes the zero
    // width and height ignored.
    win::SetWindowPos(w.GetHWND(), nullptr, 2500, 100, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
    EXPECT_EQ(GetMonitorWorkArea(w.GetHWND()), right.rcWork);
    w.SendMessage(win::WM_SYSCOMMAND, win::SC_MAXIMIZE);
    RECT rc{};
    win::GetWindowRect(w.GetHWND(), &rc);
    // The maximised window fills the work area of the monitor it is on, not that of the primary
    // one.
    EXPECT_EQ(rc, right.rcWork);
    // Off every monitor: the primary one.
    EXPECT_EQ(driver.Display().MonitorFromRect(RECT{-500, -500, -400, -400}).rcWork, left.rcWork);
}

TEST(HeadlessDisplay, TrayIconsPostTheirMessageAndFileDialogsAnswerFromTheQueue) {
    UiDriver driver;
    TestWindow w(kHeadlessSkin);
    ASSERT_NE(w.CreatePopup(), nullptr);
    std::vector<std::pair<WPARAM, LPARAM>> trayMessages;
    w.onCustom = [&](UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) -> LRESULT {
        handled = msg == win::WM_USER + 1;
        if (handled)
            trayMessages.emplace_back(wParam, lParam);
        return 0;
    };
    // The same display the driver controls: an icon added through this reference is clicked
    // through the driver below.
    Display& display = CurrentDisplay();
    TrayIconData icon{w.GetHWND(), 1, win::WM_USER + 1, 107, u"tip"};
    EXPECT_TRUE(display.AddTrayIcon(icon));
    // The same window and id a second time is refused.
    EXPECT_FALSE(display.AddTrayIcon(icon));
    EXPECT_TRUE(driver.Display().ClickTrayIcon(1, win::WM_RBUTTONUP));
    driver.Pump();
    ASSERT_EQ(trayMessages.size(), 1u);
    EXPECT_EQ(trayMessages[0].second, static_cast<LPARAM>(win::WM_RBUTTONUP));
    EXPECT_TRUE(display.DeleteTrayIcon(w.GetHWND(), 1));
    // Once the icon is deleted, a click on it reports failure and posts nothing to wait for.
    EXPECT_FALSE(driver.Display().ClickTrayIcon(1, win::WM_LBUTTONUP));

    // Answers are used in the order they were queued, and nullopt stands for the user cancelling.
    driver.Display().QueueFileDialogAnswer(CDuiString(u"/tmp/pic.png"));
    driver.Display().QueueFileDialogAnswer(std::nullopt);
    CDuiString path;
    FileDialogRequest request;
    request.sFilter = u"Images|*.png;*.jpg;*.bmp";
    EXPECT_TRUE(display.ShowFileDialog(request, &path));
    EXPECT_EQ(path, CDuiString(u"/tmp/pic.png"));
    EXPECT_FALSE(display.ShowFileDialog(request, &path));  // cancelled
    EXPECT_FALSE(display.ShowFileDialog(request, &path));  // nothing queued: cancelled
    // Requests are recorded whatever the answer, including the cancelled one and the one with
    // nothing queued.
    EXPECT_EQ(driver.Display().FileDialogRequests().size(), 3u);
}

TEST(HeadlessDisplay, CursorFollowsTheControlUnderTheMouse) {
    UiDriver driver;
    TestWindow w(
        uR"(<Window size="100,80"><HorizontalLayout>
        <Control name="hand" cursor="hand"/><Control name="plain"/></HorizontalLayout></Window>)");
    ASSERT_NE(w.CreatePopup(), nullptr);
    driver.Pump();
    // The two controls share the width of 100 equally, so x = 10 is over the first and x = 90 over
    // the second.
    driver.MoveMouse(w.GetHWND(), POINT{10, 10});
    EXPECT_EQ(driver.Display().GetCursor(), win::IDC_HAND);
    driver.MoveMouse(w.GetHWND(), POINT{90, 10});
    // A control without a cursor attribute gets the arrow.
    EXPECT_EQ(driver.Display().GetCursor(), win::IDC_ARROW);
}

}  // namespace
}  // namespace dui

namespace dui {
namespace {

TEST(ToolTips, RestingMouseShowsTheTranslatedOrTheTwoPartTipAndMovingHidesIt) {
    UiDriver driver;
    TestWindow w(
        uR"(<Window size="300,80"><HorizontalLayout>
        <Button name="plain" tooltip="just text"/>
        <Button name="user" tooltip="ignored" usertooltitle="Key A" usertooltext="Macro 1"/>
        <Button name="none"/></HorizontalLayout></Window>)");
    ASSERT_NE(w.CreatePopup(), nullptr);
    driver.Pump();
    ASSERT_TRUE(driver.Hover(w.GetHWND(), u"plain"));
    auto tip = driver.Display().CurrentToolTip(w.GetHWND());
    EXPECT_TRUE(tip.visible);
    EXPECT_EQ(tip.text, CDuiString(u"just text"));
    // The tip is anchored to the control's rectangle, not to the mouse position.
    EXPECT_EQ(tip.anchor, w.GetPaintManager().FindControl(u"plain")->GetPos());
    driver.Hover(w.GetHWND(), u"user");
    tip = driver.Display().CurrentToolTip(w.GetHWND());
    // The two user attributes win over the ordinary tooltip text, which appears nowhere in the
    // result.
    EXPECT_EQ(tip.title, CDuiString(u"Key A"));
    EXPECT_EQ(tip.text, CDuiString(u"Macro 1"));
    driver.Hover(w.GetHWND(), u"none");
    // Moving to a control without a tip also takes down the one that was showing.
    EXPECT_FALSE(driver.Display().CurrentToolTip(w.GetHWND()).visible);
    // Brings the tip back first, so that the click has something to hide.
    driver.Hover(w.GetHWND(), u"plain");
    driver.Click(w.GetHWND(), u"plain");
    EXPECT_FALSE(driver.Display().CurrentToolTip(w.GetHWND()).visible);
}

// The rest is measured on the manual clock: the tip waits for the hover time, a move within the
// rest rectangle does not restart the wait, a move beyond it or a leave does.
TEST(ToolTips, ShowAfterTheHoverTimeOfRestOnly) {
    UiDriver driver;
    TestWindow w(
        uR"(<Window size="300,80"><HorizontalLayout>
        <Button name="a" tooltip="tip a"/><Button name="b" tooltip="tip b"/>
        </HorizontalLayout></Window>)");
    ASSERT_NE(w.CreatePopup(), nullptr);
    driver.Pump();
    const HWND hwnd = w.GetHWND();
    // The buttons are 150 wide each, so this is x = 75, and the moves of up to 20 pixels below
    // stay on the same button.
    const POINT a = UiDriver::CenterOf(w.GetPaintManager().FindControl(u"a"));
    const UINT rest = CPaintManagerUI::kHoverTimeMs;
    auto shown = [&] { return driver.Display().CurrentToolTip(hwnd).visible; };

    driver.MoveMouse(hwnd, a);
    // One millisecond short of the hover time.
    driver.AdvanceClock(rest - 1);
    EXPECT_FALSE(shown());
    driver.MoveMouse(hwnd, POINT{a.x + 1, a.y + 1});  // a tremble: still resting
    // This completes the wait counted from the first move, which shows that the one-pixel move did
    // not restart it.
    driver.AdvanceClock(1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(driver.Display().CurrentToolTip(hwnd).text, CDuiString(u"tip a"));

    driver.MoveMouse(hwnd, POINT{a.x + 20, a.y});  // on along the same control: tip stays
    EXPECT_TRUE(shown());
    driver.Hover(hwnd, u"b");
    EXPECT_EQ(driver.Display().CurrentToolTip(hwnd).text, CDuiString(u"tip b"));

    driver.MoveMouse(hwnd, a);
    EXPECT_FALSE(shown()) << "another control hides the tip at once";
    driver.AdvanceClock(rest / 2);
    driver.MoveMouse(hwnd, POINT{a.x + 10, a.y});  // moved on: the wait starts again
    // More than half the hover time since the last move, though the two halves together reach the
    // full time since the first. A wait that had not been restarted would show the tip here.
    driver.AdvanceClock(rest / 2 + 1);
    EXPECT_FALSE(shown());
    driver.AdvanceClock(rest);
    EXPECT_TRUE(shown());

    win::SendMessage(hwnd, win::WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(shown());
    // This time the leave comes before the tip is up, so it has to cancel a pending wait rather
    // than hide something.
    driver.MoveMouse(hwnd, a);
    win::SendMessage(hwnd, win::WM_MOUSELEAVE, 0, 0);
    driver.AdvanceClock(rest * 2);
    EXPECT_FALSE(shown()) << "a leave cancels the wait";
}

}  // namespace
}  // namespace dui
