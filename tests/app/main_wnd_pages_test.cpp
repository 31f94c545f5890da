// The device pages end to end over simulated page devices: what start-up builds, binding and
// unbinding as devices come and go, a wireless mouse moving between cable and receiver, refused
// opens, removal of a page's controls, and the main window drawn with devices attached.
#include <cairo.h>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "app/screen_size.h"
#include "device/device_catalogue.h"
#include "main_wnd_test_support.h"
#include "pages/device_list_layout.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/layouts.h"
#include "platform/win/scoped_env.h"
#include "platform/win/screen_metrics.h"
#include "sim/command_interface.h"
#include "stall_watch.h"
#include "support/param_name.h"
#include "ui/control_factories.h"
#include "ui/device_option.h"
#include "ui/device_power.h"

namespace app {

using pages::kDeviceListName;
using pages::kDeviceTabName;
using pages::kFirstPageRow;
using pages::kPowerTabName;
using pages::kSynchroButtonName;
namespace {

using testing::MainWndTest;
using testing::RefusingBackend;

// Device list rows (and entry positions) of the page devices, and the slots of the wireless
// mouse's two command interfaces.
constexpr int kPadRow = 5;
constexpr int kMouse330Row = 6;
constexpr int kMouse350Row = 7;
constexpr int kKeyboardRow = 8;
constexpr int kMouse335Row = 9;
constexpr int kMouse330Slot = 10;
constexpr int kMouse350CableSlot = 12;
constexpr int kMouse350ReceiverSlot = 14;
constexpr int kKeyboardSlot = 16;
constexpr int kBuiltInKeyboardEntry = 1;

bool IsOpen(const device::HidChannel& record) {
    return record.File != nullptr;
}

class PagesTest : public MainWndTest {
  protected:
    explicit PagesTest(std::shared_ptr<dui::HeadlessDisplay> display = nullptr)
        : MainWndTest(std::move(display)) {
        ui::RegisterUiControls();
        set = sim::DeviceSet::FromList(
            "keyboard,pad2,mouse330,mouse350,receiver350,mouse335,keyboard-r58");
    }
    ~PagesTest() override { window.reset(); }

    void Start() {
        StartUp();
        ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    }

    // mouse350 on its cable, then its receiver (which does not reach the mouse), then the cable
    // pulled: the page moves to the receiver and asks it for the link.
    void MoveMouse350ToAnUnlinkedReceiver() {
        set.Receiver("receiver350")->SetLinked(false);
        Start();
        device::CHidReportChannel& channel = Channel(kMouse350Row);
        PlugAndWait("mouse350", [&] { return channel.IsConnected(); });
        PlugAndWait("receiver350", [&] {
            return window->GetDeviceSlots().IsSlotBound(kMouse350ReceiverSlot) &&
                   MousePage(kMouse350Row)->IsSyncInterfaceOpen(pages::kSyncKindReceiver);
        });
        UnplugAndWait("mouse350", [&] { return channel.m_bWireless != 0; });
    }

