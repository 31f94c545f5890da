// Sliders and progress bars: the two value notifications, value geometry, code changes.
#include <gtest/gtest.h>

#include "platform/dui/controls/progress.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"

namespace dui {
namespace {

using testing::NotifyRecorder;
using testing::TestWindow;
using testing::UiDriver;

// Checks how sliders turn mouse, wheel, key and driver input into values and notifications, and
// how a progress bar turns its value into a filled rectangle. The controls share this markup and
// are looked up by name. Tests read values inside the notification handler as well as afterwards,
// which shows the value is already current when a notification goes out. A separate recorder keeps
// the notification names in order.
constexpr const char16_t* kSliders =
    uR"(<Window size="300,200"><VerticalLayout>
  <Slider name="light" width="210" height="20" min="0" max="100" value="10" thumbsize="10,10"/>
  <Slider name="dpi" width="210" height="20" min="200" max="6500" step="50"/>
  <Progress name="battery" width="200" height="10" min="0" max="100" value="40"/>
  <Control/>
</VerticalLayout></Window>)";

// Member order matters: the driver is built before the window, and the recorder, which is given
// the address of the window's paint manager, is destroyed before the window.
class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        // Attached after creation and the first pump, so the recorder starts once the window is
        // set up.
        rec = std::make_unique<NotifyRecorder>(&w.GetPaintManager());
    }
    // The name must be that of a slider in the markup, because the found control is used at once.
    CSliderUI* slider(const char16_t* name) {
        return static_cast<CSliderUI*>(
            w.GetPaintManager().FindControl(name)->GetInterface(u"Slider"));
    }
    // Sends one raw mouse message, so a test can stop between press, move and release. The point
    // is packed as two 16-bit words, x low and y high.
    void Deliver(UINT msg, WPARAM keys, POINT pt) {
        driver.Deliver(w.GetHWND(), msg, keys,
                       win::MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }

    UiDriver driver;
    TestWindow w{kSliders};
    std::unique_ptr<NotifyRecorder> rec;
};

TEST_F(SliderTest, DraggingSendsMoveValueChangedAndTheReleaseSendsValueChangedOnce) {
    CSliderUI* s = slider(u"light");
    std::vector<int> moveValues;
    int storedValue = -1;
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"movevaluechanged")
            moveValues.push_back(s->GetValue());
        if (msg.sType == u"valuechanged")
            storedValue = s->GetValue();
    };
    const RECT thumb = s->GetThumbRect();
    const POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    // A move without a button comes first, so the press lands on a control already under the
    // mouse.
    Deliver(win::WM_MOUSEMOVE, 0, grab);
    Deliver(win::WM_LBUTTONDOWN, win::MK_LBUTTON, grab);
    EXPECT_EQ(s->GetValue(), 10);  // grabbing the thumb keeps the value
    Deliver(win::WM_MOUSEMOVE, win::MK_LBUTTON, s->PointFromValue(30));
    Deliver(win::WM_MOUSEMOVE, win::MK_LBUTTON, s->PointFromValue(30));  // no change, no notify
    // Capture: the drag goes on beyond the slider's rectangle and clamps.
    Deliver(win::WM_MOUSEMOVE, win::MK_LBUTTON, POINT{s->GetPos().right + 50, 0});
    // Until the button is released, the drag has produced no valuechanged.
    EXPECT_TRUE(rec->Events({"valuechanged"}).empty());
    Deliver(win::WM_LBUTTONUP, 0, POINT{s->GetPos().right + 50, 0});
    // Three moves give two entries: 30, nothing for the repeated 30, then 100 after clamping.
    EXPECT_EQ(moveValues, (std::vector<int>{30, 100}));
    EXPECT_EQ(storedValue, 100);
    EXPECT_EQ(rec->Events({"valuechanged"}).size(), 1u);
}

TEST_F(SliderTest, PressOnTheTrackJumpsThere) {
    CSliderUI* s = slider(u"light");
    driver.ClickAt(w.GetHWND(), s->PointFromValue(70));
    EXPECT_EQ(s->GetValue(), 70);
    // A press on the track reports the jump first, and the release then reports the final value.
    EXPECT_EQ(rec->Events({"movevaluechanged", "valuechanged"}),
              (std::vector<std::string>{"movevaluechanged:light", "valuechanged:light"}));
}

