// Menus: where they open, what a pick sends and who frees it, check items, closing them all.
#include <gtest/gtest.h>

#include "platform/dui/controls/menu.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/win/window.h"

namespace dui {
namespace {

using testing::TestWindow;
using testing::UiDriver;

// Opens popup menus over a main window and checks their position, what a pick delivers and when
// they close. Open creates a menu tied to the main window's paint manager, and ClickItem or key
// presses then make the pick. The pick arrives at the main window as a message carrying a record,
// which the fixture copies into a list and then releases. Open menus are tracked in state shared
// by all tests, so each test ends by closing whatever is left.
constexpr const char16_t* kMain = uR"(<Window size="300,200"><Control name="body"/></Window>)";

// Four entries of 30 at a width of 120 give the 120 x 120 menu that the position tests count on.
// The disabled entry sits before the last one, so key movement has something to skip.
constexpr const char16_t* kMenu =
    uR"(<Window><Menu width="120">
  <MenuElement name="lan" text="Language" height="30" userdata="lang-data"/>
  <MenuElement name="mute" text="Mute" height="30" checkitem="true"/>
  <MenuElement name="off" text="Disabled" height="30" enabled="false"/>
  <MenuElement name="exit" text="Exit" height="30"/>
</Menu></Window>)";

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        w.onCustom = [this](UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) -> LRESULT {
            // Messages other than the menu pick are left unhandled, so the window goes on to
            // process them as usual.
            bHandled = FALSE;
            if (uMsg == WM_MENUCLICK) {
                auto* cmd = reinterpret_cast<MenuCmd*>(wParam);
                // Copies the record before it is released below. The tests read only these copies.
                received.push_back(*cmd);
                // The receiver owns the record and gives it back to the paint manager.
                w.GetPaintManager().DeleteRecord(cmd);
                bHandled = TRUE;
            }
            return 0;
        };
    }
    // Runs before the fixture's members are destroyed, so no menu outlives the window and paint
    // manager it was opened with.
    void TearDown() override { CMenuWnd::DestroyAllMenus(); }

    // Gives null if the menu cannot be set up. The pump lets a new menu finish opening before a
    // test measures or clicks it. Tests close menus and do not delete them.
    CMenuWnd* Open(POINT pt, DWORD align = eMenuAlignment_Left | eMenuAlignment_Top,
                   MenuCheckInfo* checks = nullptr) {
        auto* menu = new CMenuWnd;
        if (!menu->Init(nullptr, kMenu, pt, &w.GetPaintManager(), checks, align))
            return nullptr;
        driver.Pump();
        return menu;
    }
    void ClickItem(CMenuWnd* menu, const char16_t* name) {
        // The item is looked up in the menu's own paint manager, since each menu is a separate
        // window with its own coordinates.
        CControlUI* item = menu->GetPaintManager().FindControl(name);
        ASSERT_NE(item, nullptr);
        driver.ClickAt(menu->GetHWND(), UiDriver::CenterOf(item));
    }

    UiDriver driver;
    TestWindow w{kMain};
    std::vector<MenuCmd> received;
};

struct AlignCase {
    DWORD align;
    POINT topLeft;  // for a 120 x 120 menu at (500, 400)
};

class MenuAlignTest : public MenuTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(MenuAlignTest, FlagsPutThePointAtTheNamedCorner) {
    CMenuWnd* menu = Open(POINT{500, 400}, GetParam().align);
    ASSERT_NE(menu, nullptr);
    RECT rc{};
    win::GetWindowRect(menu->GetHWND(), &rc);
    EXPECT_EQ(rc.left, GetParam().topLeft.x);
    EXPECT_EQ(rc.top, GetParam().topLeft.y);
    EXPECT_EQ(rc.right - rc.left, 120);
    EXPECT_EQ(rc.bottom - rc.top, 120);
    EXPECT_TRUE(win::IsWindowVisible(menu->GetHWND()));
}

// The point is (500, 400). A menu to the left starts at 500 - 120 = 380, and one above starts at
// 400 - 120 = 280.
INSTANTIATE_TEST_SUITE_P(Flags, MenuAlignTest,
                         ::testing::Values(AlignCase{6, POINT{500, 400}},     // right, below
                                           AlignCase{12, POINT{380, 400}},    // left, below
                                           AlignCase{18, POINT{500, 280}},    // right, above
                                           AlignCase{24, POINT{380, 280}}));  // left, above

TEST_F(MenuTest, MenuStaysOnTheWorkArea) {
    // Left in place, the menu would reach to 2020 and 1190. The limits are read from the display,
    // so the test does not depend on a fixed screen size.
    CMenuWnd* menu = Open(POINT{1900, 1070});
    ASSERT_NE(menu, nullptr);
    RECT rc{};
    win::GetWindowRect(menu->GetHWND(), &rc);
    const RECT work = driver.Display().GetMonitors().front().rcWork;
    EXPECT_LE(rc.right, work.right);
    EXPECT_LE(rc.bottom, work.bottom);
}