    dui::CContainerUI* Container(const char16_t* name) {
        return dynamic_cast<dui::CContainerUI*>(Find(name));
    }
    int EntryCount() { return Container(kDeviceListName)->GetCount(); }
    ui::CDeviceOptionUI* Entry(int position) {
        return dynamic_cast<ui::CDeviceOptionUI*>(Container(kDeviceListName)->GetItemAt(position));
    }
    pages::CSorvanelUSBDevice* PageOf(int position) {
        ui::CDeviceOptionUI* entry = Entry(position);
        return entry != nullptr ? dynamic_cast<pages::CSorvanelUSBDevice*>(entry->GetDevicePage())
                                : nullptr;
    }
    device::CHidReportChannel& Channel(int position) { return *PageOf(position)->GetChannel(); }
    pages::CSorvanelMouseDevice* MousePage(int position) {
        return dynamic_cast<pages::CSorvanelMouseDevice*>(PageOf(position));
    }
    bool LinkMessageSeen(int option, int linked) {
        const std::pair<win::WPARAM, win::LPARAM> wanted{static_cast<win::WPARAM>(option), linked};
        return std::find(window->linkMessages.begin(), window->linkMessages.end(), wanted) !=
               window->linkMessages.end();
    }
};

// Whether a page's event interfaces are open, and whether its sync threads run or were late to
// stop.
struct SyncState {
    bool open = false;
    bool running = false;
    bool late = false;  // its last stop had to wait past its bound
};

SyncState SyncStateOf(pages::CSorvanelUSBDevice* page) {
    SyncState state;
    if (auto* keyboard = dynamic_cast<pages::CSorvanelKeyboardDevice*>(page)) {
        state.open = keyboard->IsSyncInterfaceOpen();
        state.running = keyboard->GetSyncThread().IsRunning();
        state.late = keyboard->GetSyncThread().EndedLate();
    } else if (auto* pad = dynamic_cast<pages::CSorvanelMousePadDevice*>(page)) {
        state.open = pad->IsSyncInterfaceOpen();
        state.running = pad->GetSyncThread().IsRunning();
        state.late = pad->GetSyncThread().EndedLate();
    } else if (auto* mouse = dynamic_cast<pages::CSorvanelMouseDevice*>(page)) {
        for (int kind : {pages::kSyncKindWired, pages::kSyncKindReceiver}) {
            state.open = state.open || mouse->IsSyncInterfaceOpen(kind);
            state.running = state.running || mouse->GetSyncThread(kind)->IsRunning();
            state.late = state.late || mouse->GetSyncThread(kind)->EndedLate();
        }
    }
    return state;
}

TEST_F(PagesTest, StartUpBuildsTheHiddenPagesWithTheirEntriesAndBatteryDisplays) {
    auto screen = std::make_shared<win::FixedScreenMetrics>();
    screen->SetPrimarySize(1600, 900);
    const std::shared_ptr<win::ScreenMetrics> previous = win::InstallScreenMetrics(screen);
    Start();
    win::InstallScreenMetrics(previous);
    EXPECT_EQ(g_nScreenWidth, 1600);
    EXPECT_EQ(g_nScreenHeight, 900);

    ASSERT_EQ(EntryCount(), static_cast<int>(device::g_DeviceDescTable.size()));
    for (int row = 0; row < static_cast<int>(kFirstPageRow); ++row) {
        ui::CDeviceOptionUI* entry = Entry(row);
        ASSERT_NE(entry, nullptr) << row;
        EXPECT_FALSE(entry->IsShown()) << row;
        EXPECT_EQ(entry->GetDevicePage(), nullptr) << row;
        EXPECT_EQ(entry->GetDeviceTabIndex(),
                  device::g_DeviceDescTable[static_cast<std::size_t>(row)].nTabIndex);
    }

    dui::CContainerUI* deviceSwitch = Container(kDeviceTabName);
    dui::CContainerUI* powerSwitch = Container(kPowerTabName);
    std::vector<ui::CMpDevicePowerUI*> powers;
    for (int row = static_cast<int>(kFirstPageRow); row < EntryCount(); ++row) {
        ui::CDeviceOptionUI* entry = Entry(row);
        pages::CSorvanelUSBDevice* page = PageOf(row);
        ASSERT_NE(page, nullptr) << row;
        EXPECT_FALSE(entry->IsShown()) << row;
        EXPECT_FALSE(entry->IsVisible()) << row;
        EXPECT_EQ(page->GetOptionIndex(), row);
        EXPECT_FALSE(page->GetChannel()->IsConnected()) << row;
        // An entry, its page and its battery display line up by position.
        EXPECT_EQ(entry->GetDeviceTabIndex(), row);
        EXPECT_EQ(deviceSwitch->GetItemAt(row), page) << row;
        EXPECT_EQ(powerSwitch->GetItemAt(entry->GetPowerTabIndex()), page->GetPowerControl());
        powers.push_back(page->GetPowerControl());
    }
    EXPECT_EQ(window->GetPowerControls(), powers);

    std::vector<int> mice;
    for (const pages::CSorvanelMouseDevice* page : window->GetMousePages())
        mice.push_back(page->GetOptionIndex());
    EXPECT_EQ(mice, (std::vector<int>{kMouse330Row, kMouse350Row, kMouse335Row}));
    ASSERT_EQ(window->GetKeyboardPages().size(), 1u);
    EXPECT_EQ(window->GetKeyboardPages()[0]->GetOptionIndex(), kKeyboardRow);
    ASSERT_EQ(window->GetMousePadPages().size(), 1u);
    EXPECT_EQ(window->GetMousePadPages()[0]->GetOptionIndex(), kPadRow);

    // The built-in light-effect names of the shipped file, in file order.
    std::ifstream file(std::string(std::getenv("VELMO_TEST_SOURCE_DIR")) +
                       "/resources/DefaultData/velmo_default_light.json");
    Json::Value names;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), file, &names, nullptr));
    const std::pair<const char*, int> lists[] = {{"DefaultLightName", 0},
                                                 {"DefaultLightName", 1},
                                                 {"AreaLightName", 0},
                                                 {"AreaLightName", 1}};
    for (int list = 0; list < 4; ++list) {
        std::vector<dui::CDuiString> expected;
        for (const Json::Value& entry : names[lists[list].first][lists[list].second])
            expected.push_back(dui::CDuiString::FromUtf8(entry["LightName"].asString()));
        EXPECT_FALSE(expected.empty()) << list;
        EXPECT_EQ(window->GetLightNames(list), expected) << list;
    }
    EXPECT_TRUE(window->GetLightNames(4).empty());
}

