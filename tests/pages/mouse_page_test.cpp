// The mouse page against simulated mice and a receiver: the connection by cable and through the
// receiver (link up and down, the interface thread never held), the settings record written and
// read at profile 2 with the calibration result kept, event reports, the option controls of the
// page layout and the key list.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "page_device_test_support.h"
#include "pages/mouse_event_decoder.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/option.h"
#include "ui/device_key_button.h"

namespace pages {
namespace {

using Lines = std::vector<std::string>;
using win::BYTE;

constexpr win::WORD kVendor = 0x3938;
constexpr win::WORD kMouse350 = 0x1172;
constexpr win::WORD kMouse330 = 0x1184;

// Opens the page's key assignment list to the tests, so the key list test can fill it directly
// instead of going through a profile.
class TestMouse : public CSorvanelMouseDevice {
  public:
    using CSorvanelMouseDevice::m_vecKeyAssignments;
};

// ---- event reports, by product

struct EventCase {
    win::WORD product;
    // The raw code as the mouse reports it. In 0x1123 for the mouse 350 the last hex digit is
    // profile 3 and the one before it is stage 2.
    int code;
    std::optional<int> profile;  // nullopt: the report is ignored
    // An empty stage beside a filled profile means the report is still accepted: the profile
    // counts and the stage is dropped.
    std::optional<int> stage;
};

// The two products pack their codes differently. On the mouse 350, 0x1023 and 0x1123 both hold a 2
// in the stage digit, but only the 0x11 form yields a stage. On the mouse 330 the profile sits in
// the second hex digit, so 0x8302 gives 3, and 0xA004 gives profile 0 with stage 4.
TEST(MouseEventDecoder, ReadsEachProductsLayoutAndIgnoresStagesTheMouseHasNot) {
    const EventCase cases[] = {
        {kMouse350, 0x1023, 3, std::nullopt},  // profile only
        {kMouse350, 0x1123, 3, 2},             // profile and stage
        {kMouse350, 0x1153, 3, std::nullopt},  // stage 5 does not exist
        {kMouse350, 0x1223, std::nullopt, std::nullopt},
        {kMouse330, 0x8302, 3, std::nullopt},
        {kMouse330, 0xA004, 0, 4},
        {kMouse330, 0xA005, 0, std::nullopt},  // stage 5 does not exist
        {kMouse330, 0xA085, 0, std::nullopt},  // bit 7: no stage
        {kMouse330, 0x7002, std::nullopt, std::nullopt},
    };
    for (const EventCase& c : cases) {
        const auto event = DecodeMouseEvent(c.product, c.code);
        SCOPED_TRACE(c.code);
        // Has to be an ASSERT: past this point an event and an expected profile are either both
        // present or both absent, which is what makes the dereference of c.profile below valid.
        ASSERT_EQ(event.has_value(), c.profile.has_value());
        if (!event)
            continue;
        EXPECT_EQ(event->profile, *c.profile);
        EXPECT_EQ(event->dpiStage, c.stage);
    }
}

// ---- against simulated devices

class MousePageTest : public testing::PageDeviceTest {
  protected:
    // The three simulated devices of this fixture. Tests pick one by name, and Log and ClearLog
    // take the same names.
    MousePageTest() : PageDeviceTest("mouse350,receiver350,mouse330") {}

    // The page built from the mouse 350's layout, bound to its cable.
    TestMouse* Page(std::string_view model = "mouse350", win::WORD product = kMouse350) {
        // The page is built once per test. A further call keeps the object and its controls, and
        // just sets the ids and binds again.
        if (!page) {
            testing::PageCallback callback;
            // Puts a TestMouse in place of the page class when the builder meets the
            // SorvanelMouseDevice element. For other class names it returns null.
            callback.make = [](dui::LPCTSTR cls) -> dui::CControlUI* {
                return dui::CDuiString(cls) == u"SorvanelMouseDevice" ? new TestMouse : nullptr;
            };
            page = testing::BuildPage<TestMouse>(u"XML\\DeviceXml\\QTM.xml", &callback);
            EXPECT_NE(page, nullptr);
            // The layout file and both counts have to be set before BindControls: binding without
            // a layout file drops the counts to 0 and leaves the page with no buttons.
            page->SetLayoutFile(u"XML\\DeviceXml\\QTM.xml");
            page->SetKeyButtonCount(13);
            page->SetLedCount(2);
            page->BindControls();
        }
        // The product id decides which event layout and key stride apply, so the mouse 330 tests
        // use this same QTM layout with another product id and model.
        page->GetChannel()->SetDeviceIds(kVendor, product, 0, 0);
        Bind(*page, model);
        return page.get();
    }

