// The device list entry: icons by type, set-up and queries, and the page timers on the manual
// clock with a fake page.
#include "ui/device_option.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fake_device_page.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/window_impl_base.h"
#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"
#include "skin_test_support.h"
#include "ui/control_factories.h"
#include "ui/light_frame_pace.h"

namespace ui {
namespace {

using testing::FakeDevicePage;

// Drives a device list entry inside a window built from a small skin, with a fake page in place of
// the device and a manual clock that decides when timers run. SetUp creates the window and one
// entry; a test then sets the page's link state, binds the page, calls StartLinkCheck and moves
// time on. The page's counters show which timers did their work, and ListWnd keeps the link
// messages that reached the window. The page must be bound before time passes, since the timers do
// nothing without one. kPush is one light tick in milliseconds.
constexpr int kPush = static_cast<int>(kLightFramePushMs);

// The main window stand-in: holds the device list and records the link messages.
class ListWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"ListWnd"; }
    // The tests look up both inner layouts by these names, and the three empty tab pages make the
    // indices 0 to 2 selectable.
    CDuiString GetSkinFile() override {
        return u"<Window size=\"600,200\"><VerticalLayout name=\"root\">"
               u"<HorizontalLayout name=\"device_select_layout\" height=\"120\"/>"
               u"<TabLayout name=\"velmo_device_switch\"><Control/><Control/><Control/>"
               u"</TabLayout></VerticalLayout></Window>";
    }
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override {
        if (uMsg == UWM_DEVICE_LINK_MSG)
            links.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
        // Recording leaves the message unhandled, so the window's normal processing goes on.
        bHandled = win::FALSE;
        return 0;
    }
    // One link message: wParam as the index and lParam as 1 for linked or 0 for lost. The
    // defaulted comparison lets whole vectors be checked at once.
    struct Link {
        int index;
        int linked;
        bool operator==(const Link&) const = default;
    };
    std::vector<Link> links;
};

class DeviceOptionTest : public testing::SkinTest {
  protected:
    // The controls are registered before AddEntry, because the builder has to create a
    // CDeviceOptionUI from the skin file.
    void SetUp() override {
        SkinTest::SetUp();
        RegisterUiControls();
        wnd.Create(nullptr, u"list", win::WS_POPUP | win::WS_VISIBLE, 0);
        driver.Pump();
        entry = AddEntry();
        ASSERT_NE(entry, nullptr);
        page.mainWnd = wnd.GetHWND();
    }
    // Closes the window and pumps its messages while the page member still exists, since the entry
    // holds a plain pointer to it.
    void TearDown() override {
        wnd.Close(0);
        driver.Pump();
        SkinTest::TearDown();
    }

    // Builds another entry from the same skin file and adds it to the list. The result is null
    // when the file's root is not a CDeviceOptionUI, which SetUp checks for the first entry.
    CDeviceOptionUI* AddEntry() {
        dui::CDialogBuilder builder;
        auto* list = static_cast<dui::CContainerUI*>(
            wnd.GetPaintManager().FindControl(u"device_select_layout"));
        dui::CControlUI* built = builder.Create(u"XML\\CustomControlXML\\DeviceOption.xml", nullptr,
                                                nullptr, &wnd.GetPaintManager(), nullptr);
        auto* option = built != nullptr ? dynamic_cast<CDeviceOptionUI*>(built) : nullptr;
        if (option != nullptr)
            list->Add(option);
        return option;
    }

    // Moves the clock on in 1 ms steps so that every re-armed timer runs when it is due.
    void Run(int ms) {
        for (int t = 0; t < ms; ++t)
            driver.AdvanceClock(1);
    }

    // Searches inside this entry, because each entry built from the skin file has a control of
    // this name.
    dui::COptionUI* Select() {
        return static_cast<dui::COptionUI*>(entry->FindSubControl(u"device_select"));
    }

    ListWnd wnd;
    CDeviceOptionUI* entry = nullptr;
    FakeDevicePage page;
};

// A type and subtype with the prefix they should lead to; the prefix appears both in the image
// names and in the tool tip's text key.
struct IconCase {
    int type;
    int subType;
    const char16_t* prefix;
};

