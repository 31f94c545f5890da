// Lists: selection by mouse and keys, multiple selection with Ctrl, activation, the context
// "menu", selection bookkeeping as rows come and go, and scrolling.
#include <gtest/gtest.h>

#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/controls/scroll_bar.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"

namespace dui {
namespace {

using testing::NotifyRecorder;
using testing::TestWindow;
using testing::UiDriver;

// Checks list controls through simulated clicks, keys, wheel and drags as well as direct calls.
// The fixture opens a window with two lists: one allows several selected rows and is too short for
// its eight, the other selects singly and has room to spare. Tests act on rows by name, then
// compare the list's current row and selected indexes with the notifications caught by the
// recorder. The later tests change the rows or scroll, and check that indexes, positions and
// scroll bar stay in step.
constexpr const char16_t* kList =
    uR"(<Window size="300,200"><VerticalLayout>
  <List name="list" height="100" multiselect="true">
    <ListLabelElement name="r0" text="zero" height="20"/>
    <ListLabelElement name="r1" text="one" height="20" menu="true"/>
    <ListContainerElement name="r2" height="20"><Label name="r2label" text="two"/></ListContainerElement>
    <ListLabelElement name="r3" text="three" height="20" enabled="false"/>
    <ListLabelElement name="r4" text="four" height="20"/>
    <ListLabelElement name="r5" text="five" height="20"/>
    <ListLabelElement name="r6" text="six" height="20"/>
    <ListLabelElement name="r7" text="seven" height="20"/>
  </List>
  <List name="single" height="60">
    <ListLabelElement name="s0" text="a" height="20"/>
    <ListLabelElement name="s1" text="b" height="20"/>
  </List>
</VerticalLayout></Window>)";

class ListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        rec = std::make_unique<NotifyRecorder>(&w.GetPaintManager());
    }
    CListUI* list(const char16_t* name = u"list") {
        return static_cast<CListUI*>(w.GetPaintManager().FindControl(name)->GetInterface(u"List"));
    }
    // The assertion is in a helper, so a failure returns from the helper and not from the test
    // that called it.
    void Click(const char16_t* name, WPARAM keys = 0) {
        ASSERT_TRUE(driver.Click(w.GetHWND(), name, keys)) << CDuiString(name).ToUtf8();
    }

    // The order matters on destruction: the recorder goes first, while the window and its paint
    // manager still exist.
    UiDriver driver;
    TestWindow w{kList};
    std::unique_ptr<NotifyRecorder> rec;
};

TEST_F(ListTest, ClickSelectsOnPressAndReportsTheClickOnRelease) {
    Click(u"r1");
    EXPECT_EQ(list()->GetCurSel(), 1);
    // The two events have different senders: the list reports the selection, the row reports its
    // own click.
    EXPECT_EQ(rec->Events({"itemselect", "itemclick"}),
              (std::vector<std::string>{"itemselect:list", "itemclick:r1"}));
    // A click on a row's child selects the row.
    Click(u"r2label");
    EXPECT_EQ(list()->GetCurSel(), 2);
    EXPECT_EQ(list()->GetSelectItems(), std::vector<int>{2});
}