    // The same page on the receiver's command interface, in wireless link mode.
    TestMouse* ReceiverPage() {
        // Page() leaves the channel open on the cable, so that connection is closed before the
        // same channel is opened on the receiver.
        Page();
        testing::CloseWired(*page->GetChannel());
        const std::u16string path =
            backend->PathsOf(*set.Device("receiver350"))[sim::ModelDevice::kCommandCollection];
        // Opens the receiver record in wireless link mode. The tests built on this page see AA
        // questions in the receiver's log before any configuration read.
        EXPECT_TRUE(page->GetChannel()->OpenRecord(device::CHidReportChannel::Record::kReceiver,
                                                   path,
                                                   device::CHidReportChannel::kWirelessLinkMode));
        return page.get();
    }

    // A label that is not in the layout gives "<missing>", which cannot be confused with a label
    // whose text is empty.
    std::u16string LabelText(dui::LPCTSTR name) {
        dui::CControlUI* label = page->FindSubControl(name);
        return label != nullptr ? label->GetText().str() : u"<missing>";
    }

    // Owns the page; Page() and ReceiverPage() hand out plain pointers that stay valid until the
    // fixture goes. As a member of the derived class it is destroyed before the members of the
    // base fixture.
    std::unique_ptr<TestMouse> page;
};

TEST_F(MousePageTest, ConnectByCableReadsInOneSessionAndTakesTheDpiRange) {
    TestMouse* mouse = Page();
    // The index has no effect on the device traffic. It comes back as the first parameter of the
    // connected message checked at the end.
    mouse->SetOptionIndex(6);
    mouse->OnConnect();
    Settle(*mouse);
    // 11 keys: 33 bytes of key table.
    EXPECT_EQ(Log("mouse350"), (Lines{"01 0@0", "03 37@0", "07 33@0", "02 0@0"}));
    auto* slider = dynamic_cast<dui::CProgressUI*>(mouse->FindSubControl(u"DPI_slider_0"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMinValue(), 100);
    EXPECT_EQ(slider->GetMaxValue(), 26000);
    EXPECT_FALSE(mouse->IsDeviceInfoUnread());
    EXPECT_EQ(mouse->GetKeyPositions().size(), 13u);  // one per key index
    // Exactly one message is expected, carrying the option index 6 set above.
    EXPECT_EQ(messages, (std::vector<testing::SentMessage>{{UWM_DEVICE_CONNECTED_MSG, 6, 0}}));
}

TEST_F(MousePageTest, AFailedInformationReadStillClosesTheSession) {
    TestMouse* mouse = Page();
    // The fault is aimed at command 0x03, the information read, so opening and closing the session
    // still work.
    set.Device("mouse350")->Commands().AddFault({sim::Fault::Kind::kStatus, 0xFF, 0, 0x03});
    const MouseConfigRead read = OnWorker(*mouse, [&] { return mouse->ExchangeDeviceConfig(); });
    EXPECT_EQ(read.result, 0);
    const Lines log = Log("mouse350");
    // Three requests mean open, failed read and close. The key table read (07) must not follow,
    // because its length depends on the key count in the information record.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.front(), "01 0@0");
    // Only the command is compared here; the length and offset of the failed read do not matter to
    // this test.
    EXPECT_EQ(log[1].substr(0, 2), "03");
    EXPECT_EQ(log.back(), "02 0@0");
}

TEST_F(MousePageTest, AnUnusableDpiRangeKeepsTheLayoutsRangeAndSaysSo) {
    TestMouse* mouse = Page();
    // Two ranges the page must turn down: all zero, and one whose maximum lies below its minimum.
    // Read low byte first, 0x64 and 0xC8 give a maximum of 100 and a minimum of 200.
    for (const std::array<BYTE, 4> range :
         {std::array<BYTE, 4>{0, 0, 0, 0}, std::array<BYTE, 4>{0x64, 0, 0xC8, 0}}) {
        MouseConfigRead read;
        device::DeviceInfoRecord info;
        std::copy(range.begin(), range.end(), info.bytes.begin() + 12);  // max, then min
        read.info = info;
        // The record is handed over directly, with no device exchange, so the test controls the
        // range bytes exactly.
        mouse->TakeDeviceConfig(read);
        auto* slider = dynamic_cast<dui::CProgressUI*>(mouse->FindSubControl(u"DPI_slider_2"));
        EXPECT_EQ(slider->GetMinValue(), 100);
        EXPECT_EQ(slider->GetMaxValue(), 26000);
        // A rejected range counts as information not read, although a record was delivered. The
        // label must then carry some text for the user.
        EXPECT_TRUE(mouse->IsDeviceInfoUnread());
        EXPECT_NE(LabelText(u"page_state_label"), u"");
    }
}

TEST_F(MousePageTest, ThroughTheReceiverTheLinkWaitRunsOffTheInterfaceThread) {
    TestMouse* mouse = ReceiverPage();
    // The link must be down before OnConnect, otherwise the worker would have nothing to wait for.
    set.Receiver("receiver350")->SetLinked(false);
    mouse->OnConnect();
    // The window keeps being served while the worker waits for the link: every call on the
    // interface thread returns at once.
    std::chrono::steady_clock::duration longest{};
    // WaitDeviceIdle(0) only asks whether the worker has finished. Each pass moves the manual
    // clock by 10 ms, so 3000 passes cover 30 s of simulated time, and the link comes up after
    // about half a second.
    for (int i = 0; i < 3000 && !mouse->WaitDeviceIdle(0); ++i) {
        const auto start = std::chrono::steady_clock::now();
        driver.Pump();
        // Only the pump is timed. The clock step and the idle check stay outside the measurement,
        // so the figure is the interface thread's own delay.
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        driver.AdvanceClock(10);
        if (i == 50)
            set.Receiver("receiver350")->SetLinked(true);
    }
    // The worker may finish after the last pump in the loop, so one more pump delivers what it
    // posted. Without it the message count below could still be 0.
    driver.Pump();
    // 100 ms is the window's bound for any device wait; the link wait runs on the manual clock,
    // so a pump that waited for it would not return at all.
    EXPECT_LT(longest, std::chrono::milliseconds(100));
    const Lines log = Log("receiver350");
    ASSERT_GE(log.size(), 3u);
    // AA is the question whether the receiver reaches the mouse. It has to come first, since no
    // session may open on a mouse that is out of reach.
    EXPECT_EQ(log.front(), "AA 0@0");
    // Once linked: one more question, then the configuration read.
    const auto open = std::find(log.begin(), log.end(), "01 0@0");
    ASSERT_NE(open, log.end());
    // The entry right before the session opens must be a link question: the configuration read
    // starts on a fresh answer and not on an older one.
    EXPECT_EQ(*(open - 1), "AA 0@0");
    EXPECT_EQ(log.back(), "02 0@0");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MousePageTest, AMouseTheReceiverNeverReachesIsNotConfigured) {
    TestMouse* mouse = ReceiverPage();
    set.Receiver("receiver350")->SetLinked(false);
    mouse->OnConnect();
    // Read before any pump, so the text must have been set by OnConnect itself on the calling
    // thread.
    EXPECT_EQ(LabelText(u"page_state_label"), u"Connecting to the mouse...");
    for (int i = 0; i < 1000 && !mouse->WaitDeviceIdle(1); ++i)
        driver.AdvanceClock(100);
    driver.Pump();
    // The worker gives up after 20 link questions. The exact comparison also proves that no
    // session was opened, as a 01 would show up in the list.
    EXPECT_EQ(Log("receiver350"), Lines(20, "AA 0@0"));
    // No connected message may go out for a mouse that was never reached; the label is the only
    // sign the user gets.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(LabelText(u"page_state_label"), u"The receiver does not reach the mouse yet");
}

TEST_F(MousePageTest, ASilentMouseNeverHoldsTheInterfaceThread) {
    TestMouse* mouse = Page();
    // With this fault the mouse answers nothing, which is the longest wait a command can cause.
    set.Device("mouse350")->Commands().AddFault({sim::Fault::Kind::kNoReply, 0, 0, -1});
    const auto start = std::chrono::steady_clock::now();
    // Connect, profile read and status refresh are started back to back, so a wait in any one of
    // them would push the total over the bound.
    mouse->OnConnect();
    mouse->ReadCurrentProfile();
    mouse->RefreshStatus();
    driver.Pump();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // Comes after the time check, so the worker's own waiting is not counted, and lets the work
    // end before the page is destroyed.
    Settle(*mouse);
}

TEST_F(MousePageTest, RecordWriteAtProfileTwoKeepsTheCalibrationResult) {
    TestMouse* mouse = Page();
    mouse->SetMultiProfile(1);
    // Settings slots lie 128 bytes apart and the calibration result is at bytes 66 and 67 of a
    // slot. For profile 2 that is 2 * 128 + 66 = 322, the offset of the 05 read in the log below.
    set.Model("mouse350")->SetSettingsBytes(2 * 128 + 66, {0x12, 0x34});
    profile::MouseSettingsRecord record{};
    record[0] = 2;
    record[3] = 0;  // interface speed 0
    record[64] = 7;
    // A copy to prove that the caller's record is left alone. The speed conversion and the
    // calibration bytes go into what is sent, not into the argument.
    const profile::MouseSettingsRecord kept = record;
    EXPECT_EQ(OnWorker(*mouse, [&] { return mouse->WriteSettingsRecord(2, record); }), 1);
    EXPECT_EQ(record, kept);
    // The calibration bytes are read before the first write, because the record covers them: 56
    // bytes at 256 and 18 at 312 make 74 bytes, offsets 0 to 73, and 66 and 67 fall in the second
    // block.
    EXPECT_EQ(Log("mouse350"), (Lines{"01 0@0", "05 2@322", "06 56@256", "06 18@312", "02 0@0"}));
    const auto memory = set.Model("mouse350")->SettingsMemory();
    EXPECT_EQ(memory[256], 2);
    EXPECT_EQ(memory[256 + 3], 2);  // the device's speed form
    EXPECT_EQ(memory[256 + 64], 7);
    // The record passed in held 0 here, so 0x12 and 0x34 can only come from the bytes read back
    // from the mouse.
    EXPECT_EQ(memory[256 + 66], 0x12);
    EXPECT_EQ(memory[256 + 67], 0x34);
}

TEST_F(MousePageTest, RecordWriteIsRefusedWhenTheCalibrationResultCannotBeRead) {
    TestMouse* mouse = Page();
    mouse->SetMultiProfile(1);
    // The fault hits command 0x05, the calibration read. Writing on would replace the stored
    // result with whatever the record holds, so the call has to fail with no 06 sent.
    set.Device("mouse350")->Commands().AddFault({sim::Fault::Kind::kStatus, 0xFF, 0, 0x05});
    EXPECT_EQ(OnWorker(*mouse, [&] { return mouse->WriteSettingsRecord(2, {}); }), 0);
    EXPECT_EQ(Log("mouse350"), (Lines{"01 0@0", "05 2@322", "02 0@0"}));
    // The log is emptied so that the check after the loop sees only traffic from the two bad
    // slots.
    ClearLog("mouse350");
    // Slots -1 and 10 are refused before a session is opened, which the empty log proves.
    for (int slot : {-1, 10})
        EXPECT_EQ(OnWorker(*mouse, [&] { return mouse->WriteSettingsRecord(slot, {}); }), 0);
    EXPECT_TRUE(Log("mouse350").empty());
}

TEST_F(MousePageTest, UploadBuildsTheRecordFromTheProfile) {
    TestMouse* mouse = Page();
    mouse->SetMultiProfile(1);
    mouse->ReloadProfile();
    profile::LightInfoRecord light = mouse->GetProfile().GetLightInfo();
    light.byEffect = 12;  // a custom effect goes to the mouse as 0
    // Speed 0 is the interface form; the mouse stores it two higher, so byte 3 of the slot is
    // expected to be 2.
    light.bySpeed = 0;
    mouse->GetProfile().SetLightInfo(light);
    // Slot 1 starts at 128. The next two arguments land in bytes 0 and 59, and the last two in
    // bytes 60 to 63, low byte first: 1920 is 0x0780, stored as 80 07, and 1080 is 0x0438, stored
    // as 38 04.
    EXPECT_EQ(mouse->UploadSettingsRecord(1, 3, 4, 1920, 1080), 1);
    Settle(*mouse);
    const auto memory = set.Model("mouse350")->SettingsMemory();
    EXPECT_EQ(memory[128 + 0], 3);
    EXPECT_EQ(memory[128 + 1], 0);
    EXPECT_EQ(memory[128 + 3], 2);
    EXPECT_EQ(memory[128 + 59], 4);
    EXPECT_EQ((std::vector<BYTE>(memory.begin() + 128 + 60, memory.begin() + 128 + 64)),
              (std::vector<BYTE>{0x80, 0x07, 0x38, 0x04}));
    // Bytes 71 to 73 hold the profile colour as red, green, blue. 00 99 FF is the page's default
    // 0xFF0099FF without its top byte.
    EXPECT_EQ((std::vector<BYTE>(memory.begin() + 128 + 71, memory.begin() + 128 + 74)),
              (std::vector<BYTE>{0x00, 0x99, 0xFF}));
    EXPECT_EQ(mouse->UploadSettingsRecord(10, 0, 0, 0, 0), 0);
}

TEST_F(MousePageTest, RecordReadAtProfileTwoShowsTheProfileColourOnlyOnAChange) {
    TestMouse* mouse = Page();
    mouse->SetMultiProfile(1);
    // Byte 0 of the settings memory names the active profile. The page reads it first and works
    // out the record's offset from it, 2 * 128 = 256.
    set.Model("mouse350")->SetSettingsBytes(0, {2});
    // The values are chosen to show what the page changes: byte 0 is 9 but is taken as profile 2,
    // speed 2 becomes 0, byte 9 goes from 5 to 0, and bytes 6 to 8 are the colour 10, 20, 30.
    set.Model("mouse350")->SetSettingsBytes(256, {9, 4, 2, 2, 1, 0, 10, 20, 30, 5});
    mouse->ReadCurrentProfile();
    Settle(*mouse);
    EXPECT_EQ(Log("mouse350"), (Lines{"05 1@0", "05 56@256", "05 18@312"}));
    EXPECT_EQ(mouse->GetCurrentRecord().byProfile, 2);
    EXPECT_EQ(mouse->GetCurrentRecord().light.byEffect, 4);
    EXPECT_EQ(mouse->GetCurrentRecord().light.bySpeed, 0);  // 2 - 2
    EXPECT_EQ(mouse->GetLastRecord()[0], 2);
    EXPECT_EQ(mouse->GetLastRecord()[9], 0);
    EXPECT_EQ(mouse->GetLightState().red, 10);
    EXPECT_EQ(mouse->IsProfileColorShown(), 1);
    EXPECT_EQ(mouse->IsDeviceDataRead(), 1);
    EXPECT_EQ(messages, (std::vector<testing::SentMessage>{{UWM_DEVICE_PROFILE_MSG, 2, 1}}));
    // Profiles count from 0 in the code and from 1 on screen, so profile 2 is shown as 3.
    EXPECT_EQ(LabelText(u"device_profile_label"), u"Profile on the device: 3");
    // The flag is cleared by hand. A second read of the same profile must leave it at 0, since
    // only a change of profile raises it.
    mouse->SetProfileColorShown(0);
    mouse->ReadCurrentProfile();
    Settle(*mouse);
    EXPECT_EQ(mouse->IsProfileColorShown(), 0);  // the same profile again
}

TEST_F(MousePageTest, AFailedRecordReadChangesNothing) {
    TestMouse* mouse = Page();
    mouse->SetMultiProfile(1);
    set.Model("mouse350")->SetSettingsBytes(0, {2});
    set.Device("mouse350")->Commands().AddFault({sim::Fault::Kind::kStatus, 0xFF, 1, 0x05});
    mouse->ReadCurrentProfile();
    Settle(*mouse);
    // All four values are the ones the page starts with, so a read that fails part way leaves no
    // trace and tells nobody.
    EXPECT_EQ(mouse->GetCurrentRecord().byProfile, 0);
    EXPECT_EQ(mouse->IsProfileColorShown(), 0);
    EXPECT_EQ(mouse->IsDeviceDataRead(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MousePageTest, EventReportsReachThePageOnTheInterfaceThread) {
    TestMouse* mouse = Page();
    mouse->SetMultiProfile(1);
    mouse->OnDeviceEvent(0x1123);   // profile 3, stage 2
    EXPECT_TRUE(messages.empty());  // nothing happens on the reporting thread
    // The report is only queued by OnDeviceEvent; the pump carries it out on the interface thread,
    // where the record and the messages may be changed.
    driver.Pump();
    EXPECT_EQ(mouse->GetCurrentRecord().byProfile, 3);
    EXPECT_EQ(mouse->GetLastRecord()[12], 2);
    EXPECT_EQ(mouse->IsProfileColorShown(), 1);
    EXPECT_EQ(messages, (std::vector<testing::SentMessage>{{UWM_DEVICE_PROFILE_MSG, 3, 1}}));
    mouse->SetProfileColorShown(0);
    mouse->OnDeviceEvent(0x1153);  // the same profile, a stage the mouse has not
    driver.Pump();
    // Stage 5 is dropped, so byte 12 keeps stage 2 from the first report. The profile is 3 again,
    // so the colour flag stays cleared too.
    EXPECT_EQ(mouse->GetLastRecord()[12], 2);
    EXPECT_EQ(mouse->IsProfileColorShown(), 0);
    // A single-profile mouse stays at profile 0.
    mouse->SetMultiProfile(0);
    // The code carries profile 4, which a mouse with a single profile must not take over.
    mouse->OnDeviceEvent(0x1024);
    driver.Pump();
    EXPECT_EQ(mouse->GetCurrentRecord().byProfile, 0);
}

TEST_F(MousePageTest, KeyTableOfProfileTwoGoesAtTheMousesOwnStride) {
    TestMouse* mouse = Page("mouse330", kMouse330);
    mouse->SetMultiProfile(1);
    // The information read comes first so the page knows this mouse's key count and key positions
    // before the upload.
    OnWorker(*mouse, [&] {
        mouse->TakeDeviceConfig(mouse->ExchangeDeviceConfig());
        return 0;
    });
    ClearLog("mouse330");
    // One entry per key index. The two keys filled in have different types, and the rest keep the
    // entry's defaults.
    std::vector<profile::KeyAssignmentEntry> keys(13);
    keys[0].byType = 0x20;  // the left button types A
    keys[0].byP2 = 0x04;
    keys[1].byType = 0x10;  // the right button keeps its own code
    keys[1].byP1 = 0x02;
    EXPECT_EQ(OnWorker(*mouse, [&] { return mouse->UploadKeyTable(2, keys); }), 1);
    // The information is read afresh before the session opens. The table is 13 keys of 3 bytes, 39
    // in all, and profile 2 starts at 256.
    EXPECT_EQ(Log("mouse330"), (Lines{"03 37@0", "01 0@0", "09 39@256", "02 0@0"}));
    // A key's index on the page need not be its place in the mouse's table, so the address is
    // worked out from the position: 256 + 3 * left.
    const int left = mouse->GetKeyPositions()[0];
    ASSERT_LT(left, 13);
    EXPECT_EQ(set.Model("mouse330")->KeyMemory(256 + 3 * left, 3), (std::vector<BYTE>{0x20, 0, 4}));
}

// A mouse that cannot tell its key count now gets no key table sized by an old count.
TEST_F(MousePageTest, AFailedInformationReadWritesNoKeyTable) {
    TestMouse* mouse = Page("mouse330", kMouse330);
    mouse->SetMultiProfile(1);
    // A good read first, so the page already knows a key count when the later read fails. That old
    // count is the one that must not be used.
    OnWorker(*mouse, [&] {
        mouse->TakeDeviceConfig(mouse->ExchangeDeviceConfig());
        return 0;
    });
    set.Device("mouse330")->Commands().AddFault({sim::Fault::Kind::kStatus, 0xFF, 0, 0x03});
    ClearLog("mouse330");
    EXPECT_EQ(OnWorker(*mouse, [&] { return mouse->UploadKeyTable(2, {}); }), 0);
    // The upload stops after its failed information read: no session is opened and no 09 is sent.
    EXPECT_EQ(Log("mouse330"), (Lines{"03 37@0"}));
}

// ---- option controls of the layout

TEST_F(MousePageTest, TheLastEnabledDpiStageCannotBeSwitchedOff) {
    TestMouse* mouse = Page();
    // Switches off stages 0 to 3, which leaves stage 4 as the only one enabled.
    for (int n = 0; n < 4; ++n)
        mouse->EnableDpiStage(n, false);
    auto* last = dynamic_cast<dui::COptionUI*>(mouse->FindSubControl(u"DPI_enable_check_4"));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsSelected());
    // The check box itself is disabled, so the user cannot clear it. Once stage 1 is back on, two
    // stages are enabled and the box is free again.
    EXPECT_FALSE(last->IsEnabled());
    mouse->EnableDpiStage(1, true);
    EXPECT_TRUE(last->IsEnabled());
    EXPECT_TRUE(mouse->IsDpiStageEnabled(1));
    EXPECT_FALSE(mouse->IsDpiStageEnabled(0));
}

TEST_F(MousePageTest, DpiValuesAreClampedInSliderAndEdit) {
    TestMouse* mouse = Page();
    // No device has been read yet, so the limits are the layout's own, 100 to 26000. Slider and
    // edit must agree on the clamped value.
    mouse->SetDpiValue(1, 50000);
    EXPECT_EQ(mouse->GetDpiSliderValue(1), 26000);
    EXPECT_EQ(mouse->GetDpiEditValue(1), 26000);
    mouse->SetDpiValue(1, 10);
    EXPECT_EQ(mouse->GetDpiEditValue(1), 100);
}

TEST_F(MousePageTest, PollingRateOptions) {
    TestMouse* mouse = Page();
    struct Case {
        int index;
        bool wireless;
        int shown;
    };
    // Indexes outside the options, 5 and -1, fall back to 0. Index 4 is kept by cable but becomes
    // 3 over wireless, while 2 is the same either way.
    for (const Case& c : {Case{5, false, 0}, Case{-1, false, 0}, Case{4, false, 4},
                          Case{4, true, 3}, Case{2, true, 2}}) {
        // The flag is set directly on the channel, so both link types can be tried on one cable
        // connection.
        mouse->GetChannel()->m_bWireless = c.wireless ? 1 : 0;
        mouse->SetPollingRate(c.index);
        EXPECT_EQ(mouse->GetPollingRate(), c.shown) << c.index << " " << c.wireless;
    }
    mouse->GetChannel()->m_bWireless = 0;
}

TEST_F(MousePageTest, TheStatusThroughTheReceiverHidesTheTopRateAndTheSavedRateFollows) {
    TestMouse* mouse = ReceiverPage();
    mouse->SetSystemStages(0, 0, win::MAKELONG(3, 4));
    mouse->SetPollingRate(4);  // shown while still wired
    // Over wireless a rate of 4 would be lowered to 3 at once. Clearing the flag lets 4 be
    // selected, so the status read has a rate to correct.
    mouse->GetChannel()->m_bWireless = 0;
    mouse->SetPollingRate(4);
    mouse->GetChannel()->m_bWireless = 1;
    EXPECT_EQ(OnWorker(*mouse, [&] { return mouse->ReadDeviceStatus(); }), 1);
    // The status is read on the worker, and its effect on the controls is checked after the pump
    // has run on the interface thread.
    driver.Pump();
    EXPECT_EQ(mouse->GetPollingRate(), 3);
    // The stored stages must follow the control; otherwise the page would show 3 while a later use
    // of the saved rate still asked for 4.
    EXPECT_EQ(mouse->GetSystemStages().wReportRate, 3);
    EXPECT_FALSE(mouse->FindSubControl(u"polling_rate_option_4")->IsVisible());
}

TEST_F(MousePageTest, ASettingPageBeyondTheLayoutsSelectsTheFirst) {
    TestMouse* mouse = Page();
    mouse->SelectSettingPage(7);
    auto* tabs =
        dynamic_cast<dui::CTabLayoutUI*>(mouse->FindSubControl(u"mouse_device_seting_layout"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    // A page that exists is selected as asked, which shows that the 0 above is the fallback and
    // not a tab that never moves.
    mouse->SelectSettingPage(2);
    EXPECT_EQ(tabs->GetCurSel(), 2);
}

// ---- key list

TEST_F(MousePageTest, KeyListNamesEveryKeyAndBothTilts) {
    TestMouse* mouse = Page();
    mouse->SetGameModeName(u"Raid night");
    auto key = [](BYTE type, BYTE p1, BYTE p2) {
        profile::KeyAssignmentEntry e;
        e.byType = type;
        e.byP1 = p1;
        e.byP2 = p2;
        return e;
    };
    // One entry for each of the 13 keys, in key order, so row k of the list describes entry k. In
    // the 0x20 entries the second byte holds modifier bits (1 left Ctrl, 2 left Shift, 3 both) and
    // the third a key code, 0x04 for A.
    mouse->m_vecKeyAssignments = {
        key(0x10, 0x01, 0),   key(0x20, 0x01, 0x04), key(0x20, 0x03, 0x04), key(0x13, 0x03, 0),
        key(0x70, 5, 0),      key(0xD0, 0xA2, 0x01), key(0x55, 0, 0),       key(0x15, 0, 0),
        key(0xA0, 0x1B, 0),   key(0x12, 0, 0x80),    key(0x12, 0, 0x01),    key(0x11, 0xC8, 0xFF),
        key(0x11, 0xC8, 0x01)};
    // The list was filled behind the page's back, so the rows have to be rebuilt by hand before
    // they are read.
    mouse->RefreshKeyList();
    auto* list = dynamic_cast<dui::CListUI*>(mouse->FindSubControl(u"device_setkeyinfo_list"));
    ASSERT_NE(list, nullptr);
    // An ASSERT, because the helpers below use the row for each index without a null check.
    ASSERT_EQ(list->GetCount(), 13);
    // Column 1 of a row is the key's present function, column 0 the name of the key itself.
    auto text = [&](int k) {
        auto* row = dynamic_cast<dui::CContainerUI*>(list->GetItemAt(k));
        return row->GetItemAt(1)->GetText().str();
    };
    auto title = [&](int k) {
        auto* row = dynamic_cast<dui::CContainerUI*>(list->GetItemAt(k));
        return row->GetItemAt(0)->GetText().str();
    };
    EXPECT_EQ(title(0), u"Left button");
    EXPECT_EQ(text(0), u"Left button");
    EXPECT_EQ(text(1), u"Left Ctrl+A");
    EXPECT_EQ(text(2), u"Left Ctrl+Left Shift+A");
    EXPECT_EQ(text(3), u"DPI cycle");
    EXPECT_EQ(text(4), u"");      // macro 5 is not in the list: the row keeps no tip
    EXPECT_EQ(text(5), u"关闭");  // the keyboard's M1 means nothing on a mouse
    EXPECT_EQ(text(6), u"关闭");
    EXPECT_EQ(text(7), u"");
    EXPECT_EQ(text(8), u"Raid night");  // the game-mode key keeps its function
    // The direction of the wheel is in the third byte, where 0x80 is down and 0x01 is up. For the
    // tilts below, 0xFF is left and 0x01 is right.
    EXPECT_EQ(text(9), u"Wheel down");
    EXPECT_EQ(text(10), u"Wheel up");
    EXPECT_EQ(text(11), u"Tilt left");
    EXPECT_EQ(text(12), u"Tilt right");
    const auto* button = mouse->GetKeyButtons()[11];
    // A row is shown exactly when its key button is, so a layout that hides the tilt keys hides
    // their rows as well.
    EXPECT_EQ(list->GetItemAt(11)->IsVisible(), button->IsVisible());
}

}  // namespace
}  // namespace pages
