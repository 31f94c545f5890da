// The device list end to end over simulated built-in devices: arrivals open the channels and show
// the entries, losses close and hide them, the selection moves, and a refused open is retried.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "app/builtin_device_slots.h"
#include "app/worker_threads.h"
#include "device/device_catalogue.h"
#include "main_wnd_test_support.h"
#include "platform/dui/layouts.h"
#include "platform/win/constants.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"
#include "recording_main_wnd.h"
#include "ui/control_factories.h"
#include "ui/device_option.h"

namespace app {
namespace {

using testing::MainWndTest;
using testing::RefusingBackend;

constexpr int kMouseEntry = 0;
constexpr int kKeyboardEntry = 1;
constexpr int kMousePadEntry = 2;
constexpr int kHubEntry = 4;

// Channel indexes of CMainWnd::GetChannel.
constexpr int kKeyboardChannel = 0;
constexpr int kMouseChannel = 2;
constexpr int kReceiverChannel = 4;
constexpr int kHubChannel = 7;

// Records the main window's timer ticks.
class TimerRecorder : public dui::IMessageFilterUI {
  public:
    win::LRESULT MessageHandler(win::UINT uMsg, win::WPARAM wParam, win::LPARAM,
                                bool& bHandled) override {
        bHandled = false;
        if (uMsg == win::WM_TIMER)
            ticks.push_back(static_cast<win::UINT_PTR>(wParam));
        return 0;
    }
    [[nodiscard]] int Count(win::UINT_PTR id) const {
        return static_cast<int>(std::count(ticks.begin(), ticks.end(), id));
    }
    std::vector<win::UINT_PTR> ticks;
};

class DeviceListTest : public MainWndTest {
  protected:
    DeviceListTest() { ui::RegisterUiControls(); }
    ~DeviceListTest() override { window.reset(); }  // before the timer recorder goes

    // The window with the hidden entry of every device list row that window initialisation
    // builds, and its workers running.
    void StartWithEntries() {
        Create();
        window->GetPaintManager().AddMessageFilter(&timers);
        driver.Pump();
        ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
        auto* list = dynamic_cast<dui::CContainerUI*>(Find(u"device_select_layout"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), static_cast<int>(device::g_DeviceDescTable.size()));
    }

    ui::CDeviceOptionUI* Entry(int position) {
        auto* list = dynamic_cast<dui::CContainerUI*>(Find(u"device_select_layout"));
        return dynamic_cast<ui::CDeviceOptionUI*>(list->GetItemAt(position));
    }
    bool Shown(int position) { return Entry(position)->IsShown(); }
    bool Selected(int position) { return Entry(position)->IsSelected(); }
    bool Connected(int channel) { return window->GetChannel(channel)->IsConnected(); }
    int DeviceTab() {
        auto* tab = dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"));
        return tab->GetCurSel();
    }

