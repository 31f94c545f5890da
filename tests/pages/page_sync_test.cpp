// The pages' event interfaces and sync threads: what each event code does on each page, timers
// of the entry requested through the interface thread, opening and closing, and threads that end
// at once when their interface closes or their page goes.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "page_test_support.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "pages/sync_event_codes.h"
#include "platform/dui/paint_manager.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/clock.h"
#include "platform/win/thread.h"
#include "sim/device_set.h"
#include "support/param_name.h"

namespace pages {
namespace {

// What the pages did, in order, from whichever thread.
struct Journal {
    // Called from sync threads as well as the test thread, hence the lock. The line is taken by
    // value and moved into the list.
    void Add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    // Returns a copy made under the lock, so a test can compare it while page threads go on
    // adding.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
    int Reads() {
        std::lock_guard lock(mutex);
        return reads;
    }
    // Notes the calling thread along with the count, so tests can show that settings are read on
    // the interface thread and not on a sync thread.
    void Read() {
        std::lock_guard lock(mutex);
        ++reads;
        readThreads.push_back(win::GetCurrentThreadId());
    }
    std::mutex mutex;
    std::vector<std::string> lines;
    int reads = 0;
    std::vector<win::DWORD> readThreads;
};

// Lower case without padding, so code 0x5FF appears in the journal as "event 0x5ff".
std::string Hex(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", code);
    return text;
}

// Replaces the handlers that would act on a key or read the device with journal entries. The
// journal is held by reference and has to outlive the page.
class SyncRecordingKeyboard : public CSorvanelKeyboardDevice {
  public:
    explicit SyncRecordingKeyboard(Journal& j) : journal(j) {}
    void OnKeyEvent(int key, int state) override {
        // The number is the key and then its state: 1 for pressed, 2 for released.
        journal.Add("key " + std::to_string(key) + " " + std::to_string(state));
    }
    void ReadCurrentProfile() override { journal.Read(); }
    Journal& journal;
};

// Records the mouse's two outlets separately, "uni" and "event", because the same code can go to
// either one depending on the interface it came from.
class RecordingMouse : public CSorvanelMouseDevice {
  public:
    explicit RecordingMouse(Journal& j) : journal(j) {}
    void CallUniFunc(int which) override { journal.Add("uni " + std::to_string(which)); }
    void OnDeviceEvent(int code) override { journal.Add("event " + Hex(code)); }
    void ReadCurrentProfile() override { journal.Read(); }
    Journal& journal;
};

// The pad has only the settings read to record; no other code leaves a trace in its tests.
class RecordingPad : public CSorvanelMousePadDevice {
  public:
    explicit RecordingPad(Journal& j) : journal(j) {}
    void ReadCurrentProfile() override { journal.Read(); }
    Journal& journal;
};

// The mouse appears twice because one mouse page reads two interfaces, its own and its receiver's,
// and treats some codes differently on each.
enum class Page { kKeyboard, kPad, kMouseWired, kMouseReceiver };

class PageSyncTest : public ui::testing::SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        ui::RegisterUiControls();
        set.PlugInto(backend);
        // Set before any page is added, so that the page tags in the markup give the recording
        // classes. AddPage can then hand back the recording type.
        wnd.callback.make = [this](dui::LPCTSTR tag) -> dui::CControlUI* {
            const dui::CDuiString name(tag);
            if (name == u"SorvanelKeyboardDevice")
                return new SyncRecordingKeyboard(journal);
            if (name == u"SorvanelMouseDevice")
                return new RecordingMouse(journal);
            if (name == u"SorvanelMousePadDevice")
                return new RecordingPad(journal);
            // Null for any other tag, as this callback knows only the three page classes.
            return nullptr;
        };
        wnd.Create(nullptr, u"pages", win::WS_POPUP | win::WS_VISIBLE, 0);
        driver.Pump();
    }
    void TearDown() override {
        // One test closes the window itself, so it is closed here only if it still exists.
        if (win::IsWindow(wnd.GetHWND()))
            wnd.Close(0);
        // Lets the messages left by closing be served before the base fixture takes its
        // environment down.
        driver.Pump();
        SkinTest::TearDown();
    }

