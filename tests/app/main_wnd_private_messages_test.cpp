// The private messages other threads and windows hand to the main window: each reaches the
// operation it stands for, indexes from outside are checked before they name anything, and
// nothing runs while the system sleeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_wnd_message_ids.h"
#include "app/main_wnd_timers.h"
#include "main_wnd_test_support.h"
#include "platform/dui/container.h"
#include "platform/win/constants.h"
#include "recording_main_wnd.h"

namespace app {
namespace {

using testing::RecordingMainWnd;

// Sends messages to a real main window and checks what each one sets off. RecordingMainWnd logs
// the operations it is asked to run as strings such as "OnSpecialGameMode(2,3)", and each table
// row pairs a message with the exact log it must leave. Rows may name positions relative to the
// end of the device list, so Position turns them into numbers before sending and Expected does the
// same for the log text. The sleep test replays the same table and wants an empty log. The last
// tests look at window state and controls instead of the log.
struct MessageCase {
    const char* name;
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;
    std::vector<std::string> calls;
};

// Stand-ins for device list positions relative to the list's end (kPastEnd is one beyond),
// resolved when a case is sent.
constexpr win::WPARAM kLastEntry = 0x7E57001;
constexpr win::WPARAM kPastEnd = 0x7E57002;

// An empty call list means the message must leave no entry in the log. Arguments are logged in
// decimal: 0x04380780 packs height 1080 above width 1920, and 1080 * 65536 + 1920 gives the
// 70780800 of the DisplayChange row.
std::vector<MessageCase> Cases() {
    return {
        {"MouseKeyMap", UWM_MOUSE_KEYMAP_MSG, 0, 0, {"ReadMouseKeyMap"}},
        {"MouseProfile",
         UWM_MOUSE_PROFILE_MSG,
         0,
         0,
         {"ReadMouseProfile", "OnDeviceProfileSwitched(0,0)"}},
        {"PadProfiles", UWM_MOUSEPAD_PROFILES_MSG, 0, 0, {"ReadMousePadProfiles"}},
        {"PadProfile", UWM_MOUSEPAD_PROFILE_MSG, 0, 0, {"ReadMousePadProfile"}},
        {"KeyboardKeyMap", UWM_KEYBOARD_KEYMAP_MSG, 0, 0, {"ReadKeyboardKeyMap"}},
        {"KeyboardProfile",
         UWM_KEYBOARD_PROFILE_MSG,
         0,
         0,
         {"ReadKeyboardProfile", "RefreshDevicePages"}},
        {"Battery", UWM_MOUSE_BATTERY_MSG, 0, 0, {"ReadMouseBattery"}},
        {"SpecialGm", UWM_SPECIAL_GM_MSG, 2, 3, {"OnSpecialGameMode(2,3)"}},
        {"SmartEyes", device::UWM_SMARTEYES_MSG, 3, 0, {"ShowSmartEyesSuggestion(3,0)"}},
        {"KeySync", device::UWM_KEY_SYNC_MSG, 17, 2, {"OnKeyboardKeySync(17,2)"}},
        {"SynchroApply", UWM_SYNCHRO_APPLY_MSG, 1, 0, {"OnSynchroApply(1,0)"}},
        {"UpdateAvailable", UWM_UPDATE_AVAILABLE_MSG, 0, 0, {"OpenSetWnd(1,0)"}},
        {"DisplayChange", win::WM_DISPLAYCHANGE, 32, 0x04380780, {"OnDisplayChange(32,70780800)"}},
        {"ProfileFirst", UWM_DEVICE_PROFILE_MSG, 0, 1, {"OnDeviceProfileSwitched(0,1)"}},
        {"ProfileLast", UWM_DEVICE_PROFILE_MSG, 9, 0, {"OnDeviceProfileSwitched(9,0)"}},
        // Profile bytes read back from a device beyond the ten profiles.
        {"ProfileTen", UWM_DEVICE_PROFILE_MSG, 10, 1, {}},
        {"ProfileByte", UWM_DEVICE_PROFILE_MSG, 0xFF, 0, {}},
        {"ProfileNegative", UWM_DEVICE_PROFILE_MSG, static_cast<win::WPARAM>(-1), 0, {}},
        {"ConnectedFirst", UWM_DEVICE_CONNECTED_MSG, 0, 0, {"ApplyGameModeProfile(0,0)"}},
        {"ConnectedPastEnd", UWM_DEVICE_CONNECTED_MSG, kPastEnd, 0, {}},
        {"LinkLast", UWM_DEVICE_LINK_MSG, kLastEntry, 1, {"OnDeviceLinkChanged(last,1)"}},
        {"LinkPastEnd", UWM_DEVICE_LINK_MSG, kPastEnd, 0, {}},
        {"LinkHuge", UWM_DEVICE_LINK_MSG, static_cast<win::WPARAM>(1) << 40, 1, {}},
        {"SettingChanged", UWM_SETTING_CHANGED_MSG, kNightSettingChange, 1, {}},
        {"Spare", 0xC06, 7, 7, {}},
        {"KeyDown", win::WM_KEYDOWN, 'A', 0, {}},
        {"DpiNotice", kDpiNoticeMessage, 0, 0, {}},
    };
}

class PrivateMessageTest : public testing::MainWndTest {
  protected:
    // The log must be empty when this returns: the language test compares it with the calls of its
    // one message and does not clear it first.
    RecordingMainWnd& Start() { return testing::StartRecording(window, driver); }
    win::LRESULT Send(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
        // The handler has run by the time SendMessage returns, so the tests read the log straight
        // afterwards without pumping messages.
        return win::SendMessage(window->GetHWND(), msg, wParam, lParam);
    }
    // Resolves the list-relative positions of a case against the window's device list.
    win::WPARAM Position(win::WPARAM wParam, int entries) const {
        // With 5 entries the valid positions are 0 to 4, so kLastEntry is sent as 4 and kPastEnd
        // as 5, the first value that must be refused.
        if (wParam == kLastEntry)
            return static_cast<win::WPARAM>(entries - 1);
        if (wParam == kPastEnd)
            return static_cast<win::WPARAM>(entries);
        // Other values go out as written, including the ones that are out of range on purpose,
        // such as 0xFF.
        return wParam;
    }
    // Fills the real position into the expected text: with 5 entries "OnDeviceLinkChanged(last,1)"
    // becomes "OnDeviceLinkChanged(4,1)". The first "last" found anywhere in the string is
    // replaced, so an operation whose own name contains that word would be altered too.
    std::vector<std::string> Expected(const MessageCase& c, int entries) const {
        std::vector<std::string> calls = c.calls;
        for (std::string& call : calls) {
            const auto at = call.find("last");
            if (at != std::string::npos)
                call.replace(at, 4, std::to_string(entries - 1));
        }
        return calls;
    }
    // Adds a control of the given name under the root: the panels that hold these controls are
    // built elsewhere.
    dui::CControlUI* AddControl(const dui::CDuiString& name) {
        auto* root = dynamic_cast<dui::CContainerUI*>(window->GetPaintManager().GetRoot());
        if (root == nullptr)
            return nullptr;
        auto* control = new dui::CControlUI();
        control->SetName(name);
        // A refused control belongs to nobody else and is freed here; once Add succeeds this
        // method must not delete it.
        if (!root->Add(control)) {
            delete control;
            return nullptr;
        }
        return control;
    }
};

// Window initialisation builds the game-mode bar, then fills the setting pages, both before any
// worker thread can reach the window.
TEST_F(PrivateMessageTest, InitialisationBuildsTheGameModeBarThenTheSettingPages) {
    // With true as the third argument the log includes the calls made while the window
    // initialises. Comparing whole vectors checks the order and also rules out a third recorded
    // call.
    RecordingMainWnd& recording = testing::StartRecording(window, driver, true);
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"BuildGameModeBar", "LoadSettingPages"}));
}

