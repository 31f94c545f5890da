// Windows: "windowinit" timing, modal loops (result codes, owner, timers, quit re-post), the
// dispatch order, default keys, system commands, DPI changes and the caption hit test.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "test_window.h"

namespace dui {
namespace {

using testing::NotifyRecorder;
using testing::TestWindow;
using testing::UiDriver;

// Runs windows on a UiDriver, which pumps messages, sends clicks and keys, moves the clock and
// answers modal loops. Most tests build a TestWindow from this one layout, set its hooks, and then
// compare return values, positions and window state. Creation alone does not paint: "windowinit"
// and the first paint wait for a pump or a running loop. The expected rectangles come from this
// layout: a 300 by 200 window whose top row is 30 high, with "okbtn" right below it.
constexpr const char16_t* kDialog =
    uR"(<Window size="300,200" caption="0,0,0,30">
  <VerticalLayout name="root">
    <HorizontalLayout height="30"><Label name="title" text="t"/>
      <Button name="maxbtn" width="20"/><Button name="restorebtn" width="20" visible="false"/>
    </HorizontalLayout>
    <Button name="okbtn" height="30"/><Button name="cancelbtn" height="30"/><Control/>
  </VerticalLayout></Window>)";

TEST(WindowInit, ArrivesAtTheFirstPaintAfterTheCallersSetters) {
    UiDriver driver;
    TestWindow w(kDialog);
    int data = 0;
    // Differs from the starting value of data, so a handler that never ran can be told from one
    // that ran too early.
    int seenAtInit = -1;
    int inits = 0;
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
            ++inits;
            seenAtInit = data;
        }
    };
    ASSERT_NE(w.CreatePopup(), nullptr);
    EXPECT_EQ(w.initWindowCalls, 1);  // InitWindow runs inside Create
    EXPECT_EQ(inits, 0);
    data = 42;  // what callers do between Create and the loop
    driver.Pump();
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(seenAtInit, 42);
    // The layout ran before "windowinit" and the Window tag sized the window.
    RECT rc{};
    win::GetWindowRect(w.GetHWND(), &rc);
    // Creation asked for a width of 800; the 300 comes from the layout.
    EXPECT_EQ(rc.right - rc.left, 300);
    // The top row takes 0 to 30, so the button takes 30 to 60 over the full width.
    EXPECT_EQ(w.GetPaintManager().FindControl(u"okbtn")->GetPos(), (RECT{0, 30, 300, 60}));
    // Later paints do not raise it again.
    w.GetPaintManager().Invalidate();
    driver.Pump();
    EXPECT_EQ(inits, 1);
}

TEST(WindowInit, WaitsForAHiddenWindowToBeShown) {
    UiDriver driver;
    TestWindow w(kDialog);
    int inits = 0;
    w.onNotify = [&](TNotifyUI& msg) { inits += msg.sType == DUI_MSGTYPE_WINDOWINIT; };
    // Leaves out WS_VISIBLE. A hidden window gets no paint, so pumping alone must not raise
    // "windowinit".
    ASSERT_NE(w.CreatePopup(nullptr, win::WS_POPUP), nullptr);
    driver.Pump();
    EXPECT_EQ(inits, 0);
    w.ShowWindow();
    driver.Pump();
    EXPECT_EQ(inits, 1);
}

TEST(WindowCreate, FailsWithoutALayout) {
    UiDriver driver;
    TestWindow w(u"no_such_file.xml");
    EXPECT_EQ(w.CreatePopup(), nullptr);
    // A failed creation must not leave a window of that class behind.
    EXPECT_EQ(driver.FindWindow(u"TestWnd"), nullptr);
}

// The modal tests share an owner and a box made from the same layout and told apart by class name,
// which is also how the driver finds the box to answer. The driver is declared first so that it is
// built before both windows and destroyed after them.
class ModalTest : public ::testing::Test {
  protected:
    UiDriver driver;
    TestWindow owner{kDialog, u"OwnerWnd"};
    TestWindow box{kDialog, u"BoxWnd"};

