// The event listener threads: the dispatch table, the timers and the suggestion counters, the
// event code taken only from what the report just read filled, reads ended by a close or a stop.
#include "device/event_listener_threads.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_thread_messages.h"
#include "device_thread_test_support.h"
#include "hid_channel_test_support.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/kernel_test_support.h"
#include "sim/device_set.h"
#include "sim/model_device.h"
#include "support/param_name.h"

namespace device {
namespace {

using testing::RecordedMessage;
using testing::RecordingWindow;
using testing::WorkerThread;
using Kind = EventListenerKind;
using win::UINT_PTR;

// Index into a device's list of collection paths: Open() in ListenerThreadTest takes the path at
// this position, so each channel reads the event interface and no other collection of the same
// model.
constexpr std::size_t kEvents = sim::ModelDevice::kEventCollection;

// ---- dispatch, on the test thread: sends reach the window at once, posts and timers once the
// test serves its queue.

class DispatchTest : public win::testing_support::ManualClockTest {
  protected:
    // Delivers the code, then lets 100 ms pass and serves the queue.
    std::vector<RecordedMessage> Deliver(Kind kind, USHORT code) {
        // The counter is new for each delivery, so a suggestion code sent through this helper
        // carries kind 0, which is what kFirstSuggestion expects.
        int suggestion = 0;
        DeliverEventCode(kind, code, window.hwnd, suggestion);
        // 100 ms is the longest delay a profile code arms here (keyboard and mouse use 50, the
        // receiver 100), so whichever timer was set is due when the queue is served.
        clock->Advance(100);
        win::ProcessPendingMessages();
        return window.messages;
    }
    std::vector<UINT_PTR> TicksAfter(std::uint64_t ms) {
        // Dropping the earlier records makes the result hold only the ticks of this step. The
        // clock isn't reset, so steps add up: TicksAfter(49) followed by TicksAfter(1) ends
        // exactly 50 ms after the arming.
        window.messages.clear();
        clock->Advance(ms);
        win::ProcessPendingMessages();
        std::vector<UINT_PTR> ids;
        for (const RecordedMessage& m : window.Of(win::WM_TIMER))
            ids.push_back(m.wParam);
        return ids;
    }