TEST_F(ListTest, CtrlTogglesRowsInAMultipleSelection) {
    Click(u"r0");
    Click(u"r2", win::MK_CONTROL);
    Click(u"r4", win::MK_CONTROL);
    EXPECT_EQ(list()->GetSelectItems(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(list()->GetCurSel(), 4);
    Click(u"r4", win::MK_CONTROL);  // off again
    EXPECT_EQ(list()->GetSelectItems(), (std::vector<int>{0, 2}));
    // Turning off the current row makes a row that is still selected the current one, here 2.
    EXPECT_EQ(list()->GetCurSel(), 2);
    EXPECT_FALSE(static_cast<CListLabelElementUI*>(
                     w.GetPaintManager().FindControl(u"r4")->GetInterface(u"ListLabelElement"))
                     ->IsSelected());
    // A plain click collapses the selection to one row.
    Click(u"r0");
    EXPECT_EQ(list()->GetSelectItems(), std::vector<int>{0});
    // Five clicks give four events, because the one that turned r4 off sends none.
    EXPECT_EQ(rec->Events({"itemselect"}).size(), 4u);
}

TEST_F(ListTest, CtrlInASingleSelectionListSelectsPlainly) {
    Click(u"s0");
    // Without multiple selection Ctrl has no effect: the result is row 1 alone, not rows 0 and 1.
    Click(u"s1", win::MK_CONTROL);
    EXPECT_EQ(list(u"single")->GetSelectItems(), std::vector<int>{1});
}

TEST_F(ListTest, DisabledRowsCannotBeSelected) {
    Click(u"r0");
    EXPECT_FALSE(list()->SelectItem(3));
    // Calls the driver directly, because the Click helper would demand success and a disabled row
    // need not accept the click.
    driver.Click(w.GetHWND(), u"r3");
    EXPECT_EQ(list()->GetCurSel(), 0);
}

TEST_F(ListTest, DoubleClickAndEnterActivate) {
    ASSERT_TRUE(driver.DoubleClick(w.GetHWND(), u"r0"));
    EXPECT_EQ(rec->Events({"itemactivate"}), std::vector<std::string>{"itemactivate:r0"});
    // Drops the events of the double click, so the next check sees only what Enter causes. The row
    // is still focused and current.
    rec->Clear();
    driver.PressKey(w.GetHWND(), win::VK_RETURN);
    EXPECT_EQ(rec->Events({"itemactivate", "return"}),
              (std::vector<std::string>{"itemactivate:r0", "return:r0"}));
}

TEST_F(ListTest, ContextMenuOnlyForRowsThatUseOne) {
    ASSERT_TRUE(driver.RightClick(w.GetHWND(), u"r1"));
    // The row without a menu is clicked last, so the current row must be 0 even though no "menu"
    // came from it.
    ASSERT_TRUE(driver.RightClick(w.GetHWND(), u"r0"));
    EXPECT_EQ(rec->Events({"menu"}), std::vector<std::string>{"menu:r1"});
    EXPECT_EQ(list()->GetCurSel(), 0);  // the right press selects too
}

TEST_F(ListTest, CodeSelectionNotifiesOnlyWhenAsked) {
    // With these arguments the selection is silent, while the defaults in the next call send one
    // event. Neither call gives a row the focus, as the last check shows.
    list()->SelectItem(4, false, false);
    EXPECT_TRUE(rec->Events({"itemselect"}).empty());
    list()->SelectItem(5);
    EXPECT_EQ(rec->Events({"itemselect"}).size(), 1u);
    list()->UnSelectAllItems();
    EXPECT_EQ(list()->GetCurSel(), -1);
    EXPECT_TRUE(list()->GetSelectItems().empty());
    EXPECT_EQ(w.GetPaintManager().GetFocus(), nullptr);
}

TEST_F(ListTest, ArrowKeysMoveTheSelectionOverDisabledRows) {
    Click(u"r2");
    // Row 3 is disabled, so Down goes from 2 to 4 and Up returns to 2. The click before was needed
    // to give the keys a target.
    driver.PressKey(w.GetHWND(), win::VK_DOWN);
    EXPECT_EQ(list()->GetCurSel(), 4);
    driver.PressKey(w.GetHWND(), win::VK_UP);
    EXPECT_EQ(list()->GetCurSel(), 2);
    driver.PressKey(w.GetHWND(), win::VK_END);
    EXPECT_EQ(list()->GetCurSel(), 7);
}

TEST_F(ListTest, SelectionFollowsRowsAddedAndRemoved) {
    CListUI* l = list();
    l->SelectItem(4);
    l->SelectMultiItem(6);
    auto* added = new CListLabelElementUI;
    added->SetFixedHeight(20);
    // The new row goes in above both selected ones, so 4 and 6 become 5 and 7. The list takes the
    // row over, and the test does not delete it.
    ASSERT_TRUE(l->AddAt(added, 0));
    EXPECT_EQ(l->GetSelectItems(), (std::vector<int>{5, 7}));
    EXPECT_EQ(l->GetCurSel(), 7);
    EXPECT_EQ(added->GetIndex(), 0);
    // Rows store their own index too, so the ones that moved must be renumbered along with the
    // list's selection.
    EXPECT_EQ(static_cast<CListLabelElementUI*>(l->GetItemAt(5))->GetIndex(), 5);

    // No other row takes over as current: it becomes -1, although row 5 is still selected.
    ASSERT_TRUE(l->RemoveAt(7));  // the current row goes
    EXPECT_EQ(l->GetSelectItems(), std::vector<int>{5});
    EXPECT_EQ(l->GetCurSel(), -1);
    // Removing a row above the selection shifts it back, from 5 to 4.
    ASSERT_TRUE(l->RemoveAt(0));
    EXPECT_EQ(l->GetSelectItems(), std::vector<int>{4});
    l->RemoveAll();
    EXPECT_TRUE(l->GetSelectItems().empty());
    driver.Pump();
}

// The row is removed while its own click is still being reported, so the code that sends the
// notification must not depend on the row staying in the list.
TEST_F(ListTest, AHandlerMayRemoveTheRowThatWasClicked) {
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"itemclick")
            list()->Remove(msg.pSender);
    };
    Click(u"r1");
    EXPECT_EQ(w.GetPaintManager().FindControl(u"r1"), nullptr);
    EXPECT_EQ(list()->GetCount(), 7);
}