    void SetUp() override {
        ASSERT_NE(owner.CreatePopup(), nullptr);
        driver.Pump();
        // Gives the buttons distinct close codes, 1 for ok and 2 for cancel, so a result shows
        // which one ended the loop; 0 stays free for the other ways out.
        box.onNotify = [this](TNotifyUI& msg) {
            if (msg.sType != DUI_MSGTYPE_CLICK)
                return;
            if (msg.pSender->GetName() == CDuiString(u"okbtn"))
                box.Close(1);
            if (msg.pSender->GetName() == CDuiString(u"cancelbtn"))
                box.Close(2);
        };
        // The box is not pumped here, so its "windowinit" is still to come when ShowModal starts.
        ASSERT_NE(box.CreatePopup(owner.GetHWND()), nullptr);
    }
};

TEST_F(ModalTest, ReturnsTheCloseCodeWithTheOwnerDisabledMeanwhile) {
    // Both flags start at the opposite of what is expected, so an answer that never runs fails the
    // test.
    bool ownerEnabledInside = true;
    bool initSeenInside = false;
    box.AddNotifyHandler(DUI_MSGTYPE_WINDOWINIT, u"", [&](TNotifyUI&) { initSeenInside = true; });
    // Registered beforehand because ShowModal returns only when the box is done; the callback runs
    // inside its loop.
    driver.AnswerModal(u"BoxWnd", [&](UiDriver& d, CWindowWnd& w) {
        // Stored for later because the owner is enabled again once ShowModal returns.
        ownerEnabledInside = win::IsWindowEnabled(owner.GetHWND()) != FALSE;
        EXPECT_TRUE(w.IsInModalLoop());
        d.Click(w.GetHWND(), u"cancelbtn");
    });
    EXPECT_EQ(box.ShowModal(), 2u);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(initSeenInside);
    EXPECT_TRUE(win::IsWindowEnabled(owner.GetHWND()));
    EXPECT_FALSE(win::IsWindow(box.GetHWND()));
    EXPECT_TRUE(box.finalMessageSeen);
    EXPECT_TRUE(driver.UnansweredModals().empty());
}

TEST_F(ModalTest, EscapeClosesWithZeroAndEnterDoesNothing) {
    driver.AnswerModal(u"BoxWnd", [](UiDriver& d, CWindowWnd& w) {
        d.PressKey(w.GetHWND(), win::VK_RETURN);
        // Enter must leave the box open, which also shows that the Escape after it is what closes
        // it.
        EXPECT_TRUE(win::IsWindow(w.GetHWND()));
        d.PressKey(w.GetHWND(), win::VK_ESCAPE);
    });
    EXPECT_EQ(box.ShowModal(), 0u);
}

TEST_F(ModalTest, QuitEndsTheLoopAndIsPostedAgainForTheOuterLoop) {
    // Quitting gives the box no close code, so ShowModal returns 0. The loop has consumed the quit
    // message and must post it again with its code 5, or the outer loop would never end.
    driver.AnswerModal(u"BoxWnd", [](UiDriver&, CWindowWnd&) { win::PostQuitMessage(5); });
    EXPECT_EQ(box.ShowModal(), 0u);
    int code = -1;
    EXPECT_TRUE(driver.QuitPosted(&code));
    EXPECT_EQ(code, 5);
    // The owner must be enabled again on this way out too, not only after a normal close.
    EXPECT_TRUE(win::IsWindowEnabled(owner.GetHWND()));
    // Removes the pending quit so that it cannot end a loop in a later test.
    driver.TakeQuit();
}