TEST_F(PrivateMessageTest, EachMessageReachesItsOperationAndOutsideIndexesAreDropped) {
    RecordingMainWnd& recording = Start();
    const int entries = recording.DeviceOptionCount();
    // With a single entry the last position would also be 0, and the LinkLast row could not tell
    // the last entry from the first.
    ASSERT_GT(entries, 1);
    for (const MessageCase& c : Cases()) {
        // Without this, calls from the previous row would remain and the rows that expect nothing
        // would fail.
        recording.calls.clear();
        Send(c.message, Position(c.wParam, entries), c.lParam);
        EXPECT_EQ(recording.calls, Expected(c, entries)) << c.name;
    }
}

TEST_F(PrivateMessageTest, WhileTheSystemSleepsNoneOfThemRuns) {
    RecordingMainWnd& recording = Start();
    const int entries = recording.DeviceOptionCount();
    // The log is not cleared after this, so the suspend notice itself must not record a call
    // either.
    Send(win::WM_POWERBROADCAST, win::PBT_APMSUSPEND, 0);
    for (const MessageCase& c : Cases())
        Send(c.message, Position(c.wParam, entries), c.lParam);
    // The language message is not in the table, so it is sent separately; the window's current
    // index keeps the value in range.
    Send(UWM_LANGUAGE_CHANGED_MSG, static_cast<win::WPARAM>(recording.GetLanguageIndex()), 0);
    EXPECT_TRUE(recording.calls.empty());
    // The table's mouse profile message sets this flag when the window is awake. Its staying false
    // shows that the message was dropped before any state changed, not just before the logged
    // calls.
    EXPECT_FALSE(recording.IsMouseProfileSwitched());
    Send(win::WM_POWERBROADCAST, win::PBT_APMRESUMEAUTOMATIC, 0);
    Send(UWM_MOUSE_KEYMAP_MSG, 0, 0);
    // Exactly one entry shows two things: messages are handled again after the resume, and those
    // sent during the sleep were not kept back and run now.
    EXPECT_EQ(recording.calls, std::vector<std::string>{"ReadMouseKeyMap"});
}