// The wireless mouse on its cable, then its receiver as well, then the cable pulled and plugged
// in again, then the receiver pulled, then the cable: the page follows every step.
TEST_F(PagesTest, AWirelessMousePageMovesBetweenItsCableAndItsReceiver) {
    Start();
    pages::CSorvanelMouseDevice* mouse = MousePage(kMouse350Row);
    ASSERT_NE(mouse, nullptr);
    device::CHidReportChannel& channel = Channel(kMouse350Row);
    PlugAndWait("mouse350", [&] {
        return channel.IsConnected() && mouse->IsSyncInterfaceOpen(pages::kSyncKindWired);
    });
    EXPECT_EQ(channel.m_bWireless, 0);
    EXPECT_TRUE(IsOpen(channel.m_Hid));
    EXPECT_TRUE(Entry(kMouse350Row)->IsShown());
    EXPECT_TRUE(Entry(kMouse350Row)->IsSelected());  // the only entry shown
    EXPECT_EQ(window->GetSelectedDevicePage(), mouse);

    PlugAndWait("receiver350", [&] {
        return window->GetDeviceSlots().IsSlotBound(kMouse350ReceiverSlot) &&
               mouse->IsSyncInterfaceOpen(pages::kSyncKindReceiver);
    });
    EXPECT_EQ(channel.m_bWireless, 0);  // both present: it stays on the cable
    EXPECT_TRUE(channel.IsConnected());

    UnplugAndWait("mouse350", [&] {
        return channel.m_bWireless != 0 && !mouse->IsSyncInterfaceOpen(pages::kSyncKindWired);
    });
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_TRUE(IsOpen(channel.m_HidWireless));
    EXPECT_FALSE(IsOpen(channel.m_Hid));  // nothing left open on the vanished cable
    EXPECT_TRUE(Entry(kMouse350Row)->IsShown());
    EXPECT_FALSE(mouse->IsSyncInterfaceOpen(pages::kSyncKindWired));
    EXPECT_FALSE(mouse->GetSyncThread(pages::kSyncKindWired)->IsRunning());

    PlugAndWait("mouse350", [&] { return channel.m_bWireless == 0 && channel.IsConnected(); });
    EXPECT_TRUE(LinkMessageSeen(kMouse350Row, 1));
    EXPECT_TRUE(IsOpen(channel.m_Hid));
    EXPECT_TRUE(IsOpen(channel.m_HidWireless));  // the receiver is still there

    UnplugAndWait("receiver350", [&] { return !IsOpen(channel.m_HidWireless); });
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_EQ(channel.m_bWireless, 0);
    EXPECT_TRUE(Entry(kMouse350Row)->IsShown());

    UnplugAndWait("mouse350", [&] { return !channel.IsConnected(); });
    EXPECT_FALSE(Entry(kMouse350Row)->IsShown());
    EXPECT_FALSE(IsOpen(channel.m_Hid));
    EXPECT_EQ(MousePage(kMouse350Row), mouse);  // the page stays for the next arrival
}

TEST_F(PagesTest, TheReceiverAloneBindsItsRecordAndTheEntryWaitsForTheMouseToAnswer) {
    Start();
    device::CHidReportChannel& channel = Channel(kMouse350Row);
    PlugAndWait("receiver350", [&] { return channel.IsConnected(); });
    EXPECT_NE(channel.m_bWireless, 0);
    EXPECT_TRUE(IsOpen(channel.m_HidWireless));
    EXPECT_FALSE(IsOpen(channel.m_Hid));
    EXPECT_FALSE(Entry(kMouse350Row)->IsShown());
    // The entry's link check finds the mouse behind the receiver and tells the window.
    EXPECT_TRUE(DriveUntil([&] { return LinkMessageSeen(kMouse350Row, 1); }));
}

// Counts the trace lines whose text is exactly `text`.
int CountTraceLines(const std::string& file, const std::string& text) {
    std::ifstream in(file);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        const std::string suffix = "] " + text;
        if (line.size() >= suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            ++count;
    }
    return count;
}

// A trace file of its own per call: the trace sink keeps its file open while the name stays.
std::string TraceFile(const std::string& prefix) {
    static int run = 0;
    const std::string trace =
        (std::filesystem::path(::testing::TempDir()) /
         (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++run) + ".log"))
            .string();
    std::filesystem::remove(trace);
    return trace;
}

// A move to a receiver that does not reach its mouse: the receiver is asked 26 times, 50 ms apart,
// on a thread of its own (the interface thread drives the clock, so it cannot be the one
// waiting), then the link poll starts and reports the mouse away.
TEST_F(PagesTest, TheLinkQuestionOfAMoveToTheReceiverRunsOffTheInterfaceThread) {
    const std::string trace = TraceFile("link-question");
    win::testing_support::ScopedEnv traceTo("VELMO_TRACE", trace.c_str());
    MoveMouse350ToAnUnlinkedReceiver();
    EXPECT_LT(CountTraceLines(trace, "获取2.4G模式失败"), 25);
    ASSERT_TRUE(DriveUntil([&] { return CountTraceLines(trace, "获取2") == 1; }));
    EXPECT_EQ(CountTraceLines(trace, "获取2.4G模式失败"), 25);
    EXPECT_TRUE(DriveUntil([&] { return LinkMessageSeen(kMouse350Row, 0); }));
    std::filesystem::remove(trace);
}