TEST_F(ModalTest, SystemCloseHandledAsQuitEndsTheProgramToo) {
    // A window whose SC_CLOSE handler posts the quit message: the box ends and so does the app.
    box.onSysCommand = [](WPARAM wParam) {
        // False hands other system commands on to the base class; the true below keeps SC_CLOSE
        // away from it, so only the quit message ends the box.
        if (wParam != win::SC_CLOSE)
            return false;
        win::PostQuitMessage(0);
        return true;
    };
    driver.AnswerModal(u"BoxWnd", [](UiDriver&, CWindowWnd& w) {
        w.SendMessage(win::WM_SYSCOMMAND, win::SC_CLOSE);
    });
    EXPECT_EQ(box.ShowModal(), 0u);
    EXPECT_TRUE(driver.QuitPosted());
    driver.TakeQuit();
}

TEST_F(ModalTest, TimersOfOtherWindowsKeepTickingInside) {
    int ticks = 0;
    owner.onCustom = [&](UINT msg, WPARAM wParam, LPARAM, BOOL& handled) -> LRESULT {
        // The comparison gives 0 or 1, so the same value marks the message as handled and adds to
        // the count.
        handled = msg == win::WM_TIMER && wParam == 7;
        ticks += handled;
        return 0;
    };
    win::SetTimer(owner.GetHWND(), 7, 100, nullptr);
    driver.AnswerModal(u"BoxWnd", [&](UiDriver& d, CWindowWnd& w) {
        // The timer fires at 100, 200 and 300 on the driver's clock; the fourth tick would need
        // 400. The owner is disabled meanwhile but still gets its timer messages.
        d.AdvanceClock(350);
        w.Close(1);
    });
    EXPECT_EQ(box.ShowModal(), 1u);
    EXPECT_EQ(ticks, 3);
}

TEST_F(ModalTest, MessagesSentFromWorkersAreServedInside) {
    constexpr UINT kAsk = win::WM_USER + 5;
    owner.onCustom = [&](UINT msg, WPARAM, LPARAM, BOOL& handled) -> LRESULT {
        handled = msg == kAsk;
        if (!handled)
            return 0;
        box.Close(1);  // the answer to the worker also ends the box
        return 77;
    };
    std::atomic<LRESULT> reply{0};
    // Lives outside the callback because it can be joined only after ShowModal returns.
    std::thread worker;
    driver.AnswerModal(u"BoxWnd", [&](UiDriver&, CWindowWnd&) {
        // A send from another thread waits until the window's own thread handles it. The modal
        // loop runs on that thread, so joining inside this callback would block both.
        worker = std::thread([&] { reply = win::SendMessage(owner.GetHWND(), kAsk, 0, 0); });
    });
    EXPECT_EQ(box.ShowModal(), 1u);
    // The box may end before the worker has stored its answer, so the join has to come before the
    // reply is read.
    worker.join();
    EXPECT_EQ(reply.load(), 77);
}

TEST_F(ModalTest, UnansweredBoxIsClosedAndReported) {
    // No answer is registered. The driver closes the box so the test cannot hang, and lists its
    // class name.
    EXPECT_EQ(box.ShowModal(), 0u);
    ASSERT_EQ(driver.UnansweredModals().size(), 1u);
    EXPECT_EQ(driver.UnansweredModals()[0], CDuiString(u"BoxWnd"));
}

// A box that owns itself: it is deleted when its window goes, while its modal loop still runs.
class SelfDeletingBox : public TestWindow {
  public:
    using TestWindow::TestWindow;
    void OnFinalMessage(HWND hWnd) override {
        // The base call still writes to the object, so the delete has to be the last thing done.
        TestWindow::OnFinalMessage(hWnd);
        delete this;
    }
};

TEST(ModalSelfDeleting, ResultSurvivesTheObject) {
    UiDriver driver;
    // There is no matching delete in the test: the object frees itself when its window goes.
    auto* box = new SelfDeletingBox(kDialog, u"MsgBox");
    ASSERT_NE(box->CreatePopup(), nullptr);
    driver.AnswerModalWithClose(u"MsgBox", 1);
    // The object is already gone when the loop ends, so ShowModal must keep the result outside it
    // and touch no member afterwards.
    EXPECT_EQ(box->ShowModal(), 1u);
}

