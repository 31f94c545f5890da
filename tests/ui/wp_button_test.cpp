// The game-mode tile: which area a click lands in per tile type, and its set-up rules.
#include "ui/wp_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/dui/container.h"
#include "platform/dui/render.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/window_impl_base.h"
#include "platform/win/codepage.h"
#include "skin_test_support.h"

namespace ui {
namespace {

// Checks how a game-mode tile turns mouse input into notifications, and the rules for its type,
// name colour and hit areas. The fixture places one styled tile in a bar window; a parameterised
// test clicks fixed points per tile type and compares what a recorder heard, while the plain tests
// share the same tile for the rest. A click only lands where expected once the type is set, the
// tile is shown and the messages are pumped so that the layout has settled.
class BarWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"BarWnd"; }
    CDuiString GetSkinFile() override {
        return u"<Window size=\"400,300\"><Include source=\"common_style.xml\"/>"
               u"<HorizontalLayout name=\"bar\"/></Window>";
    }
};

struct HitCase {
    int type;
    dui::POINT pt;
    const char* expected;  // the tile's notification, "" for none
};

// The TEST_F cases use this fixture too. They must not call GetParam, which has a value only in a
// TEST_P.
class WpButtonTest : public testing::SkinTest, public ::testing::WithParamInterface<HitCase> {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        wnd.Create(nullptr, u"bar", win::WS_POPUP | win::WS_VISIBLE, 0);
        driver.Pump();
        tile = new CWPButton;
        // The recorder adds the sender's name to each event, so this name is the ":tile" in the
        // expected strings.
        tile->SetName(u"tile");
        // The style is looked up in the window's own paint manager, so the window has to be
        // created first.
        tile->ApplyAttributeList(wnd.GetPaintManager().GetStyle(u"gm_btn_style"));
        static_cast<dui::IContainerUI*>(
            wnd.GetPaintManager().FindControl(u"bar")->GetInterface(u"IContainer"))
            ->Add(tile);
        driver.Pump();
    }
    void TearDown() override {
        wnd.Close(0);
        driver.Pump();
        SkinTest::TearDown();
    }
    BarWnd wnd;
    CWPButton* tile = nullptr;
};

TEST_P(WpButtonTest, ClickLandsInTheFirstMatchingArea) {
    const HitCase c = GetParam();
    tile->SetButtonType(c.type);
    tile->SetVisible(true);
    driver.Pump();
    // Made after the set-up, so that only notifications caused by the click are recorded.
    dui::testing::NotifyRecorder rec(&wnd.GetPaintManager());
    driver.ClickAt(wnd.GetHWND(), c.pt);
    const auto events =
        rec.Events({"click_wpadd", "click_wpremove", "click_wpedit", "click_wpselect", "click"});
    // The whole list is compared, so a click that reports two areas fails just as one that reports
    // the wrong area.
    if (c.expected[0] == 0)
        EXPECT_TRUE(events.empty());
    else
        EXPECT_EQ(events, (std::vector<std::string>{std::string(c.expected) + ":tile"}));
}

// The edit area spans 167 to 192 by 2 to 27, as HotRectsFollowTheDpi expects, so {180, 15} hits it
// and {150, 15} falls to its left. {100, 210} lies in the label area, 30 to 192 by 190 to 234, and
// gives a plain click.
INSTANTIATE_TEST_SUITE_P(
    Areas, WpButtonTest,
    ::testing::Values(HitCase{1, {100, 100}, "click_wpadd"},
                      // The add tile draws no edit icon, yet its area still answers.
                      HitCase{1, {180, 15}, "click_wpedit"},
                      HitCase{2, {150, 15}, "click_wpremove"},
                      // The special tile has no remove area and nothing lies under it.
                      HitCase{3, {150, 15}, ""}, HitCase{3, {180, 15}, "click_wpedit"},
                      HitCase{2, {100, 210}, "click"}, HitCase{2, {100, 100}, "click_wpselect"},
                      HitCase{3, {100, 100}, "click_wpselect"},
                      // Inside the tile but in no area.
                      HitCase{2, {5, 5}, ""}));

