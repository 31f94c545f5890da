// Combos: the drop list window, picking, selection from code, edit items, and items that
// change while the list is open.
#include <gtest/gtest.h>

#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/combo_window.h"
#include "platform/dui/controls/edit.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/win/window.h"

namespace dui {
namespace {

using testing::NotifyRecorder;
using testing::TestWindow;
using testing::UiDriver;

// The tests run a combo in a real test window and follow its items into the drop list and back.
// Opening the list hands the items to a popup window with its own paint manager, so clicks and
// keys for them go to the popup's handle. Notifications still arrive through the combo's window,
// where the recorder and onNotify see them. Closing the list returns the same item objects to that
// window. The layout has two label rows, an edit row and a second combo without items.
constexpr const char16_t* kCombo =
    uR"(<Window size="300,200"><VerticalLayout virtualwnd="page">
  <Combo name="loop" height="24" width="180" dropboxsize="0,100">
    <ListLabelElement name="once" text="once" height="23"/>
    <ListLabelElement name="forever" text="forever" height="23"/>
    <Edit name="times" height="23" numberonly="true"/>
  </Combo>
  <Combo name="empty" height="24"/>
</VerticalLayout></Window>)";

class ComboTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        rec = std::make_unique<NotifyRecorder>(&w.GetPaintManager());
    }
    // Looks the combo up on each call instead of caching it. The name must exist in the layout,
    // since the result is used without a check.
    CComboUI* combo(const char16_t* name = u"loop") {
        return static_cast<CComboUI*>(
            w.GetPaintManager().FindControl(name)->GetInterface(u"Combo"));
    }
    // Returns null if the click opened no list, so callers assert on the handle before using it.
    // The pump lets the new popup handle its pending messages before a test measures or clicks it.
    HWND OpenList() {
        driver.Click(w.GetHWND(), u"loop");
        CComboWnd* popup = combo()->GetDropDownWindow();
        if (popup == nullptr)
            return nullptr;
        driver.Pump();
        return popup->GetHWND();
    }

    UiDriver driver;
    TestWindow w{kCombo};
    std::unique_ptr<NotifyRecorder> rec;
};

TEST_F(ComboTest, ClickOpensTheListUnderTheComboAndAPickClosesIt) {
    const HWND popup = OpenList();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(rec->Events({"dropdown"}), std::vector<std::string>{"dropdown:loop"});
    RECT main{};
    RECT list{};
    win::GetWindowRect(w.GetHWND(), &main);
    win::GetWindowRect(popup, &list);
    // The combo's position is relative to its window, so the window's screen origin is added
    // before comparing it with the popup's screen rectangle.
    EXPECT_EQ(list.left, main.left + combo()->GetPos().left);
    EXPECT_EQ(list.top, main.top + combo()->GetPos().bottom);
    EXPECT_EQ(list.bottom - list.top, 69);  // three rows of 23, under the 100 limit

    CControlUI* row = combo()->GetItemAt(1);
    // While the list is open the row belongs to the popup's manager, so its centre is a point in
    // the popup and the click below must go there.
    EXPECT_EQ(row->GetManager(), &combo()->GetDropDownWindow()->GetPaintManager());
    driver.ClickAt(popup, UiDriver::CenterOf(row));
    EXPECT_EQ(combo()->GetCurSel(), 1);
    EXPECT_EQ(combo()->GetText(), CDuiString(u"forever"));
    EXPECT_EQ(rec->Events({"itemselect"}), std::vector<std::string>{"itemselect:loop"});
    EXPECT_FALSE(win::IsWindow(popup));
    EXPECT_FALSE(combo()->IsDropDownOpen());
    // The items are back with the combo's window, names included.
    EXPECT_EQ(row->GetManager(), &w.GetPaintManager());
    // The pointer taken while the list was open is still the control found by name, so items are
    // moved between the windows, not copied.
    EXPECT_EQ(w.GetPaintManager().FindControl(u"forever"), row);
}

TEST_F(ComboTest, ItemselectCarriesTheNewAndThePreviousIndex) {
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"itemselect")
            seen.emplace_back(msg.wParam, msg.lParam);
    };
    // Nothing is selected at first, so the first event carries 0 with -1 as the previous index;
    // the driver's change to row 1 then carries 1 and 0.
    combo()->SelectItem(0);
    ASSERT_TRUE(driver.SetValue(w.GetHWND(), u"loop", 1));
    EXPECT_EQ(seen, (std::vector<std::pair<WPARAM, LPARAM>>{{0, -1}, {1, 0}}));
}