TEST(ModalSelfDeleting, FailedCreationMayDeleteTheObject) {
    UiDriver driver;
    auto* box = new SelfDeletingBox(u"no_such_layout.xml", u"MsgBox");
    EXPECT_EQ(box->CreatePopup(), nullptr);  // the object is gone now; nothing touched it after
}

TEST(WindowDispatch, CustomHandlerSeesDestroyAndPrecedesThePaintManager) {
    UiDriver driver;
    TestWindow w(kDialog);
    std::vector<UINT> custom;
    w.onCustom = [&](UINT msg, WPARAM, LPARAM, BOOL& handled) -> LRESULT {
        custom.push_back(msg);
        // Taking the mouse here keeps it away from the controls.
        handled = msg == win::WM_LBUTTONUP;
        return 0;
    };
    ASSERT_NE(w.CreatePopup(), nullptr);
    driver.Pump();
    NotifyRecorder rec(&w.GetPaintManager());
    // A click needs the button release, which the hook takes, so the control never raises its
    // event.
    driver.Click(w.GetHWND(), u"okbtn");
    EXPECT_TRUE(rec.Events({"click"}).empty());
    win::DestroyWindow(w.GetHWND());
    // The hook must be asked about WM_DESTROY too, not just about input.
    EXPECT_NE(std::find(custom.begin(), custom.end(), win::WM_DESTROY), custom.end());
}

TEST(WindowSysCommand, MaximiseAndRestoreSwapTheCaptionButtons) {
    UiDriver driver;
    TestWindow w(kDialog);
    ASSERT_NE(w.CreatePopup(), nullptr);
    driver.Pump();
    CPaintManagerUI& pm = w.GetPaintManager();
    // Sets a known place to come back to: position (10, 20) and size 300 by 200 give {10, 20, 310,
    // 220} after the restore.
    win::SetWindowPos(w.GetHWND(), nullptr, 10, 20, 300, 200, win::SWP_NOZORDER);
    w.SendMessage(win::WM_SYSCOMMAND, win::SC_MAXIMIZE);
    EXPECT_TRUE(win::IsZoomed(w.GetHWND()));
    // The layout starts with "restorebtn" hidden. Maximising swaps the two buttons and restoring
    // swaps them back.
    EXPECT_FALSE(pm.FindControl(u"maxbtn")->IsVisible());
    EXPECT_TRUE(pm.FindControl(u"restorebtn")->IsVisible());
    RECT rc{};
    win::GetWindowRect(w.GetHWND(), &rc);
    // A maximised window fills the work area, which leaves room for panels, not the whole monitor.
    EXPECT_EQ(rc, GetMonitorWorkArea(w.GetHWND()));
    w.SendMessage(win::WM_SYSCOMMAND, win::SC_RESTORE);
    win::GetWindowRect(w.GetHWND(), &rc);
    EXPECT_EQ(rc, (RECT{10, 20, 310, 220}));  // back where it was before
    EXPECT_TRUE(pm.FindControl(u"maxbtn")->IsVisible());
    EXPECT_FALSE(pm.FindControl(u"restorebtn")->IsVisible());
    w.SendMessage(win::WM_SYSCOMMAND, win::SC_MINIMIZE);
    EXPECT_TRUE(win::IsIconic(w.GetHWND()));
    w.SendMessage(win::WM_SYSCOMMAND, win::SC_CLOSE);
    // The window is checked only after a pump, which gives a close that was merely posted the
    // chance to run.
    driver.Pump();
    EXPECT_FALSE(win::IsWindow(w.GetHWND()));
}

