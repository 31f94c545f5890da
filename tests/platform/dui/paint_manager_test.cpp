// The paint manager: event translation (hover, capture, focus, wheel, mouse-child switch),
// lookups, notifiers, control timers and removal of controls while they are handling events.
#include <gtest/gtest.h>

#include <thread>

#include "platform/dui/button.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/win/message.h"
#include "test_window.h"

namespace dui {
namespace {

using testing::NotifyRecorder;
using testing::TestWindow;
using testing::UiDriver;

// Feeds mouse messages, timers and direct calls to a paint manager running this small panel, and
// checks which control gets each event, what is notified and what lookups return. The fixture
// creates the window, pumps it once for layout and then attaches a recorder. Results are read from
// control state, recorded events, hooks on single controls or recorded drawing calls. Hit points
// and scroll checks depend on the sizes in this markup, so a change here can break tests further
// down.
constexpr const char16_t* kPanel =
    uR"(<Window size="200,200"><VerticalLayout name="root">
  <Button name="btn" height="40" text="Ok"/>
  <HorizontalLayout name="row" height="40" mousechild="false"><Button name="inner"/></HorizontalLayout>
  <VerticalLayout name="list" virtualwnd="page" vscrollbar="true">
    <Control name="item0" height="60"/><Control name="item1" height="60"/>
    <Control name="item2" height="60"/>
  </VerticalLayout>
  <Control name="over" float="true" pos="150,0,200,20"/>
</VerticalLayout></Window>)";

class PaintManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        rec = std::make_unique<NotifyRecorder>(&pm());
    }
    CPaintManagerUI& pm() { return w.GetPaintManager(); }
    HWND hwnd() { return w.GetHWND(); }

    UiDriver driver;
    TestWindow w{kPanel};
    // Declared last so that it goes before the window whose paint manager it was given.
    std::unique_ptr<NotifyRecorder> rec;
};

TEST_F(PaintManagerTest, LookupsByNamePointAndParent) {
    EXPECT_EQ(pm().FindControl(u"BTN"), pm().FindControl(u"btn"));
    EXPECT_EQ(pm().FindControl(u"missing"), nullptr);
    EXPECT_EQ(pm().FindControl(static_cast<LPCTSTR>(nullptr)), nullptr);
    // By the markup, btn covers y 0 to 40, row 40 to 80 and list the remaining 120 pixels, while
    // over floats above the right end of btn.
    EXPECT_EQ(pm().FindControl(POINT{10, 10}), pm().FindControl(u"btn"));
    EXPECT_EQ(pm().FindControl(POINT{160, 5}), pm().FindControl(u"over"));  // floats on top
    EXPECT_EQ(pm().FindControl(POINT{10, 50}), pm().FindControl(u"row"));  // children take no mouse
    EXPECT_EQ(pm().FindControl(POINT{500, 500}), nullptr);
    CControlUI* list = pm().FindControl(u"list");
    EXPECT_EQ(pm().FindSubControlByName(list, u"item1"), pm().FindControl(u"item1"));
    // btn exists in the window but lies outside list, so a search limited to list must miss it.
    EXPECT_EQ(pm().FindSubControlByName(list, u"btn"), nullptr);
    // A null start searches the whole window. The index counts from zero: btn is match 0 and inner
    // is match 1.
    EXPECT_EQ(pm().FindSubControlByClass(nullptr, u"ButtonUI", 1), pm().FindControl(u"inner"));
    // Renaming keeps the index right.
    pm().FindControl(u"item2")->SetName(u"renamed");
    EXPECT_EQ(pm().FindControl(u"item2"), nullptr);
    EXPECT_NE(pm().FindControl(u"renamed"), nullptr);
    // Virtual window names come from the marked container.
    EXPECT_EQ(pm().FindControl(u"item0")->GetVirtualWnd(), CDuiString(u"page"));
    EXPECT_EQ(pm().FindControl(u"btn")->GetVirtualWnd(), CDuiString());
}

TEST_F(PaintManagerTest, ControlsSharingANameAreFoundInOrderAsOthersComeAndGo) {
    // Rows of one layout share their controls' names: the first still there is the one found.
    auto* list = static_cast<CContainerUI*>(pm().FindControl(u"list"));
    // These pointers are only for comparison. An entry must not be used after its row is removed,
    // since a removal outside any message destroys the control at once.
    std::vector<CControlUI*> rows;
    for (int i = 0; i < 3; ++i) {
        auto* row = new CControlUI;
        row->SetName(u"shareName");
        list->Add(row);
        rows.push_back(row);
    }
    EXPECT_EQ(pm().FindControl(u"SHARENAME"), rows[0]);
    list->Remove(rows[0]);
    EXPECT_EQ(pm().FindControl(u"shareName"), rows[1]);
    // Renaming takes rows[1] out of the shared name just as removal did with rows[0], so the last
    // row becomes the first match.
    rows[1]->SetName(u"other");
    EXPECT_EQ(pm().FindControl(u"shareName"), rows[2]);
    EXPECT_EQ(pm().FindControl(u"other"), rows[1]);
    list->Remove(rows[2]);
    EXPECT_EQ(pm().FindControl(u"shareName"), nullptr);
    EXPECT_EQ(pm().FindControl(u"other"), rows[1]);
}