    TimerRecorder timers;
};

TEST_F(DeviceListTest, StartsWithEveryEntryHiddenAndTheNoDevicePanel) {
    StartWithEntries();
    for (int i = 0; i < static_cast<int>(device::g_DeviceDescTable.size()); ++i)
        EXPECT_FALSE(Shown(i)) << i;
    EXPECT_TRUE(Find(u"No_device_Link")->IsVisible());
    EXPECT_EQ(window->GetSelectedDevicePage(), nullptr);
}

TEST_F(DeviceListTest, FirstKeyboardIsShownSelectedAndItsOpenTimerRunsOnce) {
    StartWithEntries();
    PlugAndWait("keyboard", [&] { return Connected(kKeyboardChannel); });
    EXPECT_TRUE(Shown(kKeyboardEntry));
    EXPECT_TRUE(Selected(kKeyboardEntry));
    EXPECT_FALSE(Find(u"No_device_Link")->IsVisible());
    EXPECT_EQ(DeviceTab(), device::g_DeviceDescTable[kKeyboardEntry].nTabIndex);
    EXPECT_FALSE(Find(u"tongbu_btn")->IsVisible());
    // A built-in entry has no page.
    EXPECT_EQ(window->GetSelectedDevicePage(), nullptr);

    ASSERT_TRUE(DriveUntil([&] { return timers.Count(KEYBOARD_OPEN_TIMER_ID) >= 1; }));
    driver.AdvanceClock(2000);
    EXPECT_EQ(timers.Count(KEYBOARD_OPEN_TIMER_ID), 1);
}

TEST_F(DeviceListTest, SecondDeviceIsShownUnselectedAndLosingTheSelectedOneMovesTheSelection) {
    StartWithEntries();
    PlugAndWait("keyboard", [&] { return Connected(kKeyboardChannel); });
    PlugAndWait("mouse", [&] { return Connected(kMouseChannel); });
    EXPECT_TRUE(Shown(kMouseEntry));
    EXPECT_FALSE(Selected(kMouseEntry));
    EXPECT_TRUE(Selected(kKeyboardEntry));
    EXPECT_TRUE(Find(u"tongbu_btn")->IsVisible());

    UnplugAndWait("keyboard", [&] { return !Connected(kKeyboardChannel) && !Shown(1); });
    EXPECT_TRUE(Selected(kMouseEntry));
    EXPECT_EQ(DeviceTab(), device::g_DeviceDescTable[kMouseEntry].nTabIndex);
    EXPECT_FALSE(Find(u"tongbu_btn")->IsVisible());
    window->UpdateSelectedDevice();
    EXPECT_EQ(window->GetSelectedOption(), kMouseEntry);

    UnplugAndWait("mouse", [&] { return !Shown(kMouseEntry); });
    EXPECT_TRUE(Find(u"No_device_Link")->IsVisible());
    EXPECT_EQ(DeviceTab(), 0);
    int first = 0;
    int count = 0;
    EXPECT_FALSE(window->FindVisibleDeviceOptions(first, count));
    EXPECT_EQ(count, 0);
}

TEST_F(DeviceListTest, WiredMouseAndReceiverShareOneEntryUntilBothAreGone) {
    StartWithEntries();
    PlugAndWait("receiver", [&] { return Connected(kReceiverChannel); });
    EXPECT_TRUE(Shown(kMouseEntry));
    PlugAndWait("mouse", [&] { return Connected(kMouseChannel); });

    UnplugAndWait("mouse", [&] { return !Connected(kMouseChannel); });
    EXPECT_TRUE(Shown(kMouseEntry));  // the receiver still reaches the mouse

    UnplugAndWait("receiver", [&] { return !Connected(kReceiverChannel); });
    EXPECT_FALSE(Shown(kMouseEntry));
}

TEST_F(DeviceListTest, HubAndMousePadEntriesFollowTheirDevices) {
    StartWithEntries();
    PlugAndWait("hub", [&] { return Connected(kHubChannel); });
    EXPECT_TRUE(Shown(kHubEntry));
    ASSERT_TRUE(DriveUntil([&] { return timers.Count(HUB_OPEN_TIMER_ID) >= 1; }));
    PlugAndWait("pad", [&] { return Shown(kMousePadEntry); });
    int first = -1;
    int count = 0;
    ASSERT_TRUE(window->FindVisibleDeviceOptions(first, count));
    EXPECT_EQ(first, kMousePadEntry);
    EXPECT_EQ(count, 2);
    UnplugAndWait("hub", [&] { return !Shown(kHubEntry); });
    EXPECT_TRUE(Selected(kMousePadEntry));
}

// The headset is found through its audio library, not a slot: its entry comes and goes with the
// library's answer, selected when it is the only device, and its open timer runs once per
// appearance.
TEST_F(DeviceListTest, HeadsetEntryFollowsTheAudioLibrary) {
    StartWithEntries();
    auto present = [&](bool on) {
        ASSERT_TRUE(WaitForCaptureRest());
        ext::HeadsetAudioStandIn::Instance().SetHeadsetPresent(on);
        ASSERT_TRUE(DriveUntil([&] { return Shown(kHeadsetEntry) == on; }));
    };
    present(true);
    EXPECT_TRUE(Selected(kHeadsetEntry));
    EXPECT_FALSE(Find(u"No_device_Link")->IsVisible());
    ASSERT_TRUE(DriveUntil([&] { return timers.Count(HEADSET_OPEN_TIMER_ID) == 1; }));

    present(false);
    EXPECT_TRUE(Find(u"No_device_Link")->IsVisible());
    present(true);
    ASSERT_TRUE(DriveUntil([&] { return timers.Count(HEADSET_OPEN_TIMER_ID) == 2; }));
}

// A device that refuses its command handle is neither shown nor left bound: the next capture pass
// tries it again and it comes up once it lets go.
TEST_F(DeviceListTest, RefusedOpenIsNotShownAndIsRetriedByTheNextPass) {
    auto refusing = std::make_shared<RefusingBackend>(backend);
    hid::ScopedBackends swapped{hid::BackendList{refusing}};
    refusing->refuse = true;
    StartWithEntries();
    win::ShowWindow(window->GetHWND(), win::SW_HIDE);  // kept in the tray by the user
    PlugAndWait("keyboard", [&] { return refusing->refused >= 4; });
    EXPECT_FALSE(Visible());  // every pass retries, none brings the window up
    EXPECT_FALSE(Connected(kKeyboardChannel));
    EXPECT_FALSE(Shown(kKeyboardEntry));
    EXPECT_FALSE(window->GetDeviceSlots().IsSlotBound(0));
    EXPECT_EQ(timers.Count(KEYBOARD_OPEN_TIMER_ID), 0);

    refusing->refuse = false;
    ASSERT_TRUE(DriveUntil([&] { return Connected(kKeyboardChannel); }));
    EXPECT_TRUE(Visible());  // up once the device opens
    EXPECT_TRUE(Shown(kKeyboardEntry));
    EXPECT_TRUE(window->GetDeviceSlots().IsSlotBound(0));
    window.reset();  // before the backends are swapped back
}

// Binds the first page slot whose device keeps several profiles, as the capture thread would,
// and gives its device list row; -1 when the tables have none.
int BindMultiProfilePageSlot(device::CDeviceSlotList& slots) {
    for (std::size_t i = device::kBuiltInSlotRows; i < device::g_HidInterfaceTable.size(); ++i) {
        device::DeviceSlotRecord candidate = device::g_HidInterfaceTable[i];
        if (candidate.wSubType == device::kSubTypeEvents ||
            candidate.wDeviceType == device::DEVTYPE_RECEIVER)
            continue;
        const int row = device::FindDeviceDescRow(candidate.wVendorId, candidate.wProductId,
                                                  candidate.wDeviceType, candidate.wSubType);
        if (row < 0 || device::g_DeviceXmlTable[static_cast<std::size_t>(row)].bMultiProfile == 0)
            continue;
        candidate.strDevicePath = u"page-device";
        int slot = -1;
        return slots.BindInterfaceSlot(candidate, slot) ? row : -1;
    }
    return -1;
}

// Laying the list out for a game mode hides the selected single-profile entry, which selects
// another entry, which lays the list out again: the recursion ends with the selection on the
// multi-profile entry and the keyboard out of sight but still counted as shown.
TEST_F(DeviceListTest, GameModeLayoutEndsAndMovesTheSelectionToAMultiProfileEntry) {
    StartWithEntries();
    PlugAndWait("keyboard", [&] { return Connected(kKeyboardChannel); });
    ASSERT_TRUE(Selected(kKeyboardEntry));

    // The capture thread would unbind the hand-made slot, whose path no device has: stop it
    // (it may still be mid-pass, sending to the window, so keep serving it).
    ASSERT_TRUE(win::SetEvent(window->GetWorkerStopEvent(kCaptureSlot)));
    win::HANDLE capture = window->GetWorkerThread(kCaptureSlot);
    ASSERT_TRUE(
        PumpUntil([&] { return win::WaitForSingleObject(capture, 0) == win::WAIT_OBJECT_0; }));
    const int pageRow = BindMultiProfilePageSlot(window->GetDeviceSlots());
    ASSERT_GE(pageRow, 0);
    Entry(pageRow)->SetVisible(true);
    ASSERT_TRUE(window->IsMultiProfileDeviceBound());
    window->SetHardwareGameModes(2, 1);

    window->DeviceSelectChanger(kKeyboardEntry, true, true);

    EXPECT_TRUE(Selected(pageRow));
    EXPECT_FALSE(Selected(kKeyboardEntry));
    EXPECT_TRUE(Shown(kKeyboardEntry));
    EXPECT_FALSE(Entry(kKeyboardEntry)->IsVisible());
    EXPECT_EQ(window->GetHardwareGameModeIndex(), 1);

    // Back to the default profile: the keyboard comes back into sight.
    window->RefreshDeviceOptions(true);
    EXPECT_TRUE(Entry(kKeyboardEntry)->IsVisible());
}

// Whether `calls` holds `wanted` in that order, other calls in between.
bool CallsInOrder(const std::vector<std::string>& calls, const std::vector<std::string>& wanted) {
    auto at = calls.begin();
    for (const std::string& call : wanted) {
        at = std::find(at, calls.end(), call);
        if (at == calls.end())
            return false;
        ++at;
    }
    return true;
}

// Without a multi-profile device the list falls back to game mode 0: an open synchronised-
// lighting window is cancelled, the cleared marks stored, game mode 0 selected, the pages
// refreshed and the devices switched to profile 0, by the selection change as by the game-mode
// layout.
TEST_F(DeviceListTest, WithoutAMultiProfileDeviceTheStepsOfGameModeZeroRun) {
    testing::RecordingMainWnd& recording = testing::StartRecording(window, driver);
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    PlugAndWait("keyboard", [&] { return Connected(kKeyboardChannel); });
    recording.synchroWindowOpen = true;
    const std::vector<std::string> gameModeZero = {
        "SelectGameModeButton(0,0)", "RefreshDevicePages", "SwitchDeviceProfile(0,0)"};

    recording.calls.clear();
    window->DeviceSelectChanger(kKeyboardEntry, true, true);
    std::vector<std::string> wanted = {"OnSynchroApply(0,0)", "SaveSynchroFlags"};
    wanted.insert(wanted.end(), gameModeZero.begin(), gameModeZero.end());
    EXPECT_TRUE(CallsInOrder(recording.calls, wanted)) << ::testing::PrintToString(recording.calls);

    recording.calls.clear();
    window->RefreshDeviceOptions(false);
    wanted = {"OnSynchroApply(0,0)"};
    wanted.insert(wanted.end(), gameModeZero.begin(), gameModeZero.end());
    wanted.push_back("SaveSynchroFlags");
    EXPECT_TRUE(CallsInOrder(recording.calls, wanted)) << ::testing::PrintToString(recording.calls);

    // Closed, the window is not cancelled again.
    recording.synchroWindowOpen = false;
    recording.calls.clear();
    window->DeviceSelectChanger(kKeyboardEntry, true, true);
    EXPECT_FALSE(CallsInOrder(recording.calls, {"OnSynchroApply(0,0)"}));
    EXPECT_TRUE(CallsInOrder(recording.calls, gameModeZero));
}

TEST_F(DeviceListTest, OperationsIgnorePositionsOutsideTheList) {
    StartWithEntries();
    for (int position : {-1, 10, 1000}) {
        window->DeviceSelectChanger(position, true, true);
        window->HideDeviceOption(position);
    }
    int first = 0;
    int count = 0;
    EXPECT_FALSE(window->FindVisibleDeviceOptions(first, count));
    EXPECT_TRUE(Find(u"No_device_Link")->IsVisible());
}

}  // namespace
}  // namespace app