TEST(WindowDpi, DpiChangedRescalesUnlessTheWindowTakesIt) {
    UiDriver driver;
    TestWindow w(kDialog);
    ASSERT_NE(w.CreatePopup(), nullptr);
    driver.Pump();
    // 450 by 300 is the layout's 300 by 200 times 144 / 96 = 1.5.
    RECT suggested{100, 50, 550, 350};
    // The DPI travels in both halves of wParam and a pointer to the proposed rectangle in lParam.
    // The local stays valid because the send returns only after handling.
    w.SendMessage(win::WM_DPICHANGED, win::MAKEWPARAM(144, 144),
                  reinterpret_cast<LPARAM>(&suggested));
    driver.Pump();
    EXPECT_EQ(w.GetPaintManager().GetDPIObj()->GetDPI(), 144);
    RECT rc{};
    win::GetWindowRect(w.GetHWND(), &rc);
    EXPECT_EQ(rc, suggested);
    // At 1.5 the old {0, 30, 300, 60} becomes {0, 45, 450, 90}.
    EXPECT_EQ(w.GetPaintManager().FindControl(u"okbtn")->GetPos(), (RECT{0, 45, 450, 90}));

    bool custom = false;
    w.onCustom = [&](UINT msg, WPARAM, LPARAM, BOOL& handled) -> LRESULT {
        handled = msg == win::WM_DPICHANGED;
        custom = custom || handled;
        return 0;
    };
    w.SendMessage(win::WM_DPICHANGED, win::MAKEWPARAM(96, 96),
                  reinterpret_cast<LPARAM>(&suggested));
    EXPECT_TRUE(custom);
    // The message said 96, but the hook took it, so the window keeps 144.
    EXPECT_EQ(w.GetPaintManager().GetDPIObj()->GetDPI(), 144);
}