    // Belongs to the fixture, so each test starts with an empty record and a window without
    // timers.
    RecordingWindow window;
};

// One row of the dispatch table. `expected` is the whole record after delivery, in order; an empty
// list means the code must cause no message at all.
struct DispatchCase {
    const char* name;
    Kind kind;
    USHORT code;
    std::vector<RecordedMessage> expected;
};

// Comparison covers all three fields, so a tick matches only with its timer id in wParam and 0 in
// lParam.
const RecordedMessage kMouseProfileTick{win::WM_TIMER, MOUSE_PROFILE_TIMER_ID, 0};
const RecordedMessage kKeyboardProfileTick{win::WM_TIMER, KEYBOARD_PROFILE_TIMER_ID, 0};
const RecordedMessage kFirstSuggestion{UWM_SMARTEYES_MSG, 0, 0};
const RecordedMessage kCalibrationFailed{UM_MOUSE_CORRECT_FAIL, 0, 0};
const RecordedMessage kCalibrationDone{UM_MOUSE_CORRECT_RESULT, 0, 0};

// For the keyboard, 0x500 to 0x5FF are presses and 0x600 to 0x6FF releases: the low byte becomes
// wParam, and lParam is 1 for a press and 2 for a release. So 0x541 gives (0x41, 1) and 0x641
// gives (0x41, 2), while 0x700 is the first code past the range and gives nothing. Mouse and
// receiver ignore the key codes, the keyboard ignores suggestion and calibration codes, and a
// receiver's profile code ticks with the mouse's timer id.
const DispatchCase kDispatchCases[] = {
    {"KeyboardProfile", Kind::kKeyboard, 0x401, {kKeyboardProfileTick}},
    {"KeyboardSuggestion", Kind::kKeyboard, 0x404, {}},
    {"KeyboardCalibrationFail", Kind::kKeyboard, 0x408, {}},
    {"KeyboardCalibrationDone", Kind::kKeyboard, 0x409, {}},
    {"KeyboardFirstKeyPressed", Kind::kKeyboard, 0x500, {{UWM_KEY_SYNC_MSG, 0x00, 1}}},
    {"KeyboardKeyPressed", Kind::kKeyboard, 0x541, {{UWM_KEY_SYNC_MSG, 0x41, 1}}},
    {"KeyboardLastKeyPressed", Kind::kKeyboard, 0x5FF, {{UWM_KEY_SYNC_MSG, 0xFF, 1}}},
    {"KeyboardKeyReleased", Kind::kKeyboard, 0x641, {{UWM_KEY_SYNC_MSG, 0x41, 2}}},
    {"KeyboardLastKeyReleased", Kind::kKeyboard, 0x6FF, {{UWM_KEY_SYNC_MSG, 0xFF, 2}}},
    {"KeyboardBeyondKeys", Kind::kKeyboard, 0x700, {}},
    {"KeyboardZero", Kind::kKeyboard, 0x000, {}},
    {"MouseProfile", Kind::kMouse, 0x401, {kMouseProfileTick}},
    {"MouseSuggestion", Kind::kMouse, 0x404, {kFirstSuggestion}},
    {"MouseCalibrationFail", Kind::kMouse, 0x408, {kCalibrationFailed}},
    {"MouseCalibrationDone", Kind::kMouse, 0x409, {kCalibrationDone}},
    {"MouseKey", Kind::kMouse, 0x541, {}},
    {"MouseKeyReleased", Kind::kMouse, 0x641, {}},
    {"MouseOther", Kind::kMouse, 0x402, {}},
    {"ReceiverProfile", Kind::kReceiver, 0x401, {kMouseProfileTick}},
    {"ReceiverSuggestion", Kind::kReceiver, 0x404, {kFirstSuggestion}},
    {"ReceiverCalibrationFail", Kind::kReceiver, 0x408, {kCalibrationFailed}},
    {"ReceiverCalibrationDone", Kind::kReceiver, 0x409, {kCalibrationDone}},
    {"ReceiverKey", Kind::kReceiver, 0x541, {}},
    {"ReceiverZero", Kind::kReceiver, 0x000, {}},
};

class DispatchTableTest : public DispatchTest,
                          public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTableTest, DeliversWhatTheCodeMeansForThatThread) {
    // Equality of the whole list also fails on a surplus message, which is how the rows with an
    // empty list prove that a code is ignored.
    EXPECT_EQ(Deliver(GetParam().kind, GetParam().code), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, DispatchTableTest, ::testing::ValuesIn(kDispatchCases),
                         test_support::ParamName());

TEST_F(DispatchTest, ProfileTimersFireAfterTheirDelaysAndTheLaterArmingWins) {
    int suggestion = 0;
    DeliverEventCode(Kind::kKeyboard, 0x401, window.hwnd, suggestion);
    // Nothing at 49 ms and a tick one millisecond later pins the delay to exactly 50 ms.
    EXPECT_TRUE(TicksAfter(49).empty());
    EXPECT_EQ(TicksAfter(1), std::vector<UINT_PTR>{KEYBOARD_PROFILE_TIMER_ID});
    // A window timer repeats until it is killed, and the recording window doesn't kill it. Left
    // running, the keyboard timer would tick again 50 ms later, together with the mouse's, and the
    // single-id comparison below would fail.
    win::KillTimer(window.hwnd, KEYBOARD_PROFILE_TIMER_ID);

    DeliverEventCode(Kind::kMouse, 0x401, window.hwnd, suggestion);
    EXPECT_TRUE(TicksAfter(49).empty());
    EXPECT_EQ(TicksAfter(1), std::vector<UINT_PTR>{MOUSE_PROFILE_TIMER_ID});
    win::KillTimer(window.hwnd, MOUSE_PROFILE_TIMER_ID);

    // The receiver re-arms the mouse's timer for 100 ms.
    DeliverEventCode(Kind::kMouse, 0x401, window.hwnd, suggestion);
    // Both deliveries happen at the same clock time and use the same timer id, so the second
    // replaces the first. If the mouse's 50 ms arming had survived, a tick would show up within
    // the 99 ms below.
    DeliverEventCode(Kind::kReceiver, 0x401, window.hwnd, suggestion);
    EXPECT_TRUE(TicksAfter(99).empty());
    EXPECT_EQ(TicksAfter(1), std::vector<UINT_PTR>{MOUSE_PROFILE_TIMER_ID});
}

TEST_F(DispatchTest, SuggestionKindsCycleThroughFour) {
    int suggestion = 0;
    // All five deliveries share one counter, which DeliverEventCode advances through the
    // reference. The fifth shows the wrap: after 3 comes 0, not 4.
    for (int i = 0; i < 5; ++i)
        DeliverEventCode(Kind::kMouse, 0x404, window.hwnd, suggestion);
    win::ProcessPendingMessages();
    std::vector<win::WPARAM> kinds;
    for (const RecordedMessage& m : window.Of(UWM_SMARTEYES_MSG))
        kinds.push_back(m.wParam);
    EXPECT_EQ(kinds, (std::vector<win::WPARAM>{0, 1, 2, 3, 0}));
}

// ---- the event code, from reports unpacked into an open record's data list.

// Consumer page: report 3 with one 16-bit usage (the event), report 5 with an 8-bit value.
constexpr std::array<BYTE, 38> kTwoReportEvents = {
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x03,        //   Report ID (3)
    0x19, 0x00,        //   Usage Minimum (0)
    0x2A, 0xFF, 0x06,  //   Usage Maximum (0x6FF)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x06,  //   Logical Maximum (0x6FF)
    0x75, 0x10,        //   Report Size (16)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x00,        //   Input (Data, Array)
    0x85, 0x05,        //   Report ID (5)
    0x09, 0xE0,        //   Usage (Volume)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x81, 0x02,        //   Input (Data, Variable)
    0xC0,              // End Collection
};

// Consumer page with a value only: no button entry at all.
constexpr std::array<BYTE, 19> kValueOnly = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,  // Consumer Control collection
    0x09, 0xE0,                          //   Usage (Volume)
    0x15, 0x00, 0x26, 0xFF, 0x00,        //   Logical 0..255
    0x75, 0x08, 0x95, 0x01,              //   8 bits x 1
    0x81, 0x02,                          //   Input (Data, Variable)
};

// Feeds raw reports straight into TakeEventCode, without a thread or a read, so that what each
// report fills in the record's data list can be checked by itself.
class EventCodeTest : public testing::HidChannelTest {
  protected:
    void Open(std::span<const BYTE> descriptor) {
        auto device = PlugDevice(descriptor, 0x1168);
        // The descriptors used here have a single top-level collection, so its path is the first
        // one.
        const std::u16string path = backend->PathsOf(*device)[0];
        // A failed ASSERT leaves only this helper; the test body that called it goes on.
        ASSERT_EQ(HidChannelOpen(&record, path.c_str(), TRUE, FALSE, TRUE, FALSE), 1);
    }
    std::optional<USHORT> Take(std::vector<BYTE> report) {
        // Reports are handed over at the full input length, as a read would fill them, with zeros
        // behind the shorter ones. With kTwoReportEvents that length is 3 (id and 16-bit usage),
        // so {5, 0x10} becomes {5, 0x10, 0}.
        report.resize(record.Caps.InputReportByteLength, 0);
        return TakeEventCode(record, report.data(), static_cast<DWORD>(report.size()));
    }
};

// The usage is stored low byte first: {3, 0x41, 0x05} is report 3 with usage 0x0541. The order of
// the reports matters, because each one is unpacked into the same record and a stale entry from
// the one before must not be delivered twice.
TEST_F(EventCodeTest, OnlyAnEntryFilledByThisReportGivesACode) {
    Open(kTwoReportEvents);
    EXPECT_EQ(Take({3, 0x41, 0x05}), std::optional<USHORT>(0x541));
    // A report of the other id leaves the event entry as it was: nothing to deliver.
    EXPECT_EQ(Take({5, 0x10}), std::nullopt);
    EXPECT_EQ(Take({3, 0x42, 0x06}), std::optional<USHORT>(0x642));
    EXPECT_EQ(Take({3, 0x00, 0x00}), std::nullopt);  // empty usage list
    EXPECT_EQ(Take({5, 0x20}), std::nullopt);
}

TEST_F(EventCodeTest, ADataListWithoutButtonEntryGivesNoCode) {
    // kValueOnly stops before its closing item, so the complete descriptor is built here.
    const std::vector<BYTE> descriptor = [] {
        std::vector<BYTE> d(kValueOnly.begin(), kValueOnly.end());
        d.push_back(0xC0);  // End Collection
        return d;
    }();
    Open(descriptor);
    // The descriptor declares no report id, so byte 0 is 0 and 0x41 is the volume value. It must
    // not be mistaken for an event code.
    EXPECT_EQ(Take({0, 0x41}), std::nullopt);
}

// ---- the threads, reading simulated devices' event interfaces.

class FakeListenerHost final : public IEventListenerHost {
  public:
    // The listener threads use this host by reference. It is a fixture member, while the
    // WorkerThread objects are locals of the test body, so they are joined before the host goes
    // away.
    win::HWND GetMainWindow() override { return window.hwnd; }
    CHidReportChannel& GetKeyboardEventChannel() override { return keyboard; }
    CHidReportChannel& GetMouseEventChannel() override { return mouse; }
    CHidReportChannel& GetReceiverEventChannel() override { return receiver; }