    SyncRecordingKeyboard* AddKeyboard() {
        return wnd.AddPage<SyncRecordingKeyboard>(u"<SorvanelKeyboardDevice/>");
    }
    RecordingMouse* AddMouse() { return wnd.AddPage<RecordingMouse>(u"<SorvanelMouseDevice/>"); }
    RecordingPad* AddPad() { return wnd.AddPage<RecordingPad>(u"<SorvanelMousePadDevice/>"); }

    std::u16string EventPath(std::string_view model) {
        return backend->PathsOf(*set.Device(model))[sim::ModelDevice::kEventCollection];
    }
    void Inject(std::string_view model, win::USHORT code) { set.Device(model)->InjectEvent(code); }

    // Serves the window and moves the clock a millisecond at a time until `done`; false after
    // ten seconds of real time.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is in real time because the page threads run in real time. The simulated clock
        // moves only when the test moves it, so it could not tell a stuck thread.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (true) {
            // Pumps first, tests the condition next and moves the clock last. A condition that
            // already holds therefore costs no simulated time, and work posted by a page thread is
            // served before it is judged.
            driver.Pump();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            driver.AdvanceClock(1);
            // Gives the page threads a chance to run between turns.
            std::this_thread::yield();
        }
    }
    // A pending read means that the sync thread is up and waiting for a report, the state in which
    // stopping it is hardest.
    bool RunUntilReading(device::HidChannel& record) {
        return RunUntil([&] { return record.ReadPending.load() == 1; });
    }
    // At least n lines, not exactly n. The tests compare the whole list afterwards, so a surplus
    // line still fails.
    bool RunUntilLines(std::size_t n) {
        return RunUntil([&] { return journal.Lines().size() >= n; });
    }
    // Simulated time. Reading it before and after a stop shows whether the stop had to wait for a
    // time-out: an unchanged value means the thread ended at once.
    std::uint64_t Now() const { return win::GetTickCount64(); }

    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    // There is no pad among these devices, so the pad tests open the keyboard's event interface
    // instead.
    sim::DeviceSet set = sim::DeviceSet::FromList("keyboard-r58,mouse350,receiver350");
    Journal journal;
    // Declared last and so destroyed first, while the journal and the simulated devices its pages
    // use still exist.
    testing::PageWindow wnd;
};

// ---- what each code does on each page (delivered on the test thread).

struct CodeCase {
    const char* name;
    Page page;
    win::USHORT code;
    // The complete journal expected, in order. An empty list means that the code must cause no
    // call at all.
    std::vector<std::string> calls;
    win::UINT readAfterMs;  // 0: the settings are not read
};