TEST_F(DeviceOptionTest, IconsAndToolTipByType) {
    // The subtype decides only for type 3, where 0 and 1 give different icons; type 2 ignores its
    // 5. Types 0 and 9 fall back to the unknown icon.
    const IconCase cases[] = {{1, 0, u"kb"}, {2, 5, u"ms"},  {3, 0, u"hard_mp"}, {3, 1, u"soft_mp"},
                              {4, 0, u"hd"}, {5, 0, u"hub"}, {9, 0, u"unknow"},  {0, 0, u"unknow"}};
    for (const IconCase& c : cases) {
        // The same entry goes through all rows, so each call must replace the icons of the row
        // before.
        entry->SetDeviceType(c.type, c.subType);
        const CDuiString base = CDuiString(u"common/device_ico/") + c.prefix + u"_device_";
        EXPECT_EQ(Select()->GetNormalImage(), base + u"normal.png") << c.type;
        EXPECT_EQ(Select()->GetSelectedImage(), base + u"selected.png") << c.type;
        EXPECT_EQ(Select()->GetDisabledImage(), base + u"normal.png") << c.type;
        EXPECT_EQ(Select()->GetToolTip(), dui::CResourceManager::GetInstance()->GetText(
                                              CDuiString(c.prefix) + u"_device_name_text"));
    }
    // A mouse pad of an unknown kind stores its numbers and keeps the icons.
    entry->SetDeviceType(3, 2);
    EXPECT_EQ(entry->GetDeviceType(), 3);
    EXPECT_EQ(entry->GetDeviceSubType(), 2);
    // The last row of the table left the unknown icon, and that is the one still shown.
    EXPECT_EQ(Select()->GetNormalImage(), u"common/device_ico/unknow_device_normal.png");
}

// The mark swaps the normal and selected images for their synchro versions, and taking it off
// restores the image for the type.
TEST_F(DeviceOptionTest, SynchroIconPairFollowsTheMark) {
    entry->SetDeviceType(2, 0);
    entry->ShowSynchroOption(true);
    EXPECT_TRUE(entry->FindSubControl(u"synchro_device_select")->IsVisible());
    entry->SetSynchroSelected(true);
    EXPECT_TRUE(entry->IsSynchroSelected());
    EXPECT_EQ(Select()->GetNormalImage(), u"common/device_ico/ms_device_synchro_normal.png");
    EXPECT_EQ(Select()->GetSelectedImage(), u"common/device_ico/ms_device_synchro_selected.png");
    // The disabled image is left by the mark.
    EXPECT_EQ(Select()->GetDisabledImage(), u"common/device_ico/ms_device_normal.png");
    entry->SetSynchroSelected(false);
    EXPECT_EQ(Select()->GetNormalImage(), u"common/device_ico/ms_device_normal.png");
}

TEST_F(DeviceOptionTest, SetUpAndQueries) {
    entry->BindDeviceTab(u"velmo_device_switch", 2);
    EXPECT_EQ(entry->GetDeviceTabIndex(), 2);
    EXPECT_EQ(entry->GetDeviceTabLayoutName(), u"velmo_device_switch");
    entry->SetPowerTab(u"velmo_device_power_switch", 1);
    // A negative index is ignored, so the 1 set just before stays.
    entry->SetPowerTab(u"velmo_device_power_switch", -1);
    EXPECT_EQ(entry->GetPowerTabIndex(), 1);
    // A null name refuses the whole call: the valid index 0 is not taken either.
    entry->SetPowerTab(nullptr, 0);
    EXPECT_EQ(entry->GetPowerTabIndex(), 1);
    EXPECT_EQ(entry->GetPowerTabLayoutName(), u"velmo_device_power_switch");

    entry->SetDeviceName(u"Mouse");
    EXPECT_EQ(entry->FindSubControl(u"device_select_name")->GetText(), u"Mouse");

    // Two separate states: hiding through the container makes the entry invisible but leaves it
    // counted as shown, while SetVisible(false) clears the shown state too.
    entry->SetContainerVisible(false);
    EXPECT_TRUE(entry->IsShown());
    EXPECT_FALSE(entry->IsVisible());
    entry->SetVisible(false);
    EXPECT_FALSE(entry->IsShown());

    entry->SetDevicePage(&page);
    // Binding works both ways: the page learns its entry as well.
    EXPECT_EQ(page.entry, entry);
    EXPECT_EQ(entry->GetDevicePage(), &page);
}

TEST_F(DeviceOptionTest, ClickSelectsTheDevicePageAndOneEntryOfTheGroup) {
    CDeviceOptionUI* second = AddEntry();
    entry->SetGroup(u"tab_header_device");
    second->SetGroup(u"tab_header_device");
    entry->BindDeviceTab(u"velmo_device_switch", 1);
    second->BindDeviceTab(u"velmo_device_switch", 2);
    // Both entries contain a control called device_select, so the one to be clicked needs a name
    // of its own.
    Select()->SetName(u"first_select");
    driver.Pump();
    driver.Click(wnd.GetHWND(), u"first_select");
    EXPECT_TRUE(entry->IsSelected());
    auto* tab =
        static_cast<dui::CTabLayoutUI*>(wnd.GetPaintManager().FindControl(u"velmo_device_switch"));
    EXPECT_EQ(tab->GetCurSel(), 1);
    // Selecting from code acts like the click: it deselects the other entry of the group and
    // switches the tab page.
    second->SetSelected(true);
    EXPECT_FALSE(entry->IsSelected());
    EXPECT_EQ(tab->GetCurSel(), 2);
}