TEST_F(ComboTest, SelectionFromCodeWithoutTheEventIsSilent) {
    // The last argument turns off the event; the selection still happens and is reported as true.
    EXPECT_TRUE(combo()->SelectItem(1, true, false));
    EXPECT_EQ(combo()->GetCurSel(), 1);
    EXPECT_TRUE(rec->Events({"itemselect"}).empty());
    // Index 7 is past the three items, so the call is refused.
    EXPECT_FALSE(combo()->SelectItem(7));
    ASSERT_NE(AsListItem(combo()->GetItemAt(1)), nullptr);
    // The row keeps a selected flag of its own, which has to agree with the combo's index.
    EXPECT_TRUE(AsListItem(combo()->GetItemAt(1))->IsSelected());
}

TEST_F(ComboTest, EnterInAnEditItemSendsItemeditreturnThroughTheComboWindow) {
    CDuiString virtualWnd;
    CDuiString typed;
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"itemeditreturn") {
            // The name comes from the virtualwnd attribute of the layout around the combo,
            // although the edit sits in the popup when Enter is pressed.
            virtualWnd = msg.sVirtualWnd;
            typed = msg.pSender->GetText();
        }
    };
    const HWND popup = OpenList();
    ASSERT_NE(popup, nullptr);
    CControlUI* edit = combo()->GetItemAt(2);
    EXPECT_NE(CDuiString(edit->GetClass()).Find(u"EditUI"), -1);
    // Pressing on the edit keeps the list open for typing.
    driver.ClickAt(popup, UiDriver::CenterOf(edit));
    ASSERT_TRUE(win::IsWindow(popup));
    // The characters go to the popup, where the click above put the edit in focus. Both are
    // digits, as the item is numberonly.
    for (WCHAR ch : std::u16string(u"12"))
        driver.Deliver(popup, win::WM_CHAR, ch, 1);
    driver.PressKey(popup, win::VK_RETURN);
    EXPECT_EQ(rec->Events({"itemeditreturn"}), std::vector<std::string>{"itemeditreturn:times"});
    EXPECT_EQ(typed, CDuiString(u"12"));
    EXPECT_EQ(virtualWnd, CDuiString(u"page"));
    // Enter in the edit also closes the list, and the typed text stays with the item once it is
    // back in the combo.
    EXPECT_FALSE(win::IsWindow(popup));
    EXPECT_EQ(combo()->GetItemAt(2)->GetText(), CDuiString(u"12"));
}

TEST_F(ComboTest, EscapeClosesWithoutAPick) {
    const HWND popup = OpenList();
    ASSERT_NE(popup, nullptr);
    driver.PressKey(popup, win::VK_ESCAPE);
    EXPECT_FALSE(win::IsWindow(popup));
    EXPECT_EQ(combo()->GetCurSel(), -1);
}

TEST_F(ComboTest, AHandlerMayRebuildTheItemsWhileTheListIsOpen) {
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"itemselect") {
            // Removes the very row whose click is being handled, so the combo and its popup must
            // not rely on that row after sending the event.
            combo()->RemoveAll();
            auto* item = new CListLabelElementUI;
            item->SetText(u"fresh");
            combo()->Add(item);
        }
    };
    const HWND popup = OpenList();
    ASSERT_NE(popup, nullptr);
    driver.ClickAt(popup, UiDriver::CenterOf(combo()->GetItemAt(0)));
    EXPECT_FALSE(win::IsWindow(popup));
    EXPECT_EQ(combo()->GetCount(), 1);
    // Row 0 had just been picked; clearing the items resets the selection, and the added item does
    // not inherit it.
    EXPECT_EQ(combo()->GetCurSel(), -1);
}

TEST_F(ComboTest, ComboDestroyedWhileItsListIsOpen) {
    const HWND popup = OpenList();
    ASSERT_NE(popup, nullptr);
    auto* parent = static_cast<CContainerUI*>(combo()->GetParent()->GetInterface(u"Container"));
    // From here on only the popup's handle may be used, because combo() would look up a control
    // that has left the window.
    parent->Remove(combo());
    driver.Pump();
    EXPECT_FALSE(win::IsWindow(popup));
}

TEST_F(ComboTest, AnEmptyOrDisabledComboDoesNotOpen) {
    driver.Click(w.GetHWND(), u"empty");
    EXPECT_FALSE(combo(u"empty")->IsDropDownOpen());
    combo()->SetEnabled(false);
    // This combo does have items, so only its disabled state can keep the list closed.
    driver.Click(w.GetHWND(), u"loop");
    EXPECT_FALSE(combo()->IsDropDownOpen());
    EXPECT_TRUE(rec->Events({"dropdown"}).empty());
}

TEST_F(ComboTest, HitTestsAnswerTheFieldNotItsItems) {
    // The items are children of the combo, yet a hit test on the closed field must answer with the
    // combo itself for clicks to open it.
    EXPECT_EQ(w.GetPaintManager().FindControl(UiDriver::CenterOf(combo())), combo());
}

}  // namespace
}  // namespace dui