// On the keyboard, the low byte of 0x5xx and 0x6xx codes is the key and the range gives the state,
// so 0x5FF is key 255 pressed. The pad reacts to the profile switch alone. The wired mouse turns
// 0x451 and 0x452 into uni 0 and 1, while from the receiver they are ordinary events. Code 0x401
// always leads to a settings read, after 100 ms on the keyboard, 500 on the pad and 50 on the
// mouse.
const CodeCase kCodeCases[] = {
    {"KeyboardProfile", Page::kKeyboard, 0x401, {}, 100},
    {"KeyboardBelowProfile", Page::kKeyboard, 0x400, {}, 0},
    {"KeyboardFirstKeyPressed", Page::kKeyboard, 0x500, {"key 0 1"}, 0},
    {"KeyboardLastKeyPressed", Page::kKeyboard, 0x5FF, {"key 255 1"}, 0},
    {"KeyboardFirstKeyReleased", Page::kKeyboard, 0x600, {"key 0 2"}, 0},
    {"KeyboardLastKeyReleased", Page::kKeyboard, 0x6FF, {"key 255 2"}, 0},
    {"KeyboardBeyondKeys", Page::kKeyboard, 0x700, {}, 0},
    {"KeyboardUniFunc", Page::kKeyboard, 0x451, {}, 0},
    {"PadProfile", Page::kPad, 0x401, {}, 500},
    {"PadKey", Page::kPad, 0x541, {}, 0},
    {"PadOther", Page::kPad, 0x452, {}, 0},
    {"MouseProfile", Page::kMouseWired, 0x401, {}, 50},
    {"MouseBelowProfile", Page::kMouseWired, 0x400, {}, 0},
    {"MouseZero", Page::kMouseWired, 0x000, {}, 0},
    {"MouseUniFunc0", Page::kMouseWired, 0x451, {"uni 0"}, 0},
    {"MouseUniFunc1", Page::kMouseWired, 0x452, {"uni 1"}, 0},
    {"MouseOther", Page::kMouseWired, 0x402, {"event 0x402"}, 0},
    {"MouseKey", Page::kMouseWired, 0x5FF, {"event 0x5ff"}, 0},
    {"MouseBeyondKeys", Page::kMouseWired, 0x700, {"event 0x700"}, 0},
    {"ReceiverProfile", Page::kMouseReceiver, 0x401, {}, 50},
    {"ReceiverBelowProfile", Page::kMouseReceiver, 0x3FF, {}, 0},
    {"ReceiverUniFunc0", Page::kMouseReceiver, 0x451, {"event 0x451"}, 0},
    {"ReceiverUniFunc1", Page::kMouseReceiver, 0x452, {"event 0x452"}, 0},
    {"ReceiverKeyReleased", Page::kMouseReceiver, 0x600, {"event 0x600"}, 0},
};

class SyncCodeTest : public PageSyncTest, public ::testing::WithParamInterface<CodeCase> {
  protected:
    // Calls the page's handler directly, with no sync thread or open interface, so a failure here
    // points at the handling of the code and not at its transport.
    void Deliver(const CodeCase& c) {
        switch (c.page) {
            case Page::kKeyboard:
                AddKeyboard()->HandleSyncCode(c.code);
                break;
            case Page::kPad:
                AddPad()->HandleSyncCode(c.code);
                break;
            // Both mouse cases use the same class; only the interface kind passed along differs.
            case Page::kMouseWired:
                AddMouse()->HandleSyncCode(kSyncKindWired, c.code);
                break;
            case Page::kMouseReceiver:
                AddMouse()->HandleSyncCode(kSyncKindReceiver, c.code);
                break;
        }
        driver.Pump();  // the request reaches the interface thread
    }
};