TEST(WindowHitTest, CaptionDragsExceptOverButtons) {
    UiDriver driver;
    TestWindow w(kDialog);
    ASSERT_NE(w.CreatePopup(), nullptr);
    // SWP_NOSIZE makes the two zero sizes count for nothing; only the position changes.
    win::SetWindowPos(w.GetHWND(), nullptr, 100, 100, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
    driver.Pump();
    // WM_NCHITTEST takes screen coordinates, so the window's position of 100 is added to both.
    auto hit = [&](int x, int y) {
        return w.SendMessage(
            win::WM_NCHITTEST, 0,
            win::MAKELPARAM(static_cast<WORD>(x + 100), static_cast<WORD>(y + 100)));
    };
    EXPECT_EQ(hit(10, 10), win::HTCAPTION);  // over the title label
    // The hidden restore button takes no room, so the max button covers x from 280 to 300.
    EXPECT_EQ(hit(290, 10), win::HTCLIENT);  // over the max button
    EXPECT_EQ(hit(10, 40), win::HTCLIENT);   // below the caption
    // With wParam 0 the window is being deactivated, and in Win32 a FALSE answer would block that
    // change.
    EXPECT_EQ(w.SendMessage(win::WM_NCACTIVATE, 0), TRUE);
    EXPECT_EQ(w.SendMessage(win::WM_NCACTIVATE, 1), FALSE);
}

TEST(MessageLoop, RunsUntilQuitWithPreMessageFiltersFirst) {
    UiDriver driver;
    TestWindow w(kDialog);
    ASSERT_NE(w.CreatePopup(), nullptr);
    int keysSeenByControls = 0;
    w.onCustom = [&](UINT msg, WPARAM, LPARAM, BOOL& handled) -> LRESULT {
        keysSeenByControls += msg == win::WM_KEYDOWN;
        handled = FALSE;
        return 0;
    };
    // Escape is taken by the window's key filter before dispatch: the window closes with 0.
    win::PostMessage(w.GetHWND(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
    win::PostMessage(w.GetHWND(), win::WM_KEYDOWN, 'A', 0);
    // Posts the quit at the first paint, since MessageLoop returns only on a quit message.
    w.AddNotifyHandler(DUI_MSGTYPE_WINDOWINIT, u"", [](TNotifyUI&) { win::PostQuitMessage(3); });
    CPaintManagerUI::MessageLoop();
    // One key, not two: 'A' reaches the window procedure, while Escape is taken before dispatch.
    EXPECT_EQ(keysSeenByControls, 1);
    EXPECT_FALSE(win::IsWindow(w.GetHWND()));
}

TEST(WindowPlacement, CentresOnTheOwner) {
    UiDriver driver;
    TestWindow owner(kDialog, u"OwnerWnd");
    ASSERT_NE(owner.CreatePopup(), nullptr);
    // The owner's middle is (100 + 600 / 2, 100 + 400 / 2) = (400, 300), so a box of 300 by 200
    // starts at (250, 200).
    win::SetWindowPos(owner.GetHWND(), nullptr, 100, 100, 600, 400, win::SWP_NOZORDER);
    TestWindow box(kDialog, u"BoxWnd");
    ASSERT_NE(box.CreatePopup(owner.GetHWND()), nullptr);
    box.CenterWindow();
    RECT rc{};
    win::GetWindowRect(box.GetHWND(), &rc);
    EXPECT_EQ(rc, (RECT{250, 200, 550, 400}));
    // Without a visible owner it centres on the work area and stays inside it.
    win::ShowWindow(owner.GetHWND(), win::SW_HIDE);
    box.CenterWindow();
    win::GetWindowRect(box.GetHWND(), &rc);
    // The middle is now (960, 520), as for a work area of 1920 by 1040 that starts at the origin.
    EXPECT_EQ(rc, (RECT{810, 420, 1110, 620}));
}

TEST(SetAllDpi, RescalesEveryWindowAndItsLayout) {
    UiDriver driver;
    TestWindow a(kDialog, u"A");
    TestWindow b(kDialog, u"B");
    ASSERT_NE(a.CreatePopup(), nullptr);
    ASSERT_NE(b.CreatePopup(), nullptr);
    driver.Pump();
    // Reaches both windows through one static call. Each must grow by 1.5 to 450 by 300, and its
    // layout with it.
    CPaintManagerUI::SetAllDPI(144);
    driver.Pump();
    for (TestWindow* w : {&a, &b}) {
        EXPECT_EQ(w->GetPaintManager().GetDPIObj()->GetDPI(), 144);
        RECT rc{};
        win::GetWindowRect(w->GetHWND(), &rc);
        EXPECT_EQ(rc.right - rc.left, 450);
        EXPECT_EQ(rc.bottom - rc.top, 300);
        EXPECT_EQ(w->GetPaintManager().FindControl(u"okbtn")->GetPos(), (RECT{0, 45, 450, 90}));
    }
    // The application's fit sequence: back to 96, a new size, then the monitor's step.
    CPaintManagerUI::SetAllDPI(96);
    win::SetWindowPos(a.GetHWND(), nullptr, 0, 0, 1450, 900, win::SWP_NOMOVE | win::SWP_NOZORDER);
    // Scales the size set at 96: 1450 becomes 2175 and 900 becomes 1350. The rectangle is read
    // without a pump, so the resize must be finished when this returns.
    CPaintManagerUI::SetAllDPI(144);
    RECT rc{};
    win::GetWindowRect(a.GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, 2175);
    EXPECT_EQ(rc.bottom - rc.top, 1350);
    // A window made afterwards starts at the process's DPI.
    TestWindow c(kDialog, u"C");
    ASSERT_NE(c.CreatePopup(), nullptr);
    EXPECT_EQ(c.GetPaintManager().GetDPIObj()->GetDPI(), 144);
    win::GetWindowRect(c.GetHWND(), &rc);
    // The layout's width of 300 is already scaled at creation, before any pump.
    EXPECT_EQ(rc.right - rc.left, 450);
    // The DPI belongs to the process, so it goes back to 96 for the tests that follow.
    CPaintManagerUI::SetAllDPI(96);
}

}  // namespace
}  // namespace dui