TEST_F(PaintManagerTest, PressMoveOutAndReleaseDoesNotClick) {
    auto* btn = static_cast<CButtonUI*>(pm().FindControl(u"btn"));
    const POINT in = UiDriver::CenterOf(btn);
    driver.MoveMouse(hwnd(), in);
    EXPECT_EQ(pm().GetHover(), btn);
    EXPECT_NE(btn->GetButtonState() & UISTATE_HOT, 0u);
    // Separate raw messages are used so that the button can be released somewhere other than where
    // it was pressed.
    driver.Deliver(hwnd(), win::WM_LBUTTONDOWN, win::MK_LBUTTON,
                   win::MAKELPARAM(static_cast<WORD>(in.x), static_cast<WORD>(in.y)));
    EXPECT_EQ(pm().GetCapture(), btn);
    EXPECT_EQ(pm().GetFocus(), btn);
    // Outside, the captured button still sees the mouse and drops its pushed state.
    driver.Deliver(hwnd(), win::WM_MOUSEMOVE, win::MK_LBUTTON, win::MAKELPARAM(10, 150));
    EXPECT_EQ(btn->GetButtonState() & UISTATE_PUSHED, 0u);
    // The list starts at y 80 and its items are 60 high, so y 150 falls in item1, which spans 140
    // to 200. Hover follows the pointer even though btn holds the capture.
    EXPECT_EQ(pm().GetHover(), pm().FindControl(u"item1"));
    EXPECT_EQ(btn->GetButtonState() & UISTATE_HOT, 0u);
    driver.Deliver(hwnd(), win::WM_LBUTTONUP, 0, win::MAKELPARAM(10, 150));
    EXPECT_EQ(pm().GetCapture(), nullptr);
    EXPECT_TRUE(rec->Events({"click"}).empty());
    // A complete click afterwards shows that the abandoned press left nothing behind that blocks
    // the button.
    driver.Click(hwnd(), u"btn");
    EXPECT_EQ(rec->Events({"click"}), (std::vector<std::string>{"click:btn"}));
}

TEST_F(PaintManagerTest, FocusChangesNotifyAndFollowVisibility) {
    driver.Click(hwnd(), u"btn");
    // No control had the focus before, so no killfocus comes first.
    EXPECT_EQ(rec->Events({"setfocus", "killfocus"}), (std::vector<std::string>{"setfocus:btn"}));
    pm().FindControl(u"btn")->SetVisible(false);
    EXPECT_EQ(pm().GetFocus(), nullptr);
    EXPECT_EQ(rec->Events({"setfocus", "killfocus"}),
              (std::vector<std::string>{"setfocus:btn", "killfocus:btn"}));
    // A hidden or disabled control cannot take the focus.
    pm().SetFocus(pm().FindControl(u"btn"));
    EXPECT_EQ(pm().GetFocus(), nullptr);
}

TEST_F(PaintManagerTest, MouseChildDisabledSendsEventsToTheRow) {
    int rowDowns = 0;
    pm().FindControl(u"row")->OnEvent.push_back([&](TEventUI& e) {
        // The hook sees the row's other events too; the comparison adds 1 for a button press and 0
        // for the rest.
        rowDowns += e.Type == UIEVENT_BUTTONDOWN;
        return true;
    });
    driver.Click(hwnd(), u"row");
    EXPECT_EQ(rowDowns, 1);
    // inner is the row's only child and would have sent a click had it received the mouse.
    EXPECT_TRUE(rec->Events({"click"}).empty());
}

TEST_F(PaintManagerTest, WheelOverAChildScrollsItsList) {
    auto* list = static_cast<CContainerUI*>(pm().FindControl(u"list"));
    // Three items of 60 make 180 in a list 120 high. Without this overflow the wheel would have
    // nothing to scroll and the checks below would mean nothing.
    ASSERT_GT(list->GetScrollRange().cy, 0);
    driver.Wheel(hwnd(), u"item0", -120);
    EXPECT_GT(list->GetScrollPos().cy, 0);
    driver.Wheel(hwnd(), u"item0", 120);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST_F(PaintManagerTest, AHandlerMayRemoveTheControlThatNotified) {
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == DUI_MSGTYPE_CLICK) {
            auto* root = static_cast<CContainerUI*>(pm().FindControl(u"root"));
            // The sender is still handling the event that led here, so its object has to last
            // until that is finished, even though it leaves the tree now.
            root->Remove(msg.pSender);
            EXPECT_EQ(pm().FindControl(u"btn"), nullptr);  // gone from lookups at once
        }
    };
    driver.Click(hwnd(), u"btn");
    EXPECT_EQ(pm().FindControl(u"btn"), nullptr);
    // The click had given btn the focus, so the manager must also drop its focus pointer to the
    // removed control.
    EXPECT_EQ(pm().GetFocus(), nullptr);
    // Outside any message the removal destroys at once.
    auto* root = static_cast<CContainerUI*>(pm().FindControl(u"root"));
    EXPECT_TRUE(root->Remove(pm().FindControl(u"row")));
    // Removing a container takes its descendants out of the name lookup as well.
    EXPECT_EQ(pm().FindControl(u"inner"), nullptr);
}