TEST_P(SyncCodeTest, DoesWhatTheCodeMeansForThatPage) {
    const CodeCase& c = GetParam();
    Deliver(c);
    EXPECT_EQ(journal.Lines(), c.calls);
    // No read expected: 1000 ms is beyond the longest delay in the table, so a timer armed by
    // mistake would have fired by then.
    if (c.readAfterMs == 0) {
        driver.AdvanceClock(1000);
        EXPECT_EQ(journal.Reads(), 0);
        return;
    }
    // Stops one millisecond short of the delay. For the keyboard, 99 ms must bring no read and the
    // next millisecond must bring exactly one.
    driver.AdvanceClock(c.readAfterMs - 1);
    EXPECT_EQ(journal.Reads(), 0);
    driver.AdvanceClock(1);
    EXPECT_EQ(journal.Reads(), 1);
    driver.AdvanceClock(1000);  // one read per switch
    EXPECT_EQ(journal.Reads(), 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, SyncCodeTest, ::testing::ValuesIn(kCodeCases),
                         test_support::ParamName());

TEST_F(PageSyncTest, AReadRequestFromAnotherThreadIsArmedByTheInterfaceThread) {
    SyncRecordingKeyboard* page = AddKeyboard();
    ASSERT_NE(page, nullptr);
    std::thread worker([page] { page->HandleSyncCode(kSyncProfileSwitched); });
    // Joined before anything is checked, so the request has certainly been posted and only the
    // interface thread's part remains.
    worker.join();
    // Nothing is armed until the interface thread serves the request.
    dui::CPaintManagerUI& pm = wnd.GetPaintManager();
    // Used as a probe: KillTimer fails when the entry has no such timer, so false shows that the
    // worker did not arm it.
    EXPECT_FALSE(pm.KillTimer(wnd.Entry(), ui::OPTION_TIMER_READ_PROFILE));
    // Serving the request is what arms the timer, so the delay counts from this pump.
    driver.Pump();
    driver.AdvanceClock(kKeyboardProfileReadDelayMs);
    ASSERT_EQ(journal.Reads(), 1);
    // The request came from the worker, yet the read must run on the test thread, which here is
    // the interface thread.
    EXPECT_EQ(journal.readThreads[0], win::GetCurrentThreadId());
}

// The page is never added to the window, so it has no entry to carry a timer. It has its own
// journal, declared first so that it outlives the page.
TEST_F(PageSyncTest, APageWithoutEntryDropsTheRequest) {
    Journal other;
    RecordingPad page(other);
    page.HandleSyncCode(kSyncProfileSwitched);
    driver.AdvanceClock(1000);
    EXPECT_EQ(other.Reads(), 0);
}

// ---- threads on simulated devices

TEST_F(PageSyncTest, KeyboardThreadTurnsReportsIntoKeyEventsAndReads) {
    SyncRecordingKeyboard* page = AddKeyboard();
    page->OpenSyncInterface(EventPath("keyboard-r58").c_str());
    ASSERT_TRUE(page->IsSyncInterfaceOpen());
    Inject("keyboard-r58", 0x000);  // a report without a pressed usage: no event
    Inject("keyboard-r58", 0x5FF);
    Inject("keyboard-r58", 0x600);
    // Two lines for three reports. An event for the empty report would stand first in the journal
    // and fail the comparison.
    ASSERT_TRUE(RunUntilLines(2));
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"key 255 1", "key 0 2"}));
    Inject("keyboard-r58", 0x401);
    ASSERT_TRUE(RunUntil([&] { return journal.Reads() == 1; }));
    EXPECT_EQ(journal.readThreads[0], win::GetCurrentThreadId());
}

TEST_F(PageSyncTest, OpeningTwiceKeepsTheOneThread) {
    SyncRecordingKeyboard* page = AddKeyboard();
    const std::u16string path = EventPath("keyboard-r58");
    page->OpenSyncInterface(path.c_str());
    const win::HANDLE first = page->GetSyncThread().GetThreadHandle();
    // A null handle would make the comparison after the second open pass without a thread.
    ASSERT_NE(first, nullptr);
    page->OpenSyncInterface(path.c_str());
    EXPECT_EQ(page->GetSyncThread().GetThreadHandle(), first);
    Inject("keyboard-r58", 0x541);
    ASSERT_TRUE(RunUntilLines(1));
    // Code 0x541 has the low byte 0x41, which is key 65. It is reported once, as one thread reads
    // the interface.
    EXPECT_EQ(journal.Lines(), std::vector<std::string>{"key 65 1"});
}

TEST_F(PageSyncTest, ClosingEndsABlockedReadAtOnceThenClosesTheRecord) {
    RecordingPad* page = AddPad();
    page->OpenSyncInterface(EventPath("keyboard-r58").c_str());
    device::HidChannel& record = page->GetEventChannel().m_Hid;
    // The thread has to be inside a blocked read, or closing would not exercise the hard case.
    ASSERT_TRUE(RunUntilReading(record));
    const std::uint64_t before = Now();
    page->CloseSyncInterface();
    // No simulated time passed, so the close broke off the read and did not sit out a time-out.
    EXPECT_EQ(Now(), before);
    EXPECT_FALSE(page->GetSyncThread().IsRunning());
    EXPECT_FALSE(page->GetSyncThread().EndedLate());
    EXPECT_FALSE(page->IsSyncInterfaceOpen());
    // The read must be over by the time the close returns, since the record it used is now closed.
    EXPECT_EQ(record.ReadPending.load(), 0u);
    // Lost with the interface: nothing reaches the page any more.
    Inject("keyboard-r58", 0x401);
    driver.AdvanceClock(1000);
    // An open pad page would have read its settings 500 ms after this code, so 1000 ms leaves no
    // doubt.
    EXPECT_EQ(journal.Reads(), 0);
}