// A question still asking is told to stop, and waited for, when the cable comes back and when
// the window goes: it never reads the status or reports, and nothing waits for the clock.
TEST_F(PagesTest, ALinkQuestionStillAskingIsStoppedByTheNextSwitchAndByTheWindowsEnd) {
    const std::string trace = TraceFile("link-stop");
    win::testing_support::ScopedEnv traceTo("VELMO_TRACE", trace.c_str());
    MoveMouse350ToAnUnlinkedReceiver();
    device::CHidReportChannel& channel = Channel(kMouse350Row);

    PlugAndWait("mouse350", [&] { return channel.m_bWireless == 0 && channel.IsConnected(); });
    driver.AdvanceClock(3000);
    EXPECT_EQ(CountTraceLines(trace, "获取2"), 0);

    UnplugAndWait("mouse350", [&] { return channel.m_bWireless != 0; });
    window.reset();
    EXPECT_EQ(CountTraceLines(trace, "获取2"), 0);
    std::filesystem::remove(trace);
}

// A receiver that never answers: its arrival, the entry's link checks and polls, a selection
// change, the mouse's moves to its cable and back, and the receiver's removal while a link
// question waits for it never hold the interface thread for 100 ms.
TEST_F(PagesTest, ASilentReceiverNeverStallsTheInterfaceThread) {
    sim::CommandInterface& receiver = set.Device("receiver350")->Commands();
    for (int i = 0; i < 500; ++i)
        receiver.AddFault({sim::Fault::Kind::kNoReply});
    Start();
    device::CHidReportChannel& channel = Channel(kMouse350Row);
    testing::StallWatch watch(driver.Clock());
    // Rounds of 10 clock milliseconds, each pump watched, until `done` holds and at least
    // `atLeastMs` went by.
    auto drive = [&](const std::function<bool()>& done, std::uint64_t atLeastMs = 0) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (std::uint64_t ms = 0; !done() || ms < atLeastMs; ms += 10) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            watch.Step([&] { driver.AdvanceClock(10); });
        }
        return true;
    };
    auto between = [&](auto change) {
        ASSERT_TRUE(drive([&] { return CaptureRests(); }));
        change();
    };

    between([&] { Plug("receiver350"); });
    ASSERT_TRUE(drive([&] { return channel.IsConnected(); }, 8000));
    EXPECT_FALSE(Entry(kMouse350Row)->IsShown());  // the mouse never answered through it

    watch.Step([&] { window->DeviceSelectChanger(kMouse350Row, true, true); });

    between([&] { Plug("mouse350"); });
    ASSERT_TRUE(drive([&] { return channel.m_bWireless == 0 && channel.IsConnected(); }));
    between([&] { Unplug("mouse350"); });
    ASSERT_TRUE(drive([&] { return channel.m_bWireless != 0; }, 4000));

    between([&] { Unplug("receiver350"); });
    ASSERT_TRUE(drive([&] { return !channel.IsConnected(); }));
    EXPECT_FALSE(window->GetLinkQuestions().IsPending(MousePage(kMouse350Row)));

    EXPECT_LT(watch.Longest(), 100u);
}

// The mouse on its cable with its receiver still plugged: the cable falls silent while the page's
// worker uploads a restore, and the receiver is pulled meanwhile. Closing the receiver's record
// does not wait out the exchange stuck on the cable.
TEST_F(PagesTest, PullingTheReceiverWhileTheCableIsSilentNeverStallsTheInterfaceThread) {
    Start();
    device::CHidReportChannel& channel = Channel(kMouse350Row);
    PlugAndWait("receiver350", [&] { return channel.IsConnected(); });
    PlugAndWait("mouse350", [&] { return channel.m_bWireless == 0 && IsOpen(channel.m_Hid); });
    ASSERT_TRUE(IsOpen(channel.m_HidWireless));
    window->DeviceSelectChanger(kMouse350Row, true, true);
    ASSERT_EQ(window->GetSelectedDevicePage(), PageOf(kMouse350Row));
    pages::CSorvanelUSBDevice& page = *PageOf(kMouse350Row);
    ASSERT_TRUE(DriveUntil([&] { return page.WaitDeviceIdle(1); }));

    sim::CommandInterface& cable = set.Device("mouse350")->Commands();
    for (int i = 0; i < 50; ++i)
        cable.AddFault({sim::Fault::Kind::kNoReply, 0, 0, 0x01});
    cable.ClearRequests();
    ASSERT_TRUE(WaitForCaptureRest());
    window->gameModeActive = 1;
    window->gameModeSlot = 0;
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    window->RestoreDefaults();
    // The worker's first request is on its way and waits for a reply that never comes; the clock
    // stands still, so it waits on.
    ASSERT_TRUE(PumpUntil([&] {
        const auto requests = cable.Requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const sim::CommandReport& r) { return r[3] == 0x01; });
    }));

    testing::StallWatch watch(driver.Clock());
    Unplug("receiver350");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (IsOpen(channel.m_HidWireless) && std::chrono::steady_clock::now() < giveUp)
        watch.Step([&] { driver.AdvanceClock(10); });
    EXPECT_FALSE(IsOpen(channel.m_HidWireless));
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_EQ(channel.m_bWireless, 0);
    EXPECT_LT(watch.Longest(), 100u);
}