    RecordingWindow window;
    CHidReportChannel keyboard;
    CHidReportChannel mouse;
    CHidReportChannel receiver;
};

class ListenerThreadTest : public win::testing_support::ManualClockTest {
  protected:
    void SetUp() override { set.PlugInto(backend); }
    void TearDown() override {
        // Runs after the test body, when its WorkerThread locals have already been joined.
        // Channels the test never opened are closed too.
        for (CHidReportChannel* channel : {&host.keyboard, &host.mouse, &host.receiver})
            Close(*channel);
    }

    // As the arrival handling opens an event channel: under the I/O lock, flag set last.
    void Open(CHidReportChannel& channel, std::string_view model) {
        const std::u16string path = backend->PathsOf(*set.Device(model))[kEvents];
        std::lock_guard io(channel.IoLock());
        // If the open fails, the helper returns here: the lock is released and the connected flag
        // isn't set, so no thread is told to read a record that isn't open.
        ASSERT_EQ(HidChannelOpen(&channel.m_Hid, path.c_str(), TRUE, FALSE, TRUE, FALSE), 1);
        channel.m_bConnected = 1;
    }
    // As the loss handling closes it: flag cleared first, then the close under the lock.
    static void Close(CHidReportChannel& channel) {
        channel.m_bConnected = 0;
        std::lock_guard io(channel.IoLock());
        // Also ends a read that is still pending on the record; the reopen test checks that none
        // is left once Close() returns.
        HidChannelClose(&channel.m_Hid);
    }
    void Inject(std::string_view model, USHORT code) { set.Device(model)->InjectEvent(code); }
    // Moves the clock 1 ms per round, so that timed waits inside the threads come due, and serves
    // the messages they send or post to the window.
    bool RunUntil(const std::function<bool()>& done) { return testing::DriveUntil(*clock, done); }
    bool RunUntilReading(CHidReportChannel& channel) {
        // Waiting for the pending read makes sure that a following stop or close meets the thread
        // inside its read and not before it.
        return RunUntil([&] { return channel.m_Hid.ReadPending.load() == 1; });
    }
    std::vector<RecordedMessage> KeyMessages() const { return host.window.Of(UWM_KEY_SYNC_MSG); }