TEST_F(PageSyncTest, ClosingOrStoppingWhatNeverRanDoesNothing) {
    SyncRecordingKeyboard* keyboard = AddKeyboard();
    keyboard->CloseSyncInterface();
    // Stopping has to be harmless without a thread, and again when repeated.
    keyboard->StopSyncThread();
    keyboard->StopSyncThread();
    EXPECT_FALSE(keyboard->GetSyncThread().IsRunning());
    EXPECT_FALSE(keyboard->IsSyncInterfaceOpen());

    RecordingMouse* mouse = AddMouse();
    mouse->CloseSyncInterface(kSyncKindReceiver);
    // Kind 3 is neither wired nor receiver. Closing it does nothing, opening it opens neither
    // interface even with a valid path, and asking for its thread gives null.
    mouse->CloseSyncInterface(3);
    mouse->OpenSyncInterface(EventPath("mouse350").c_str(), 3);
    EXPECT_FALSE(mouse->IsSyncInterfaceOpen(kSyncKindWired));
    EXPECT_FALSE(mouse->IsSyncInterfaceOpen(kSyncKindReceiver));
    EXPECT_EQ(mouse->GetSyncThread(3), nullptr);
}

TEST_F(PageSyncTest, StoppingTwiceFindsNothingTheSecondTime) {
    SyncRecordingKeyboard* page = AddKeyboard();
    page->OpenSyncInterface(EventPath("keyboard-r58").c_str());
    ASSERT_TRUE(RunUntilReading(page->GetEventChannel().m_Hid));
    // Ends the thread only. Closing the interface is a separate step, taken below after the second
    // stop.
    page->StopSyncThread();
    EXPECT_FALSE(page->GetSyncThread().IsRunning());
    page->StopSyncThread();
    EXPECT_FALSE(page->GetSyncThread().IsRunning());
    EXPECT_FALSE(page->GetSyncThread().EndedLate());
    page->CloseSyncInterface();
    EXPECT_FALSE(page->IsSyncInterfaceOpen());
}

TEST_F(PageSyncTest, AStopRightAfterTheStartIsNotLost) {
    RecordingPad* page = AddPad();
    page->OpenSyncInterface(EventPath("keyboard-r58").c_str());
    const std::uint64_t before = Now();
    page->StopSyncThread();  // the thread may not have run a single turn yet
    EXPECT_EQ(Now(), before);
    EXPECT_FALSE(page->GetSyncThread().EndedLate());
    // The stop left the record open, so the thread can be started again without reopening. The old
    // stop request must not linger and end the new thread.
    page->StartSyncThread();
    ASSERT_TRUE(RunUntilReading(page->GetEventChannel().m_Hid));
    Inject("keyboard-r58", 0x401);
    ASSERT_TRUE(RunUntil([&] { return journal.Reads() == 1; }));
}

TEST_F(PageSyncTest, APathThatCannotBeOpenedLeavesNoThread) {
    SyncRecordingKeyboard* keyboard = AddKeyboard();
    // A failed open must leave neither an open record nor a running thread behind.
    keyboard->OpenSyncInterface(u"sim:no-such-device");
    EXPECT_FALSE(keyboard->IsSyncInterfaceOpen());
    EXPECT_FALSE(keyboard->GetSyncThread().IsRunning());

    RecordingMouse* mouse = AddMouse();
    mouse->OpenSyncInterface(EventPath("mouse350").c_str(), kSyncKindWired);
    ASSERT_TRUE(mouse->GetSyncThread(kSyncKindWired)->IsRunning());
    // A failed reopen ends the old thread too: it must not go on with a closed record.
    mouse->OpenSyncInterface(u"sim:no-such-device", kSyncKindWired);
    EXPECT_FALSE(mouse->IsSyncInterfaceOpen(kSyncKindWired));
    EXPECT_FALSE(mouse->GetSyncThread(kSyncKindWired)->IsRunning());
    // The old thread was ended in good time, although the open that ended it failed.
    EXPECT_FALSE(mouse->GetSyncThread(kSyncKindWired)->EndedLate());
}