TEST_F(MenuTest, APickPostsTheRecordToTheReceiverAndClosesEveryMenu) {
    CMenuWnd* first = Open(POINT{10, 10});
    CMenuWnd* second = Open(POINT{300, 10});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The handle is taken before the click, because the pick closes this menu too and its object
    // may not be usable afterwards.
    const HWND firstHwnd = first->GetHWND();
    ClickItem(second, u"lan");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].szName, CDuiString(u"lan"));
    EXPECT_EQ(received[0].szUserData, CDuiString(u"lang-data"));
    EXPECT_EQ(received[0].szText, CDuiString(u"Language"));
    EXPECT_FALSE(received[0].bChecked);
    EXPECT_FALSE(win::IsWindow(firstHwnd));
    EXPECT_TRUE(CMenuWnd::GetOpenMenus().empty());
}

TEST_F(MenuTest, DisabledItemsAndReleasesOutsideTheItemPickNothing) {
    CMenuWnd* menu = Open(POINT{10, 10});
    ASSERT_NE(menu, nullptr);
    ClickItem(menu, u"off");
    CControlUI* exit = menu->GetPaintManager().FindControl(u"exit");
    // The press is on an enabled entry but the release is outside the menu, so it does not count
    // as a pick. After both attempts the menu must still be open.
    driver.Drag(menu->GetHWND(), UiDriver::CenterOf(exit), POINT{-50, -50});
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(CMenuWnd::IsOpen(menu));
}

TEST_F(MenuTest, CheckItemsToggleAndTheCheckMapKeepsTheirState) {
    // The map belongs to the caller and the menu writes to it through the pointer. It says true at
    // first, the pick flips it, and both the record and the map hold the new state, false.
    MenuCheckInfo checks{{u"mute", true}};
    CMenuWnd* menu = Open(POINT{10, 10}, eMenuAlignment_Left | eMenuAlignment_Top, &checks);
    ASSERT_NE(menu, nullptr);
    auto* mute = static_cast<CMenuElementUI*>(
        menu->GetPaintManager().FindControl(u"mute")->GetInterface(u"MenuElement"));
    EXPECT_TRUE(mute->GetChecked());
    ClickItem(menu, u"mute");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].bChecked);
    EXPECT_FALSE(checks[u"mute"]);
}

TEST_F(MenuTest, ArrowKeysSkipDisabledEntriesAndEnterPicks) {
    CMenuWnd* menu = Open(POINT{10, 10});
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 3; ++i)
        driver.PressKey(menu->GetHWND(), win::VK_DOWN);  // lan, mute, (off skipped) exit
    // Enter acts on the entry reached by the arrows. If the disabled one took a step, the third
    // press would stop there instead of on "exit".
    driver.PressKey(menu->GetHWND(), win::VK_RETURN);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].szName, CDuiString(u"exit"));
}

TEST_F(MenuTest, EscapeClosesWithoutARecord) {
    CMenuWnd* menu = Open(POINT{10, 10});
    ASSERT_NE(menu, nullptr);
    driver.PressKey(menu->GetHWND(), win::VK_ESCAPE);
    EXPECT_FALSE(CMenuWnd::IsOpen(menu));
    EXPECT_TRUE(received.empty());
}

TEST_F(MenuTest, ARecordForAReceiverThatIsGoneIsFreedByTheMenu) {
    CMenuWnd* menu = Open(POINT{10, 10});
    ASSERT_NE(menu, nullptr);
    win::DestroyWindow(w.GetHWND());
    driver.Pump();
    // The menu may or may not have closed along with the main window, and both are accepted. If it
    // is still open, a pick finds no receiver, so the menu has to free the record itself.
    if (CMenuWnd::IsOpen(menu))
        ClickItem(menu, u"lan");  // LeakSanitizer checks the record went
    EXPECT_TRUE(received.empty());
}

TEST_F(MenuTest, DestroyAllMenusClosesThemAtOnce) {
    ASSERT_NE(Open(POINT{10, 10}), nullptr);
    ASSERT_NE(Open(POINT{20, 20}), nullptr);
    // No pump follows, so the list of open menus must be empty as soon as the call returns.
    CMenuWnd::DestroyAllMenus();
    EXPECT_TRUE(CMenuWnd::GetOpenMenus().empty());
}

TEST_F(MenuTest, ALayoutWithoutAMenuFailsCleanly) {
    auto* menu = new CMenuWnd;
    // The markup parses but has no menu in it. Init must report failure and leave nothing in the
    // list of open menus.
    EXPECT_FALSE(
        menu->Init(nullptr, u"<Window><Control/></Window>", POINT{0, 0}, &w.GetPaintManager()));
    EXPECT_TRUE(CMenuWnd::GetOpenMenus().empty());
}

}  // namespace
}  // namespace dui