// Every device falls silent with exchanges under way, a restore on a page and a status read of
// the built-in mouse both through their receivers: the window still closes at once, ending what
// waits on the devices instead of waiting it out.
TEST_F(PagesTest, AWindowWhoseDevicesAllFellSilentClosesAtOnce) {
    set = sim::DeviceSet::FromList("all");
    Start();
    ASSERT_TRUE(WaitForCaptureRest());
    // Both wireless mice reach the program through their receivers only.
    for (const auto& device : set.Devices()) {
        const std::string_view name = device->Traits().name;
        if (name != "mouse350" && name != "mouse")
            backend->Plug(device);
    }
    constexpr int kMouseChannel = 2;
    constexpr int kReceiverChannel = 4;
    constexpr int kBuiltInChannels[] = {0, kReceiverChannel, 6, 7};
    ASSERT_TRUE(DriveUntil([&] {
        for (int row = kPadRow; row <= kMouse335Row; ++row) {
            if (!Entry(row)->IsShown())
                return false;
        }
        return std::all_of(std::begin(kBuiltInChannels), std::end(kBuiltInChannels),
                           [&](int c) { return window->GetChannel(c)->IsConnected(); });
    }));
    ASSERT_FALSE(window->GetChannel(kMouseChannel)->IsConnected());
    ASSERT_NE(Channel(kMouse350Row).m_bWireless, 0);
    window->DeviceSelectChanger(kMouse350Row, true, true);
    pages::CSorvanelUSBDevice& page = *PageOf(kMouse350Row);
    ASSERT_EQ(window->GetSelectedDevicePage(), &page);
    ASSERT_TRUE(DriveUntil([&] { return page.WaitDeviceIdle(1); }));

    const auto silence = [](sim::CommandInterface& commands) {
        for (int i = 0; i < 1000; ++i)
            commands.AddFault({sim::Fault::Kind::kNoReply});
        commands.ClearRequests();
    };
    // The others first: their status reads and light frames go out and wait (a receiver would
    // lose its mouse's link in that time, and the page its entry).
    sim::CommandInterface& pageReceiver = set.Device("receiver350")->Commands();
    sim::CommandInterface& builtInReceiver = set.Device("receiver")->Commands();
    for (const auto& device : set.Devices()) {
        if (&device->Commands() != &pageReceiver && &device->Commands() != &builtInReceiver)
            silence(device->Commands());
    }
    driver.AdvanceClock(25'000);
    silence(pageReceiver);
    silence(builtInReceiver);
    window->gameModeActive = 1;
    window->gameModeSlot = 0;
    ASSERT_EQ(window->GetSelectedDevicePage(), &page);
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    window->RestoreDefaults();
    window->ReadMouseStatus();
    // The clock moves on: a worker may still be in a read of the time before, waiting out its
    // time-out ahead of these jobs.
    ASSERT_TRUE(DriveUntil(
        [&] { return !pageReceiver.Requests().empty() && !builtInReceiver.Requests().empty(); }));

    testing::StallWatch watch(driver.Clock());
    watch.Step([&] { delete window.release(); });
    EXPECT_LT(watch.Longest(), 200u);
}

// A page device plugged in, pulled and plugged in again; the second mouse pad model is served
// by its page like the others.
struct PageDeviceCase {
    const char* model;
    int row;
    bool hasEvents;
};

class PageDeviceTest : public PagesTest, public ::testing::WithParamInterface<PageDeviceCase> {};

TEST_P(PageDeviceTest, ComesGoesAndComesBackOnTheSamePage) {
    const PageDeviceCase& c = GetParam();
    Start();
    pages::CSorvanelUSBDevice* page = PageOf(c.row);
    ASSERT_NE(page, nullptr);
    device::CHidReportChannel& channel = *page->GetChannel();
    const auto bound = [&] {
        return channel.IsConnected() && (!c.hasEvents || SyncStateOf(page).open);
    };
    PlugAndWait(c.model, bound);
    EXPECT_TRUE(Entry(c.row)->IsShown());
    EXPECT_TRUE(Entry(c.row)->IsSelected());
    EXPECT_EQ(window->GetSelectedDevicePage(), page);
    EXPECT_EQ(channel.m_bWireless, 0);
    EXPECT_TRUE(IsOpen(channel.m_Hid));
    EXPECT_FALSE(Find(u"No_device_Link")->IsVisible());

    UnplugAndWait(c.model, [&] { return !channel.IsConnected() && !Entry(c.row)->IsShown(); });
    EXPECT_FALSE(IsOpen(channel.m_Hid));
    EXPECT_TRUE(Find(u"No_device_Link")->IsVisible());
    // The event interfaces went with the device and their threads ended by themselves.
    ASSERT_TRUE(DriveUntil([&] { return !SyncStateOf(page).open; }));
    EXPECT_FALSE(SyncStateOf(page).running);
    EXPECT_FALSE(SyncStateOf(page).late);

    PlugAndWait(c.model, bound);
    EXPECT_EQ(PageOf(c.row), page);
    EXPECT_TRUE(Entry(c.row)->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Pages, PageDeviceTest,
                         ::testing::Values(PageDeviceCase{"keyboard-r58", kKeyboardRow, true},
                                           PageDeviceCase{"pad2", kPadRow, false},
                                           PageDeviceCase{"mouse330", kMouse330Row, true},
                                           PageDeviceCase{"mouse335", kMouse335Row, true}),
                         [](const ::testing::TestParamInfo<PageDeviceCase>& tested) {
                             std::string name = tested.param.model;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A page device that refuses its command handle is neither shown nor left bound: the next
// capture pass tries it again and it comes up once it lets go.
TEST_F(PagesTest, ARefusedPageDeviceIsNotShownAndIsRetriedByTheNextPass) {
    auto refusing = std::make_shared<RefusingBackend>(backend);
    hid::ScopedBackends swapped{hid::BackendList{refusing}};
    refusing->refuse = true;
    Start();
    device::CHidReportChannel& channel = Channel(kKeyboardRow);
    PlugAndWait("keyboard-r58", [&] { return refusing->refused >= 4; });
    EXPECT_FALSE(channel.IsConnected());
    EXPECT_FALSE(Entry(kKeyboardRow)->IsShown());
    EXPECT_FALSE(window->GetDeviceSlots().IsSlotBound(kKeyboardSlot));

    refusing->refuse = false;
    ASSERT_TRUE(DriveUntil(
        [&] { return channel.IsConnected() && SyncStateOf(PageOf(kKeyboardRow)).open; }));
    EXPECT_TRUE(Entry(kKeyboardRow)->IsShown());
    window.reset();  // before the backends are swapped back
}

// The cable of a mouse running through its receiver refuses to open: the page stays on the
// receiver, and the cable is tried again until it opens.
TEST_F(PagesTest, AFailedMoveToTheCableKeepsTheReceiverAndIsRetried) {
    auto refusing = std::make_shared<RefusingBackend>(backend);
    hid::ScopedBackends swapped{hid::BackendList{refusing}};
    Start();
    device::CHidReportChannel& channel = Channel(kMouse350Row);
    PlugAndWait("receiver350", [&] { return channel.IsConnected(); });

    refusing->refuse = true;
    PlugAndWait("mouse350", [&] { return refusing->refused >= 4; });
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_NE(channel.m_bWireless, 0);
    EXPECT_TRUE(IsOpen(channel.m_HidWireless));
    EXPECT_FALSE(IsOpen(channel.m_Hid));

    refusing->refuse = false;
    ASSERT_TRUE(DriveUntil([&] { return channel.m_bWireless == 0 && channel.IsConnected(); }));
    EXPECT_TRUE(IsOpen(channel.m_Hid));
    EXPECT_TRUE(window->GetDeviceSlots().IsSlotBound(kMouse350CableSlot));
    window.reset();  // before the backends are swapped back
}

// Removing a page's controls moves every later entry's device position down by one, and its
// battery position only when a battery display was removed.
struct RemovalCase {
    const char* name;
    int position;         // the entry that goes
    bool removesPower;    // its battery display goes too
    bool throughRemover;  // RemoveMousePage on its slot rather than the controls alone
};

class PageRemovalTest : public PagesTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(PageRemovalTest, LowersTheLaterPositionsBeforeTheControlsGo) {
    const RemovalCase& c = GetParam();
    Start();
    const int entries = EntryCount();
    const int devices = Container(kDeviceTabName)->GetCount();
    const int powers = Container(kPowerTabName)->GetCount();
    std::vector<ui::CDeviceOptionUI*> later;
    std::vector<int> laterPowers;
    for (int i = c.position + 1; i < entries; ++i) {
        later.push_back(Entry(i));
        laterPowers.push_back(Entry(i)->GetPowerTabIndex());
    }

    if (c.throughRemover)
        window->RemoveMousePage(kMouse330Slot, device::kSubTypePageMouseCommand);
    else
        window->RemovePageControls(-1, c.position);

    EXPECT_EQ(EntryCount(), entries - 1);
    EXPECT_EQ(Container(kDeviceTabName)->GetCount(), devices - 1);
    EXPECT_EQ(Container(kPowerTabName)->GetCount(), c.removesPower ? powers - 1 : powers);
    for (std::size_t k = 0; k < later.size(); ++k) {
        const int position = c.position + static_cast<int>(k);
        ASSERT_EQ(Entry(position), later[k]) << position;
        EXPECT_EQ(later[k]->GetDeviceTabIndex(), position);
        EXPECT_EQ(later[k]->GetPowerTabIndex(), laterPowers[k] - (c.removesPower ? 1 : 0));
        if (pages::CSorvanelUSBDevice* page = PageOf(position)) {
            EXPECT_EQ(Container(kDeviceTabName)->GetItemAt(position), page);
        }
    }
    if (c.throughRemover) {
        EXPECT_EQ(window->GetMousePages().size(), 2u);
        EXPECT_EQ(window->GetPowerControls().size(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageRemovalTest,
    ::testing::Values(RemovalCase{"PageWithItsBatteryDisplay", kMouse330Row, true, true},
                      RemovalCase{"EntryWithoutBatteryPosition", 4, false, false}),
    test_support::ParamName());

// A main layout without the containers the entries and pages go into: start-up builds what it
// can and page devices come and go without a page to serve them.
struct PartialLayoutCase {
    const char* name;
    const char16_t* skin;
    int builtInEntries;
};

class PartialLayoutTest : public PagesTest,
                          public ::testing::WithParamInterface<PartialLayoutCase> {};

TEST_P(PartialLayoutTest, StartsWithWhatCanBeBuiltAndServesDevicesWithoutPages) {
    const PartialLayoutCase& c = GetParam();
    StartUp(c.skin);
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    EXPECT_TRUE(window->IsInitialized());
    auto* list = Container(kDeviceListName);
    EXPECT_EQ(list != nullptr ? list->GetCount() : 0, c.builtInEntries);
    EXPECT_TRUE(window->GetMousePages().empty());
    EXPECT_TRUE(window->GetKeyboardPages().empty());
    EXPECT_TRUE(window->GetMousePadPages().empty());
    EXPECT_TRUE(window->GetPowerControls().empty());

    PlugAndWait("keyboard-r58",
                [&] { return window->GetDeviceSlots().IsSlotBound(kKeyboardSlot); });
    UnplugAndWait("keyboard-r58",
                  [&] { return !window->GetDeviceSlots().IsSlotBound(kKeyboardSlot); });
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PartialLayoutTest,
    ::testing::Values(
        PartialLayoutCase{"NoDeviceList",
                          u"<Window size=\"800,572\"><VerticalLayout name=\"root\"/></Window>", 0},
        PartialLayoutCase{"NoBatteryTabs",
                          u"<Window size=\"800,572\"><VerticalLayout>"
                          u"<HorizontalLayout name=\"device_select_layout\"/>"
                          u"<TabLayout name=\"velmo_device_switch\"/></VerticalLayout></Window>",
                          static_cast<int>(kFirstPageRow)}),
    test_support::ParamName());

TEST_F(PagesTest, SwitchingTheLightControlOffReachesEveryPageBoundOrNot) {
    Start();
    PlugAndWait("mouse330", [&] { return Channel(kMouse330Row).IsConnected(); });
    window->BroadcastLightControl(0);
    for (int row = static_cast<int>(kFirstPageRow); row < EntryCount(); ++row)
        EXPECT_EQ(PageOf(row)->IsLightControl(), 0) << row;
}

// The main window drawn with a built-in keyboard and two page devices attached.
class PagesSnapshotTest : public PagesTest {
  protected:
    PagesSnapshotTest() : PagesTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}
};

// The colour of the device bar behind the entries.
constexpr std::uint32_t kDeviceBar = 0x252932;

// Pixels of `rc` in the picture that differ from the device bar behind the entries.
int DrawnPixels(cairo_surface_t* picture, const win::RECT& rc) {
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    int drawn = 0;
    for (int y = std::max(0, static_cast<int>(rc.top)); y < std::min(height, int{rc.bottom}); ++y) {
        for (int x = std::max(0, static_cast<int>(rc.left)); x < std::min(width, int{rc.right});
             ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
            drawn += (pixel & 0x00FFFFFF) != kDeviceBar ? 1 : 0;
        }
    }
    return drawn;
}

TEST_F(PagesSnapshotTest, TheEntriesOfTheAttachedDevicesAreDrawn) {
    Start();
    PlugAndWait("keyboard", [&] { return Entry(kBuiltInKeyboardEntry)->IsShown(); });
    PlugAndWait("mouse330", [&] { return Entry(kMouse330Row)->IsShown(); });
    PlugAndWait("pad2", [&] { return Entry(kPadRow)->IsShown(); });
    driver.Pump();

    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string file = (folder / "main_window_three_devices.png").string();
    ASSERT_TRUE(dui::SaveSnapshot(window->GetHWND(), dui::CDuiString::FromUtf8(file)));
    std::cout << "snapshot: " << file << std::endl;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> picture(
        cairo_image_surface_create_from_png(file.c_str()), &cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(picture.get()), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(picture.get());

    for (int position : {kBuiltInKeyboardEntry, kPadRow, kMouse330Row}) {
        ui::CDeviceOptionUI* entry = Entry(position);
        ASSERT_TRUE(entry->IsVisible()) << position;
        const win::RECT rc = entry->GetPos();
        ASSERT_GT(rc.right - rc.left, 0) << position;
        EXPECT_GE(rc.left, 0) << position;
        EXPECT_LE(rc.right, cairo_image_surface_get_width(picture.get())) << position;
        const int area = (rc.right - rc.left) * (rc.bottom - rc.top);
        EXPECT_GT(DrawnPixels(picture.get(), rc), area / 50) << position;  // its icon and name
    }
    EXPECT_FALSE(Entry(kMouse335Row)->IsVisible());
}

// The device bar lays out the same way for every set of devices: the entries stand at the same
// places, the divider and the synchronised-lighting button keep their slots whether or not a
// battery display is shown, and no scroll bar appears while the entries fit.
struct DeviceBarLayout {
    std::vector<win::RECT> entries;  // the shown entries, left to right
    win::RECT divider{};
    win::RECT button{};
    bool scrollBar = false;
};

bool SameRect(const win::RECT& a, const win::RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string RectText(const win::RECT& rc) {
    return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
           std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ")";
}

TEST_F(PagesTest, TheDeviceBarLaysOutTheSameWayForEveryDeviceSet) {
    constexpr int kHeadsetEntry = 3;
    struct BarSet {
        const char* name;
        std::vector<const char*> models;
        bool headset;
    };
    const std::vector<BarSet> sets = {{"three mice", {"mouse330", "mouse350", "mouse335"}, false},
                                      {"keyboard, pad and headset", {"keyboard-r58", "pad2"}, true},
                                      {"two keyboards", {"keyboard", "keyboard-r58"}, false}};
    Start();
    auto* list = Container(kDeviceListName);
    auto layoutNow = [&] {
        driver.Pump();
        DeviceBarLayout layout;
        for (int i = 0; i < list->GetCount(); ++i) {
            if (list->GetItemAt(i)->IsVisible())
                layout.entries.push_back(list->GetItemAt(i)->GetPos());
        }
        std::sort(layout.entries.begin(), layout.entries.end(),
                  [](const win::RECT& a, const win::RECT& b) { return a.left < b.left; });
        if (dui::CControlUI* divider = Find(u"device_bar_divider"); divider && divider->IsVisible())
            layout.divider = divider->GetPos();
        layout.button = Find(kSynchroButtonName)->GetPos();
        layout.scrollBar = list->GetHorizontalScrollBar() != nullptr &&
                           list->GetHorizontalScrollBar()->IsVisible();
        return layout;
    };
    auto headset = [&](bool on) {
        ASSERT_TRUE(WaitForCaptureRest());
        ext::HeadsetAudioStandIn::Instance().SetHeadsetPresent(on);
        ASSERT_TRUE(DriveUntil([&] { return Entry(kHeadsetEntry)->IsShown() == on; }));
    };

    std::vector<DeviceBarLayout> layouts;
    for (const BarSet& bar : sets) {
        std::size_t shown = 0;
        for (const char* model : bar.models) {
            PlugAndWait(model, [&] { return layoutNow().entries.size() == shown + 1; });
            ++shown;
        }
        if (bar.headset)
            headset(true);
        layouts.push_back(layoutNow());
        if (bar.headset)
            headset(false);
        for (const char* model : bar.models) {
            --shown;
            UnplugAndWait(model, [&] { return layoutNow().entries.size() == shown; });
        }
    }

    const DeviceBarLayout& first = layouts.front();
    ASSERT_EQ(first.entries.size(), 3u);
    for (std::size_t s = 0; s < sets.size(); ++s) {
        SCOPED_TRACE(sets[s].name);
        const DeviceBarLayout& layout = layouts[s];
        EXPECT_FALSE(layout.scrollBar);
        EXPECT_TRUE(SameRect(layout.divider, first.divider))
            << RectText(layout.divider) << " " << RectText(first.divider);
        EXPECT_TRUE(SameRect(layout.button, first.button))
            << RectText(layout.button) << " " << RectText(first.button);
        for (std::size_t i = 0; i < layout.entries.size(); ++i) {
            EXPECT_TRUE(SameRect(layout.entries[i], first.entries[i]))
                << i << ": " << RectText(layout.entries[i]) << " " << RectText(first.entries[i]);
        }
        // The button stands right of the divider, the divider right of the last entry.
        EXPECT_LE(layout.entries.back().right, layout.divider.left);
        EXPECT_LT(layout.divider.right, layout.button.left);
        EXPECT_GT(layout.button.right, layout.button.left);
    }
}

}  // namespace
}  // namespace app