TEST_F(PageSyncTest, MouseReadsItsOwnAndItsReceiversInterface) {
    RecordingMouse* page = AddMouse();
    page->OpenSyncInterface(EventPath("mouse350").c_str(), kSyncKindWired);
    page->OpenSyncInterface(EventPath("receiver350").c_str(), kSyncKindReceiver);
    ASSERT_TRUE(page->IsSyncInterfaceOpen(kSyncKindWired));
    ASSERT_TRUE(page->IsSyncInterfaceOpen(kSyncKindReceiver));
    Inject("mouse350", 0x451);
    // Each interface has its own thread, so the first line is awaited before the receiver gets its
    // report. Otherwise the order in the journal would be a matter of chance.
    ASSERT_TRUE(RunUntilLines(1));
    Inject("receiver350", 0x451);
    ASSERT_TRUE(RunUntilLines(2));
    // Code 0x400 should leave no line. The 0x402 that follows it on the same interface shows that
    // the thread has got past it.
    Inject("mouse350", 0x400);
    Inject("mouse350", 0x402);
    ASSERT_TRUE(RunUntilLines(3));
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"uni 0", "event 0x451", "event 0x402"}));
    // A profile switch reported by the receiver leads to a settings read just like one from the
    // mouse itself.
    Inject("receiver350", 0x401);
    ASSERT_TRUE(RunUntil([&] { return journal.Reads() == 1; }));
}

TEST_F(PageSyncTest, ReopeningTheMouseInterfaceStopsTheOldThreadFirst) {
    RecordingMouse* page = AddMouse();
    const std::u16string path = EventPath("mouse350");
    page->OpenSyncInterface(path.c_str(), kSyncKindWired);
    // Makes sure that the old thread is blocked in a read on the record about to be reopened.
    ASSERT_TRUE(RunUntilReading(page->GetEventChannel().m_Hid));
    const std::uint64_t before = Now();
    page->ReopenSyncInterface(path.c_str(), kSyncKindWired);
    // Equal times show that the old thread was stopped without waiting, before the interface was
    // opened again.
    EXPECT_EQ(Now(), before);
    EXPECT_FALSE(page->GetSyncThread(kSyncKindWired)->EndedLate());
    ASSERT_TRUE(page->IsSyncInterfaceOpen(kSyncKindWired));
    ASSERT_TRUE(page->GetSyncThread(kSyncKindWired)->IsRunning());
    // A report sent after the reopening arrives exactly once, so the new thread reads and the old
    // one is gone.
    Inject("mouse350", 0x452);
    ASSERT_TRUE(RunUntilLines(1));
    EXPECT_EQ(journal.Lines(), std::vector<std::string>{"uni 1"});
}

TEST_F(PageSyncTest, ClosingTheWindowEndsEveryPagesThreadsAtOnce) {
    SyncRecordingKeyboard* keyboard = AddKeyboard();
    RecordingMouse* mouse = AddMouse();
    keyboard->OpenSyncInterface(EventPath("keyboard-r58").c_str());
    mouse->OpenSyncInterface(EventPath("mouse350").c_str(), kSyncKindWired);
    mouse->OpenSyncInterface(EventPath("receiver350").c_str(), kSyncKindReceiver);
    // All three threads are blocked in a read before the window closes, the receiver's on the
    // channel's wireless record.
    ASSERT_TRUE(RunUntilReading(keyboard->GetEventChannel().m_Hid));
    ASSERT_TRUE(RunUntilReading(mouse->GetEventChannel().m_Hid));
    ASSERT_TRUE(RunUntilReading(mouse->GetEventChannel().m_HidWireless));
    const std::uint64_t before = Now();
    // The test stops no thread and closes no interface itself; closing the window has to do both
    // for every page. The page pointers are not used after this.
    wnd.Close(0);
    driver.Pump();
    EXPECT_FALSE(win::IsWindow(wnd.GetHWND()));
    // Three blocked threads ended and no simulated time passed, so none of them was waited for
    // until a time-out.
    EXPECT_EQ(Now(), before);
}

}  // namespace
}  // namespace pages