TEST_F(PrivateMessageTest, ALanguageChangeReloadsTheTextsThatDependOnIt) {
    RecordingMainWnd& recording = Start();
    // The index sent is the one already in use, so the reload has to happen even when the language
    // stays the same.
    Send(UWM_LANGUAGE_CHANGED_MSG, static_cast<win::WPARAM>(recording.GetLanguageIndex()), 0);
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"LoadSettingPages", "FillKeyInfoList(0,0)",
                                                         "RefreshKeyboardKeyTips(0,0)"}));
}

TEST_F(PrivateMessageTest, TheMouseProfileMessageMarksTheSwitch) {
    RecordingMainWnd& recording = Start();
    EXPECT_FALSE(recording.IsMouseProfileSwitched());
    Send(UWM_MOUSE_PROFILE_MSG, 0, 0);
    EXPECT_TRUE(recording.IsMouseProfileSwitched());
}

TEST_F(PrivateMessageTest, ProgressIdleTimerAndTheUpdateBadge) {
    Start();
    dui::CControlUI* progress = AddControl(u"setting_progress");
    ASSERT_NE(progress, nullptr);
    progress->SetVisible(false);
    Send(UWM_SHOW_PROGRESS_MSG, 0, 0);
    EXPECT_TRUE(progress->IsVisible());

    Send(UWM_TIMER1_MSG, 0, 0);
    // KillTimer succeeds only for a timer that exists, so its result proves that the message
    // started the idle timer, and the call also removes it.
    EXPECT_NE(win::KillTimer(window->GetHWND(), kIdleTimerId), win::FALSE);

    dui::CControlUI* settings = Find(u"setbtn");
    ASSERT_NE(settings, nullptr);
    Send(UWM_UPDATE_AVAILABLE_MSG, 0, 0);
    EXPECT_EQ(settings->GetForeImage(), dui::CDuiString(kNewVersionBadge));
    Send(UWM_UPDATE_BADGE_CLEAR_MSG, 0, 0);
    EXPECT_TRUE(settings->GetForeImage().IsEmpty());
}

TEST_F(PrivateMessageTest, PadZoneMessagesColourOnlyTheFifteenZones) {
    Start();
    std::vector<dui::CControlUI*> zones;
    // The pad picture's zones, and one control more than the pad has zones: a message must not
    // reach it either.
    for (int i = 0; i <= 15; ++i) {
        dui::CDuiString name;
        name.Format(u"mp_dkey_%d", i);
        dui::CControlUI* shown = window->GetPaintManager().FindControl(name);
        // The layout must supply exactly mp_dkey_0 to mp_dkey_14; mp_dkey_15 is then added by the
        // test as the control just past the end.
        EXPECT_EQ(shown != nullptr, i < 15) << i;
        zones.push_back(shown != nullptr ? shown : AddControl(name));
        ASSERT_NE(zones.back(), nullptr);
    }
    struct ZoneCase {
        win::WPARAM index;
        bool applies;
    };
    // Both edges are tried from each side: 0 and 14 are the first and last zones, 15 is one too
    // many, and -1 turns into the largest WPARAM value.
    for (const ZoneCase& c : {ZoneCase{0, true}, ZoneCase{14, true}, ZoneCase{15, false},
                              ZoneCase{static_cast<win::WPARAM>(-1), false}}) {
        Send(UWM_MOUSEPAD_ZONE_COLOR_MSG, c.index, 0x00123456);
        Send(UWM_MOUSEPAD_ZONE_ALPHA_MSG, c.index, 77);
        // The converted -1 has no control to look at; for it the test only requires that the two
        // messages are survived.
        if (c.index < zones.size()) {
            dui::CControlUI* zone = zones[c.index];
            // A refused message leaves the control at its initial values, colour 0 and alpha 255,
            // which is what index 15 must still show.
            EXPECT_EQ(zone->GetChangerColor(), c.applies ? 0x00123456u : 0u) << c.index;
            EXPECT_EQ(zone->GetChangerAlpha(), c.applies ? 77 : 255) << c.index;
        }
    }
    EXPECT_EQ(zones[1]->GetChangerColor(), 0u) << "only the named zone changes";
}

}  // namespace
}  // namespace app