TEST(PaintManagerLifetime, ADetachedControlMayOutliveItsManager) {
    auto pm = std::make_unique<CPaintManagerUI>();
    auto* root = new CVerticalLayoutUI;
    auto* kept = new COptionUI;
    kept->SetName(u"kept");
    // The manager can look controls up by name and by option group, so this control has two ties
    // to it that must be cut on removal.
    kept->SetGroup(u"g");
    root->Add(kept);
    pm->AttachDialog(root);
    // The second argument keeps the removed control alive and leaves it to the caller, which is
    // why the test deletes it itself.
    ASSERT_TRUE(root->Remove(kept, true));
    pm.reset();
    delete kept;  // must not reach for the dead manager
}

TEST_F(PaintManagerTest, NotifiersMayLeaveWhileANotificationRuns) {
    // Unsubscribes from inside its own callback, so the set of notifiers changes while a
    // notification is being delivered.
    struct SelfRemoving : INotifyUI {
        CPaintManagerUI* pm = nullptr;
        int calls = 0;
        void Notify(TNotifyUI&) override {
            ++calls;
            pm->RemoveNotifier(this);
        }
    } leaver;
    leaver.pm = &pm();
    pm().AddNotifier(&leaver);
    // A duplicate is refused, so a single RemoveNotifier is enough to end the subscription.
    EXPECT_FALSE(pm().AddNotifier(&leaver));
    pm().SendNotify(pm().FindControl(u"btn"), u"click_wpadd", 3, 4);
    pm().SendNotify(pm().FindControl(u"item0"), u"click_wpadd");
    EXPECT_EQ(leaver.calls, 1);
    // The recorder must get both messages: the departure during the first one may not make
    // delivery skip another notifier.
    EXPECT_EQ(rec->Events({"click_wpadd"}),
              (std::vector<std::string>{"click_wpadd:btn", "click_wpadd:item0"}));
}