// Remembers, for each notification of the tile, whether it showed pushed at that moment.
class PushedAtNotify : public dui::INotifyUI {
  public:
    void Notify(dui::TNotifyUI& msg) override {
        // The state is read during the call because the press has ended by the time ClickAt
        // returns. Senders that are not buttons are skipped.
        if (auto* button = dynamic_cast<dui::CButtonUI*>(msg.pSender))
            pushed.emplace_back(win::Utf16ToUtf8(msg.sType.view()),
                                (button->GetButtonState() & dui::UISTATE_PUSHED) != 0);
    }
    std::vector<std::pair<std::string, bool>> pushed;
};

// The window hears of the click while the tile still shows pushed; the press ends after it.
TEST_F(WpButtonTest, TheClickIsSentWhileTheTileShowsPushed) {
    tile->SetButtonType(2);
    tile->SetVisible(true);
    driver.Pump();
    PushedAtNotify seen;
    wnd.GetPaintManager().AddNotifier(&seen);
    driver.ClickAt(wnd.GetHWND(), {100, 100});
    // The notifier lives on the stack, so it must be taken out before the test ends or the manager
    // would keep a dangling pointer.
    wnd.GetPaintManager().RemoveNotifier(&seen);

    EXPECT_NE(std::find(seen.pushed.begin(), seen.pushed.end(),
                        std::pair<std::string, bool>("click_wpselect", true)),
              seen.pushed.end());
    EXPECT_EQ(tile->GetButtonState() & dui::UISTATE_PUSHED, 0u);
}

TEST_F(WpButtonTest, PressOutsideDoesNotCaptureAndTypeRules) {
    tile->SetButtonType(2);
    dui::testing::NotifyRecorder rec(&wnd.GetPaintManager());
    // These events go straight to the tile, past the window's own mouse handling. The release is
    // inside, but the press at x 350 was not, so no click may follow.
    dui::TEventUI down;
    down.Type = dui::UIEVENT_BUTTONDOWN;
    down.ptMouse = {350, 100};
    tile->DoEvent(down);
    dui::TEventUI up = down;
    up.Type = dui::UIEVENT_BUTTONUP;
    up.ptMouse = {100, 100};
    tile->DoEvent(up);
    EXPECT_TRUE(rec.Events().empty());

    tile->SetButtonType(0);
    EXPECT_FALSE(tile->IsEnabled());
    EXPECT_FALSE(tile->IsVisible());
    tile->SetButtonType(2);
    EXPECT_TRUE(tile->IsEnabled());
    EXPECT_FALSE(tile->IsVisible());  // the caller shows it

    tile->SetAttribute(u"GMNameTextColor", u"#FF112233");
    tile->SetAttribute(u"gmconnectmodetextcolor", u"FF445566");
    dui::RecordingRenderContext rc;
    tile->SetVisible(true);
    tile->SetGameModeName(u"Shooter");
    tile->PaintStatusImage(dui::ToHdc(&rc));
    // Without this flag the test would pass when the name is never drawn, as the colour check
    // inside the loop would not run.
    bool nameDrawn = false;
    for (const auto& call : rc.Calls()) {
        if (call.op == dui::RecordingRenderContext::Op::DrawText && call.text == u"Shooter") {
            nameDrawn = true;
            EXPECT_EQ(call.argb, 0xFF112233u);
        }
    }
    EXPECT_TRUE(nameDrawn);
}

TEST_F(WpButtonTest, HotRectsFollowTheDpi) {
    CWPButton::HotRects h = tile->GetHotRects();
    EXPECT_EQ(h.edit, (dui::RECT{167, 2, 192, 27}));
    EXPECT_EQ(h.editLabel, (dui::RECT{30, 190, 192, 234}));
    // 192 is twice the usual 96 DPI, so distances double: the 70 px from the tile's right edge are
    // 35 units, and the 44 px width is 22 units.
    wnd.GetPaintManager().SetDPI(192);
    driver.Pump();
    h = tile->GetHotRects();
    const dui::RECT item = tile->GetPos();
    EXPECT_EQ(h.edit.left, item.right - 70);
    EXPECT_EQ(h.led.right - h.led.left, 44);
}

}  // namespace
}  // namespace ui