    // The order of these members matters: `installed` is built from `backend`, and members are
    // destroyed in reverse, so the host's channels go first, while the backend is still installed.
    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("keyboard,mouse,receiver");
    FakeListenerHost host;
};

TEST_F(ListenerThreadTest, KeyboardThreadDeliversEventsAndAStopEndsItsRead) {
    Open(host.keyboard, "keyboard");
    WorkerThread worker([&](HANDLE stop) { return KeyboardSyncThread(host, stop); });
    Inject("keyboard", 0x541);
    Inject("keyboard", 0x641);
    // Beyond the key range, so no message. The press injected after it must still arrive, which
    // shows that the thread passes over the unknown code and goes on: four events, three messages.
    Inject("keyboard", 0x700);
    Inject("keyboard", 0x542);
    ASSERT_TRUE(RunUntil([&] { return KeyMessages().size() == 3; }));
    EXPECT_EQ(KeyMessages(), (std::vector<RecordedMessage>{{UWM_KEY_SYNC_MSG, 0x41, 1},
                                                           {UWM_KEY_SYNC_MSG, 0x41, 2},
                                                           {UWM_KEY_SYNC_MSG, 0x42, 1}}));

    ASSERT_TRUE(RunUntilReading(host.keyboard));
    const std::uint64_t before = clock->NowMs();
    ASSERT_TRUE(worker.Stop());
    // The clock didn't move while stopping, so the pending read was ended by the stop event itself
    // and not by a timeout.
    EXPECT_EQ(clock->NowMs(), before);
    EXPECT_EQ(worker.ExitCode(), 0u);
    EXPECT_FALSE(win::WasThreadAbandoned(worker.thread));
}

TEST_F(ListenerThreadTest, MouseAndReceiverKeepTheirOwnSuggestionCounters) {
    Open(host.mouse, "mouse");
    Open(host.receiver, "receiver");
    WorkerThread mouse([&](HANDLE stop) { return MouseSyncThread(host, stop); });
    WorkerThread receiver([&](HANDLE stop) { return ReceiverSyncThread(host, stop); });
    const auto suggestions = [&] { return host.window.Of(UWM_SMARTEYES_MSG); };
    Inject("mouse", 0x404);
    // Waiting after each injection fixes the order in the record. The two threads run
    // independently, and without the waits their messages could arrive in either order.
    ASSERT_TRUE(RunUntil([&] { return suggestions().size() == 1; }));
    Inject("mouse", 0x404);
    ASSERT_TRUE(RunUntil([&] { return suggestions().size() == 2; }));
    Inject("receiver", 0x404);
    ASSERT_TRUE(RunUntil([&] { return suggestions().size() == 3; }));
    std::vector<win::WPARAM> kinds;
    for (const RecordedMessage& m : suggestions())
        kinds.push_back(m.wParam);
    // The mouse counts 0, 1 and the receiver starts at 0 again; with a shared counter the last
    // value would be 2.
    EXPECT_EQ(kinds, (std::vector<win::WPARAM>{0, 1, 0}));
}

TEST_F(ListenerThreadTest, AClosedChannelEndsTheReadAndTheThreadReadsAgainAfterAReopen) {
    Open(host.keyboard, "keyboard");
    WorkerThread worker([&](HANDLE stop) { return KeyboardSyncThread(host, stop); });
    ASSERT_TRUE(RunUntilReading(host.keyboard));
    Close(host.keyboard);  // the keyboard is pulled out
    EXPECT_EQ(host.keyboard.m_Hid.ReadPending.load(), 0u);
    Inject("keyboard", 0x541);  // no handle open: lost with the device
    // 20 ms of clock time gives the thread several rounds with the closed channel, in which it
    // must deliver nothing.
    const std::uint64_t polled = clock->NowMs() + 20;
    ASSERT_TRUE(RunUntil([&] { return clock->NowMs() >= polled; }));
    EXPECT_TRUE(KeyMessages().empty());

    Open(host.keyboard, "keyboard");
    ASSERT_TRUE(RunUntilReading(host.keyboard));
    Inject("keyboard", 0x542);
    ASSERT_TRUE(RunUntil([&] { return !KeyMessages().empty(); }));
    // Comparing the whole list shows that the event injected while the channel was closed isn't
    // delivered late after the reopen.
    EXPECT_EQ(KeyMessages(), (std::vector<RecordedMessage>{{UWM_KEY_SYNC_MSG, 0x42, 1}}));
}

TEST_F(ListenerThreadTest, ReportsRacingACloseNeverTouchAClosedRecord) {
    Open(host.mouse, "mouse");
    WorkerThread worker([&](HANDLE stop) { return MouseSyncThread(host, stop); });
    // Each round lets the close hit the thread at a different point: before its read, inside it or
    // while it handles the report. Whether that round's event is delivered depends on the timing,
    // so no count is checked here.
    for (int i = 0; i < 200; ++i) {
        Inject("mouse", 0x409);
        Close(host.mouse);
        Open(host.mouse, "mouse");
        // The clock moves by hand in this loop, so that a thread waiting for a timed retry gets
        // on.
        clock->Advance(1);
        win::ProcessPendingMessages();
    }
    ASSERT_TRUE(RunUntilReading(host.mouse));
    // The number of events that got through varies from run to run, so the check is only that one
    // more arrives on top of them.
    const std::size_t before = host.window.Of(UM_MOUSE_CORRECT_RESULT).size();
    Inject("mouse", 0x409);
    EXPECT_TRUE(RunUntil([&] { return host.window.Of(UM_MOUSE_CORRECT_RESULT).size() > before; }));
    EXPECT_TRUE(worker.Stop());
}

TEST_F(ListenerThreadTest, AStopSignalledBeforeTheThreadRunsIsNotLost) {
    Open(host.receiver, "receiver");
    // Manual-reset and signalled from the start, so it stays set until the thread looks at it.
    // WorkerThread can't be used here because it creates its event unsignalled.
    HANDLE stop = win::CreateEventW(nullptr, win::TRUE, win::TRUE, nullptr);
    HANDLE thread = win::CreateThread([&] { return ReceiverSyncThread(host, stop); });
    // The thread uses `stop` and the host by reference, so it has to end before the handles are
    // closed and this scope is left.
    EXPECT_TRUE(testing::WaitForThreadEnd(thread));
    win::CloseHandle(thread);
    win::CloseHandle(stop);
}

}  // namespace
}  // namespace device