TEST_F(PaintManagerTest, ControlTimersSurviveAWindowThatKillsUnknownIds) {
    // The window kills every timer id it does not know, as the application's main window does.
    std::vector<WPARAM> killed;
    w.onCustom = [&](UINT msg, WPARAM wParam, LPARAM, BOOL& handled) -> LRESULT {
        if (msg == win::WM_TIMER) {
            if (wParam != 1) {
                win::KillTimer(hwnd(), wParam);
                killed.push_back(wParam);
            }
            handled = TRUE;
        }
        return 0;
    };
    CControlUI* item = pm().FindControl(u"item0");
    std::vector<WPARAM> ticks;
    item->OnEvent.push_back([&](TEventUI& e) {
        if (e.Type == UIEVENT_TIMER)
            ticks.push_back(e.wParam);
        return true;
    });
    ASSERT_TRUE(pm().SetTimer(item, 1000, 100));
    // This timer belongs to the window, not to a control. It is killed at its first tick, so it
    // appears once in the list although the clock runs for three periods.
    win::SetTimer(hwnd(), 55, 100, nullptr);
    driver.AdvanceClock(300);
    // 300 ms at a period of 100 gives three ticks, each carrying the id the control chose.
    EXPECT_EQ(ticks, (std::vector<WPARAM>{1000, 1000, 1000}));
    // A control timer's message arriving at the hook with an id other than 1 would be listed here
    // too, and its ticks would have stopped.
    EXPECT_EQ(killed, (std::vector<WPARAM>{55}));
    // Arming again restarts the period; killing stops it.
    driver.AdvanceClock(50);
    ASSERT_TRUE(pm().SetTimer(item, 1000, 100));
    // The last tick was at 300 and the timer was armed again at 350, so the next is due at 450,
    // not 400. This step reaches 410 with no new tick; the following 40 ms reach 450 and bring the
    // fourth.
    driver.AdvanceClock(60);
    EXPECT_EQ(ticks.size(), 3u);
    driver.AdvanceClock(40);
    EXPECT_EQ(ticks.size(), 4u);
    EXPECT_TRUE(pm().KillTimer(item, 1000));
    // The timer is already gone, so a second kill reports false.
    EXPECT_FALSE(pm().KillTimer(item, 1000));
    driver.AdvanceClock(300);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(PaintManagerTest, ControlTimersMayBeArmedFromAnotherThreadAndDieWithTheControl) {
    CControlUI* item = pm().FindControl(u"item1");
    int ticks = 0;
    item->OnEvent.push_back([&](TEventUI& e) {
        ticks += e.Type == UIEVENT_TIMER && e.wParam == 7;
        return true;
    });
    std::thread worker([&] { EXPECT_TRUE(pm().SetTimer(item, 7, 50)); });
    // Joining first makes sure the timer is armed before the clock moves; 100 ms at a period of 50
    // then gives two ticks.
    worker.join();
    driver.AdvanceClock(100);
    EXPECT_EQ(ticks, 2);
    // A removed control's timers go with it.
    static_cast<CContainerUI*>(pm().FindControl(u"list"))->Remove(item);
    driver.AdvanceClock(200);
    EXPECT_EQ(ticks, 2);
    // Unhandled timer events become "timer" notifications.
    rec->Clear();
    CControlUI* other = pm().FindControl(u"item0");
    // item0 has no event hook in this test, so nothing handles the tick before it turns into a
    // notification.
    pm().SetTimer(other, 9, 10);
    driver.AdvanceClock(10);
    EXPECT_EQ(rec->Events({"timer"}), (std::vector<std::string>{"timer:item0"}));
}

TEST_F(PaintManagerTest, InvalidationRepaintsOnceAndWindowSizeRelaysOut) {
    const int before = driver.Display().PaintCount(hwnd());
    pm().FindControl(u"btn")->SetText(u"a");
    pm().FindControl(u"btn")->SetText(u"b");
    driver.Pump();
    // Both text changes came before the pump, so their invalidations merge into one paint.
    EXPECT_EQ(driver.Display().PaintCount(hwnd()), before + 1);
    win::SetWindowPos(hwnd(), nullptr, 0, 0, 300, 250, win::SWP_NOMOVE | win::SWP_NOZORDER);
    driver.Pump();
    // The button takes the new window width of 300 and keeps the fixed height of 40 from the
    // markup.
    EXPECT_EQ(pm().FindControl(u"btn")->GetPos(), (RECT{0, 0, 300, 40}));
    EXPECT_EQ(rec->Events({"windowsize"}), (std::vector<std::string>{"windowsize:root"}));
}

TEST_F(PaintManagerTest, PaintGoesThroughTheRenderSeam) {
    // Recording has to be on before the pump that paints, or LastPaint would have no calls to
    // return.
    driver.Display().SetRecording(true);
    auto* btn = static_cast<CButtonUI*>(pm().FindControl(u"btn"));
    btn->SetBkColor(0xFF102030);
    btn->SetNormalImage(u"file='btn.png'");
    driver.Pump();
    const auto calls = driver.Display().LastPaint(hwnd());
    // Matches when one recorded call has both the wanted operation and the wanted values; order
    // and other calls do not matter.
    auto has = [&](RecordingRenderContext::Op op, auto pred) {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const auto& c) { return c.op == op && pred(c); });
    };
    EXPECT_TRUE(has(RecordingRenderContext::Op::FillRect,
                    [](const auto& c) { return c.argb == 0xFF102030; }));
    EXPECT_TRUE(has(RecordingRenderContext::Op::DrawImage,
                    [](const auto& c) { return c.text == CDuiString(u"file='btn.png'"); }));
    EXPECT_TRUE(has(RecordingRenderContext::Op::DrawText,
                    [](const auto& c) { return c.text == CDuiString(u"Ok") && c.width == 0; }));

    // The colour changer tints the images with its R-B-G word turned into ARGB.
    btn->SetIsChangerColor(true);
    btn->SetChangerColor(MakeChangerWord(0x10, 0x20, 0x30));
    btn->SetChangerAlpha(128);
    btn->SetShowHtml(true);
    driver.Pump();
    const auto tinted = driver.Display().LastPaint(hwnd());
    EXPECT_TRUE(std::any_of(tinted.begin(), tinted.end(), [](const auto& c) {
        // argb holds the tint and width the changer's alpha. The tint equals the background colour
        // set earlier, so the check on op keeps the fill from matching.
        return c.op == RecordingRenderContext::Op::DrawImage && c.argb == 0xFF102030u &&
               c.width == 128;
    }));
    EXPECT_TRUE(std::any_of(tinted.begin(), tinted.end(), [](const auto& c) {
        // For text, width tells markup from plain: it was 0 in the first paint and is 1 after
        // SetShowHtml.
        return c.op == RecordingRenderContext::Op::DrawText && c.width == 1;  // markup text
    }));
}

}  // namespace
}  // namespace dui