TEST_F(ListTest, EnsureVisibleAndLineDownScrollByRows) {
    CListUI* l = list();
    EXPECT_EQ(l->GetScrollPos().cy, 0);
    l->EnsureVisible(7);
    const RECT view = l->GetPos();
    // Checks that the row lies inside the view instead of expecting an exact offset. Eight rows of
    // 20 in a height of 100 leave 60 to scroll.
    EXPECT_LE(l->GetItemAt(7)->GetPos().bottom, view.bottom);
    EXPECT_GE(l->GetItemAt(7)->GetPos().top, view.top);
    l->EnsureVisible(0);
    EXPECT_EQ(l->GetScrollPos().cy, 0);
    l->LineDown();
    EXPECT_EQ(l->GetScrollPos().cy, 20);
    // Rows added and shown at once: EnsureVisible places them before scrolling.
    for (int i = 0; i < 5; ++i) {
        auto* row = new CListLabelElementUI;
        row->SetFixedHeight(20);
        l->Add(row);
    }
    // There are now 13 rows, so 12 is the last index. No pump runs after the adding, so a range
    // left from the old eight rows would stop the scroll too early.
    l->EnsureVisible(12);
    EXPECT_EQ(l->GetScrollPos().cy, l->GetScrollRange().cy);
}

TEST_F(ListTest, ScrollBarAppearsAndItsArrowStepsTheList) {
    CListUI* l = list();
    auto* bar = static_cast<CScrollBarUI*>(l->GetVerticalScrollBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetScrollRange(), 60);  // 8 rows of 20 in 100
    const RECT down = bar->GetButton2Rect();
    // The second button is the arrow that moves down. One click must scroll by exactly the bar's
    // own line size.
    driver.ClickAt(w.GetHWND(), POINT{(down.left + down.right) / 2, (down.top + down.bottom) / 2});
    EXPECT_EQ(l->GetScrollPos().cy, bar->GetLineSize());
    // Rows narrow by the bar's width.
    EXPECT_EQ(l->GetItemAt(0)->GetPos().right, bar->GetPos().left);
    // Two rows of 20 fit in 60. The bar still exists, since it is used here without a null check,
    // but it is hidden.
    EXPECT_FALSE(list(u"single")->GetVerticalScrollBar()->IsVisible());
}

TEST_F(ListTest, DraggingTheThumbScrollsProportionally) {
    CListUI* l = list();
    auto* bar = static_cast<CScrollBarUI*>(l->GetVerticalScrollBar());
    const RECT thumb = bar->GetThumbRect();
    const POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    // The drag goes far past the end of the track, so the thumb must stop against the lower button
    // and the list at its full range.
    driver.Drag(w.GetHWND(), from, POINT{from.x, from.y + 1000});
    EXPECT_EQ(l->GetScrollPos().cy, l->GetScrollRange().cy);
    EXPECT_EQ(bar->GetThumbRect().bottom, bar->GetButton2Rect().top);
}

TEST_F(ListTest, WheelOverARowScrollsTheList) {
    // A wheel value of -120 is one notch towards the user. The row under the pointer must pass it
    // on to the list. Only the direction is checked, not the distance.
    driver.Wheel(w.GetHWND(), u"r1", -120);
    EXPECT_GT(list()->GetScrollPos().cy, 0);
}

TEST_F(ListTest, RowThatTakesNoMouseLeavesTheEventToTheList) {
    // The click then reaches the list itself, which does not work out a row from the position, so
    // nothing is selected.
    w.GetPaintManager().FindControl(u"r0")->SetMouseEnabled(false);
    Click(u"r0");
    EXPECT_EQ(list()->GetCurSel(), -1);
}

TEST_F(ListTest, ValueSetterPicksARowOutOfView) {
    // Only rows 0 to 4 fit in the view at first. Row 7 can be picked by its index without
    // scrolling to a point where it could be clicked.
    ASSERT_TRUE(driver.SetValue(w.GetHWND(), u"list", 7));
    EXPECT_EQ(list()->GetCurSel(), 7);
}

}  // namespace
}  // namespace dui