TEST_F(DeviceOptionTest, WiredPageConnectsAfterHalfASecondThenPushesFrames) {
    page.SetLink(false, true);
    entry->SetDevicePage(&page);
    entry->StartLinkCheck();
    // Stops 5 ms short of the half second, so the two checks pin the delay from both sides.
    Run(495);
    EXPECT_EQ(page.connects, 0);
    Run(5);
    EXPECT_EQ(page.connects, 1);
    // The first frame comes one light tick after the connect, not together with it.
    EXPECT_EQ(page.frames, 0);
    // One push per light tick.
    Run(5 * kPush);
    EXPECT_EQ(page.frames, 5);
    // A wired device sends no link message, and without a battery display its status is not read.
    EXPECT_TRUE(wnd.links.empty());
    EXPECT_EQ(page.statusReads, 0);

    // A closed channel stops the loop at its next run.
    page.SetLink(false, false);
    Run(5 * kPush);
    // The run already armed still adds one frame, 5 to 6; after it the timer is not armed again
    // and no reconnect follows.
    EXPECT_EQ(page.frames, 6);
    EXPECT_EQ(page.connects, 1);
}

// With light control handed away and the window inactive a push would neither send nor repaint:
// the timer rests until the page says either came back.
TEST_F(DeviceOptionTest, LightFramesRestWhileAPushWouldDoNothing) {
    page.SetLink(false, true);
    entry->SetDevicePage(&page);
    entry->StartLinkCheck();
    Run(500);
    Run(5 * kPush);
    ASSERT_EQ(page.frames, 5);
    page.lightControl = false;
    Run(5 * kPush);
    EXPECT_EQ(page.frames, 10) << "the preview still repaints in an active window";
    page.windowActive = false;
    Run(5 * kPush);
    // One more run, 10 to 11, finds both conditions gone and lets the timer rest; the 1000 ms
    // after it add nothing.
    EXPECT_EQ(page.frames, 11);
    Run(1000);
    EXPECT_EQ(page.frames, 11);

    page.lightControl = true;
    entry->ResumeLightFrames();
    entry->ResumeLightFrames();  // a second call arms nothing twice
    Run(5 * kPush);
    // Exactly five more, 11 to 16; a timer armed twice by the second call would have pushed more.
    EXPECT_EQ(page.frames, 16);

    // Gone with its device: nothing resumes until the next connect.
    page.lightControl = false;
    page.SetLink(false, false);
    Run(5 * kPush);
    page.lightControl = true;
    entry->ResumeLightFrames();
    Run(5 * kPush);
    // The 17th frame is the last armed run, which met the closed channel. Resuming afterwards adds
    // none, although light control is back.
    EXPECT_EQ(page.frames, 17);
}

// The selected entry's panel repaints only for a preview that changed; a change made while the
// window was inactive is drawn once it is active again.
TEST_F(DeviceOptionTest, ThePanelRepaintsOnlyForAChangedPreview) {
    // Counts repaint requests in place of passing them to a window.
    struct Panel : dui::CControlUI {
        void Invalidate() override { ++repaints; }
        int repaints = 0;
    } panel;
    page.SetLink(false, true);
    entry->SetDevicePage(&page);
    entry->SetSelectPanel(&panel);
    entry->SetSelected(true);
    entry->StartLinkCheck();
    // The connect takes the first 500 ms, and the two ticks after it bring one repaint each.
    Run(500 + 2 * kPush);
    EXPECT_EQ(panel.repaints, 2);
    page.previewChanges = false;
    Run(3 * kPush);
    EXPECT_EQ(panel.repaints, 2);

    // The preview changes for a single tick while the window is inactive, then holds still, so the
    // change has to be remembered to be drawn later.
    page.windowActive = false;
    page.previewChanges = true;
    Run(kPush);
    page.previewChanges = false;
    Run(kPush);
    EXPECT_EQ(panel.repaints, 2);
    page.windowActive = true;
    Run(2 * kPush);
    // The remembered change is drawn once, 2 to 3, and not again at the second tick.
    EXPECT_EQ(panel.repaints, 3);
    // The panel lives on this test's stack while the entry lasts until TearDown, so the pointer is
    // taken back.
    entry->SetSelectPanel(nullptr);
}

