// Scroll bars: the free-standing bar's own range, and the bar a horizontal container gets.
#include <gtest/gtest.h>

#include "platform/dui/controls/scroll_bar.h"
#include "platform/dui/layouts.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/ui_driver.h"

namespace dui {
namespace {

using testing::TestWindow;
using testing::UiDriver;

// Drives two scroll bars with simulated mouse input and checks the positions that result. The
// fixture opens a popup from markup, lets the driver pump messages so that layout is done, and
// then looks up the bar. Clicks and drags aim at rectangles the bars themselves report, so those
// must be read again after a position change. The second test follows a bar click into its
// container, whose children move the opposite way.
POINT Centre(const RECT& rc) {
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

class ScrollBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        bar = static_cast<CScrollBarUI*>(
            w.GetPaintManager().FindControl(u"bar")->GetInterface(u"ScrollBar"));
    }

    // Declared before the window, so the driver is built first and destroyed last.
    UiDriver driver;
    TestWindow w{
        uR"(<Window size="300,300"><VerticalLayout>
      <ScrollBar name="bar" height="116" range="100" linesize="8"/>
      <HorizontalLayout name="row" height="40" hscrollbar="true">
        <Control width="200"/><Control width="200"/>
      </HorizontalLayout>
      <Control/>
    </VerticalLayout></Window>)"};
    CScrollBarUI* bar = nullptr;
};

TEST_F(ScrollBarTest, ArrowsStepTheTrackPagesTheThumbDrags) {
    // 116 high: two 16-pixel arrows and a 84-pixel track.
    EXPECT_EQ(bar->GetThumbRect().top, bar->GetButton1Rect().bottom);
    // One arrow click moves by the markup's linesize of 8.
    driver.ClickAt(w.GetHWND(), Centre(bar->GetButton2Rect()));
    EXPECT_EQ(bar->GetScrollPos(), 8);
    driver.ClickAt(w.GetHWND(), Centre(bar->GetButton1Rect()));
    driver.ClickAt(w.GetHWND(), Centre(bar->GetButton1Rect()));
    EXPECT_EQ(bar->GetScrollPos(), 0);  // clamped at the start
    // The last track pixel above the lower arrow, which the thumb at position 0 leaves free.
    const POINT belowThumb{Centre(bar->GetThumbRect()).x, bar->GetButton2Rect().top - 1};
    driver.ClickAt(w.GetHWND(), belowThumb);
    EXPECT_EQ(bar->GetScrollPos(), 84);  // one track length
    const POINT thumb = Centre(bar->GetThumbRect());
    // 500 pixels up ends far outside the 116-pixel bar, so the drag must continue there and clamp
    // at 0.
    driver.Drag(w.GetHWND(), thumb, POINT{thumb.x, thumb.y - 500});
    EXPECT_EQ(bar->GetScrollPos(), 0);
}

TEST_F(ScrollBarTest, HorizontalContainerGetsABarAlongItsBottom) {
    auto* row = static_cast<CContainerUI*>(
        w.GetPaintManager().FindControl(u"row")->GetInterface(u"Container"));
    auto* hbar = static_cast<CScrollBarUI*>(row->GetHorizontalScrollBar());
    ASSERT_NE(hbar, nullptr);
    EXPECT_TRUE(hbar->IsHorizontal());
    EXPECT_TRUE(hbar->IsVisible());
    EXPECT_EQ(hbar->GetPos().bottom, row->GetPos().bottom);
    EXPECT_EQ(hbar->GetScrollRange(), 100);  // 400 wide content in 300
    driver.ClickAt(w.GetHWND(), Centre(hbar->GetButton2Rect()));
    EXPECT_EQ(row->GetScrollPos().cx, hbar->GetLineSize());
    // Scrolling right by one line shifts the first child left by the same amount.
    EXPECT_EQ(row->GetItemAt(0)->GetPos().left, row->GetPos().left - hbar->GetLineSize());
}

}  // namespace
}  // namespace dui