TEST_F(SliderTest, CodeChangesDoNotNotifySoHandlersMaySnapTheValue) {
    CSliderUI* s = slider(u"dpi");
    // The handler changes the value while being notified. This does not loop, because SetValue
    // from code sends nothing. For 1234 it computes (1234 + 25) / 50 = 25 in whole numbers, times
    // 50 = 1250.
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"valuechanged")
            s->SetValue((s->GetValue() + 25) / 50 * 50);
    };
    s->SetValue(1000);
    EXPECT_TRUE(rec->Events().empty());
    // Unlike the slider's own SetValue, the driver's call does notify, so the handler runs and
    // snaps.
    ASSERT_TRUE(driver.SetValue(w.GetHWND(), u"dpi", 1234));
    EXPECT_EQ(s->GetValue(), 1250);
    EXPECT_EQ(rec->Events({"valuechanged"}).size(), 1u);
}

TEST_F(SliderTest, ValueSetterReachesValuesFinerThanAPixel) {
    // 6300 values over 200 pixels: the exact value still arrives with the release.
    int stored = 0;
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"valuechanged")
            stored = slider(u"dpi")->GetValue();
    };
    // One pixel covers about 31.5 values here, and 4321 is not a multiple of the step of 50, so
    // neither pixel nor step rounding may alter it.
    ASSERT_TRUE(driver.MoveSlider(w.GetHWND(), u"dpi", 4321));
    EXPECT_EQ(stored, 4321);
}

TEST_F(SliderTest, ValueAndPointMapBothWaysAndClampAtTheEnds) {
    CSliderUI* s = slider(u"light");
    // The thumb is 10 wide in a 210-wide slider, leaving 200 pixels of travel for 0 to 100. That
    // is two pixels per value, enough for an exact round trip.
    for (int v : {0, 1, 50, 99, 100})
        EXPECT_EQ(s->ValueFromPoint(s->PointFromValue(v)), v) << v;
    EXPECT_EQ(s->ValueFromPoint(POINT{s->GetPos().left - 100, 0}), 0);
    EXPECT_EQ(s->ValueFromPoint(POINT{s->GetPos().right + 100, 0}), 100);
    // The setter clamps to the range too, not just the mouse mapping.
    s->SetValue(500);
    EXPECT_EQ(s->GetValue(), 100);
}

TEST_F(SliderTest, WheelAndArrowKeysStepAndNotify) {
    CSliderUI* s = slider(u"dpi");
    s->SetValue(1000);
    // A wheel delta of 120 is one notch and adds one step of 50. The two left keys below take 1050
    // down to 950.
    driver.Wheel(w.GetHWND(), u"dpi", 120);
    EXPECT_EQ(s->GetValue(), 1050);
    s->SetFocus();
    driver.PressKey(w.GetHWND(), win::VK_LEFT);
    driver.PressKey(w.GetHWND(), win::VK_LEFT);
    EXPECT_EQ(s->GetValue(), 950);
    // One for the wheel and two for the keys; the SetValue at the start adds none.
    EXPECT_EQ(rec->Events({"valuechanged"}).size(), 3u);
}

TEST_F(SliderTest, DisabledSliderIgnoresTheMouse) {
    CSliderUI* s = slider(u"light");
    s->SetEnabled(false);
    // An enabled slider would jump to 80 here.
    driver.ClickAt(w.GetHWND(), s->PointFromValue(80));
    EXPECT_EQ(s->GetValue(), 10);
    EXPECT_TRUE(rec->Events({"movevaluechanged", "valuechanged"}).empty());
}

TEST_F(SliderTest, ProgressCoversItsShareOfTheControl) {
    auto* p = static_cast<CProgressUI*>(
        w.GetPaintManager().FindControl(u"battery")->GetInterface(u"Progress"));
    const RECT item = p->GetPos();
    // 40 of 100 over a width of 200 fills 80 pixels.
    EXPECT_EQ(p->GetForeRect().right - item.left, 80);
    p->SetMaxValue(20);  // the value follows the narrower range
    EXPECT_EQ(p->GetValue(), 20);
    EXPECT_EQ(p->GetForeRect().right, item.right);
    p->SetHorizontal(false);
    p->SetValue(10);
    // A vertical bar fills from the bottom up: 10 of 20 covers the lower half.
    EXPECT_EQ(p->GetForeRect().top, item.bottom - (item.bottom - item.top) / 2);
    ASSERT_TRUE(driver.SetValue(w.GetHWND(), u"battery", 5));
    EXPECT_EQ(p->GetValue(), 5);
}

}  // namespace
}  // namespace dui