TEST_F(DeviceOptionTest, UnlinkedWirelessDeviceHidesOnceAndRetriesUntilItAnswers) {
    page.SetLink(true, true);
    // The channel is open but the wireless device behind it does not answer, so the check hides
    // the entry instead of connecting.
    page.online = false;
    entry->SetDevicePage(&page);
    entry->StartLinkCheck();
    Run(500);
    EXPECT_FALSE(entry->IsShown());
    EXPECT_EQ(wnd.links, (std::vector<ListWnd::Link>{{7, 0}}));
    Run(6000);
    EXPECT_EQ(wnd.links.size(), 1u);  // hidden already: no second message
    EXPECT_EQ(page.connects, 0);

    page.online = true;
    // The retry goes on while the entry is hidden, and one falls within these 3000 ms; it connects
    // and reports the device as linked.
    Run(3000);
    EXPECT_EQ(page.connects, 1);
    EXPECT_EQ(wnd.links.back(), (ListWnd::Link{7, 1}));
    // Frames every 500 ms once the first one (one light tick after the connect) ran.
    const int framesAfterConnect = page.frames;
    Run(1000);
    // 1000 ms at one frame per 500 ms gives 2.
    EXPECT_EQ(page.frames - framesAfterConnect, 2);
}

TEST_F(DeviceOptionTest, LinkPollReportsLossAndReturn) {
    win::testing_support::TempDir dir;
    const std::string traceFile = dir / "trace.log";
    // Set before the first poll, so that the trace lines end up in the temporary file.
    win::testing_support::ScopedEnv trace("VELMO_TRACE", traceFile.c_str());
    page.SetLink(true, true);
    page.showPower = true;
    entry->SetDevicePage(&page);
    entry->StartLinkCheck();
    Run(500);
    ASSERT_EQ(page.connects, 1);
    EXPECT_EQ(wnd.links, (std::vector<ListWnd::Link>{{7, 1}}));
    Run(2000);  // first link poll: online and shown, nothing to report
    EXPECT_EQ(wnd.links.size(), 1u);

    page.online = false;
    Run(3000);
    EXPECT_EQ(wnd.links.back(), (ListWnd::Link{7, 0}));
    EXPECT_TRUE(entry->IsShown());  // the main window hides it in answer
    // ListWnd only records messages, so the test does the main window's part here.
    entry->SetVisible(false);

    page.online = true;
    const int statusBefore = page.statusReads;
    Run(3000);
    EXPECT_EQ(wnd.links.back(), (ListWnd::Link{7, 1}));
    // The return brings one extra status read, so the battery display does not wait for its own
    // slow loop.
    EXPECT_EQ(page.statusReads, statusBefore + 1);

    // The debugger lines of the away and back polls, in that order, after the time stamps.
    std::ifstream in(traceFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Keeps what follows the time stamp's closing bracket, since the stamp differs from run to
        // run.
        const auto text = line.find("] ");
        if (text != std::string::npos && line.find("2.4g") != std::string::npos)
            lines.push_back(line.substr(text + 2));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"2.4gcesvdfherhue",
                                               "2.4gcesvdfherhue  12312423 123342341"}));
}

TEST_F(DeviceOptionTest, StatusLoopRunsOnlyWithABatteryDisplay) {
    page.SetLink(false, true);
    page.showPower = true;
    entry->SetDevicePage(&page);
    entry->StartLinkCheck();
    Run(500);
    // The first status read follows the connect within 50 ms.
    Run(50);
    EXPECT_EQ(page.statusReads, 1);
    // Stops 5 ms before the 20-second period is over, then completes it, to pin the interval from
    // both sides.
    driver.AdvanceClock(19995);
    EXPECT_EQ(page.statusReads, 1);
    driver.AdvanceClock(5);
    EXPECT_EQ(page.statusReads, 2);
    page.showPower = false;
    driver.AdvanceClock(20000);
    driver.AdvanceClock(20000);
    // The run already armed still reads once, 2 to 3, then finds no battery display and ends the
    // loop, so the second 20 seconds add nothing.
    EXPECT_EQ(page.statusReads, 3);
}

TEST_F(DeviceOptionTest, OneShotTimersAndUnknownIds) {
    entry->SetDevicePage(&page);
    auto& pm = wnd.GetPaintManager();
    // Arms the timers directly on the entry, without StartLinkCheck, so that no link timer runs
    // alongside them.
    for (win::UINT id : {1002u, 1003u, 1004u, 1006u})
        pm.SetTimer(entry, id, 10);
    // Ten times the interval: a timer that was not stopped at its first run would raise its
    // counter above 1.
    Run(100);
    EXPECT_EQ(page.profileReads, 1);
    EXPECT_EQ(page.poll3, 1);
    EXPECT_EQ(page.poll4, 1);
    EXPECT_EQ(page.frames + page.connects + page.statusReads, 0);
}

// No page is bound here. The 1000 ms cover twice the connect delay, so the link check has come due
// and has to cope with the missing page.
TEST_F(DeviceOptionTest, WithoutAPageTimersDoNothing) {
    entry->StartLinkCheck();
    Run(1000);
    EXPECT_EQ(page.connects, 0);
    EXPECT_TRUE(wnd.links.empty());
}

}  // namespace
}  // namespace ui
