// The main window's clicks: which control reaches which operation, the caption buttons acting on
// the window itself, the guards and after-steps of the built-in devices' key and light editors,
// the debug DPI buttons, and the live DPI and refit handlers.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_wnd_message_ids.h"
#include "app/main_wnd_timers.h"
#include "main_wnd_test_support.h"
#include "platform/dui/button.h"
#include "platform/dui/container.h"
#include "platform/dui/controls/edit.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/layouts.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/message.h"
#include "recording_main_wnd.h"
#include "ui/control_factories.h"
#include "ui/user_data_folder.h"
#include "ui/wp_button.h"

namespace app {
namespace {

using testing::RecordingMainWnd;
using Calls = std::vector<std::string>;

// Channel indexes for GetChannel(). The mouse light test raises m_bSynchro on one of them at a
// time, because either one alone must keep the light editor shut.
constexpr int kClickMouseChannel = 2;
constexpr int kClickReceiverChannel = 4;
// Index for GetCaptionButton(), the same 5 whose click is expected to give "ShowGameModeOverview"
// in the tools table below.
constexpr int kGameModeButton = 5;

// Most clicks here are notifications handed straight to window->Notify(), so the sender need not
// be visible or even belong to the window's tree. Where a test should go through the laid-out
// window instead, it uses driver.Click() with a control name. Results are read from the recording
// window's call list, from deviceSetTargets or from the window's own state.
class ClickDispatchTest : public testing::MainWndTest {
  protected:
    explicit ClickDispatchTest(std::shared_ptr<dui::HeadlessDisplay> display = nullptr)
        : MainWndTest(std::move(display)) {}
    ~ClickDispatchTest() override {
        // The debug DPI buttons change every window of the process.
        dui::CPaintManagerUI::SetAllDPI(96);
    }
    // Has to run before anything else in a test: w is null until then. recordSettingChanges is
    // switched on because the expected lists further down contain "SettingChanged" entries.
    RecordingMainWnd& Start() {
        RecordingMainWnd& recording = testing::StartRecording(window, driver);
        recording.recordSettingChanges = true;
        w = &recording;
        return recording;
    }
    // A control of that name outside the window's tree, as the sender of a notification.
    dui::CControlUI* Loose(const char16_t* name, const char16_t* userData = u"",
                           const char16_t* toolTip = u"") {
        // The control is owned by `loose` and lives until the fixture is destroyed. The returned
        // pointer stays valid when the vector grows, since only the unique_ptr moves and not the
        // control.
        auto control = std::make_unique<dui::CButtonUI>();
        control->SetName(name);
        control->SetUserData(userData);
        control->SetToolTip(toolTip);
        loose.push_back(std::move(control));
        return loose.back().get();
    }
    // Puts a control into the window's tree, so the window finds it by name.
    template <typename Control>
    Control* Placed(const char16_t* name) {
        // The layout's own control when it has one of that kind.
        if (auto* own = dynamic_cast<Control*>(window->GetPaintManager().FindControl(name)))
            return own;
        // Handed to the root container below and deliberately not put into `loose`, which holds
        // only controls outside the tree. The root must be a CContainerUI for the Add to work.
        auto* control = new Control;
        control->SetName(name);
        dynamic_cast<dui::CContainerUI*>(window->GetPaintManager().GetRoot())->Add(control);
        return control;
    }
    // Fills in just the type and the sender; the other fields keep their defaults. Notify() is
    // called directly, so its handler has run by the time Send returns.
    void Send(const char16_t* type, dui::CControlUI* sender) {
        dui::TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        window->Notify(msg);
    }
    void Click(dui::CControlUI* sender) { Send(u"click", sender); }
    // Sends from a fresh button that shares nothing with the layout's control but its name. It
    // therefore reaches operations chosen by name and not those chosen by comparing the sender
    // with a known control.
    void Click(const char16_t* name) { Click(Loose(name)); }
    // Clicks the special game mode's button: its user data names the profile file the key and
    // light editors open.
    void SelectProfile(const char16_t* profile) { Click(Loose(u"velmo_gm_special", profile)); }
    // WriteProfile("Game", ...) creates Game.json in the user data folder, which is the file that
    // SelectProfile(u"Game") names. The stream is a temporary, so the file is flushed and closed
    // before the next statement runs.
    void WriteProfile(const std::string& name, const std::string& text) {
        std::ofstream(ui::GetUserDataFolder().ToUtf8() + name + ".json") << text;
    }
    // KillTimer succeeds only for a timer that exists, so its result tells whether the timer was
    // set. The question also removes the timer: a second call for the same id gives false unless
    // it was armed again in between.
    bool Armed(win::UINT_PTR id) { return win::KillTimer(window->GetHWND(), id) != win::FALSE; }

    RecordingMainWnd* w = nullptr;
    // Owners of the senders made outside the tree. Nothing is erased during a test, so a control
    // handed out earlier can still be used later.
    std::vector<std::unique_ptr<dui::CControlUI>> loose;
};

// An empty `calls` means that the click must not reach a recorded operation at all.
struct ClickCase {
    const char16_t* name;
    Calls calls;
};

// The whole call list is compared, not just searched, so an additional call fails the test as
// surely as an absent one. Numbers in a name must arrive as arguments: key_7 gives
// "OpenPageKeyEditor(7,0)".
TEST_F(ClickDispatchTest, EachControlReachesItsOperation) {
    RecordingMainWnd& recording = Start();
    const ClickCase cases[] = {
        {u"tongbu_btn", {"OpenSynchroLightWnd"}},
        {u"key_7", {"OpenPageKeyEditor(7,0)"}},
        {u"velmo_gm_button_3", {"OpenGameModePage(velmo_gm_button_3,3)"}},
        {u"velmo_mouse_correct_btn", {"OpenMouseCorrectWnd"}},
        {u"velmo_mouse_default_btn", {"RestoreMouseDefaults"}},
        {u"default_btn", {"RestoreDefaults"}},
        {u"DEFAULT_BTN", {"RestoreDefaults"}},  // names compare without regard to case
        {u"velmo_keyboard_default_btn", {"RestoreKeyboardDefaults"}},
        {u"hs_all_default_btn", {"RestoreHeadsetDefaults"}},
        // Tool buttons answer by identity: a look-alike name elsewhere does nothing.
        {u"cloudbtn", {}},
        {u"setbtn", {}},
        {u"velmoms_dkey_test_0", {}},
        {u"tongbu", {}},
        {u"no_such_btn", {}},
    };
    for (const ClickCase& c : cases) {
        // The list accumulates over the life of the window; without this the previous case's call
        // would still be in it and the comparison would fail.
        recording.calls.clear();
        Click(c.name);
        EXPECT_EQ(recording.calls, c.calls) << dui::CDuiString(c.name).ToUtf8();
    }

    // The real buttons, fetched by index, as the counterpart of the look-alike names above: a
    // loose "cloudbtn" does nothing, while button 6 itself opens the cloud window.
    const std::pair<int, const char*> tools[] = {
        {5, "ShowGameModeOverview"},
        {6, "OpenCloudWnd"},
        {7, "OpenSmartEyesWnd"},
        {8, "OpenSetWnd(0,0)"},
    };
    for (const auto& [button, call] : tools) {
        recording.calls.clear();
        Click(recording.GetCaptionButton(button));
        EXPECT_EQ(recording.calls, Calls{call});
    }
}

TEST_F(ClickDispatchTest, CaptionButtonsActOnTheWindow) {
    Start();
    const win::HWND hwnd = window->GetHWND();
    // The checks below compare window states, so the window has to be on screen before the first
    // click.
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    // The layout hides the maximise and restore buttons; they still act when clicked.
    Click(w->GetCaptionButton(1));
    EXPECT_NE(win::IsZoomed(hwnd), win::FALSE);
    Click(w->GetCaptionButton(2));
    EXPECT_EQ(win::IsZoomed(hwnd), win::FALSE);
    ASSERT_TRUE(driver.Click(hwnd, u"minbtn"));
    EXPECT_NE(win::IsIconic(hwnd), win::FALSE);
    // Undoes the minimising, so that the close step starts from an ordinary window and the later
    // hidden state can only come from the close button.
    win::SendMessage(hwnd, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);

    // Closing hides the window to the tray; the program runs on.
    Click(w->GetCaptionButton(0));
    EXPECT_FALSE(Visible());
    // Hidden but not destroyed: the handle is still valid, the tray icon is up and no quit has
    // been posted.
    EXPECT_NE(win::IsWindow(hwnd), win::FALSE);
    EXPECT_TRUE(w->IsTrayIconShown());
    EXPECT_FALSE(driver.QuitPosted());
}

// A panel's tray can come and go while the program runs: the close button hides the window while
// a tray shows the icon, and ends the program as the tray menu's Exit does while none is there.
TEST_F(ClickDispatchTest, TheCloseButtonHidesInATrayThatIsThereAndEndsTheProgramOtherwise) {
    Start();
    const win::HWND hwnd = window->GetHWND();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    // The tray goes and returns before the first close. The icon has to be up again after the
    // second call, otherwise the click would take the other branch and end the program.
    driver.Display().SetTrayHost(false);  // the panel went
    driver.Display().SetTrayHost(true);   // and another one came
    ASSERT_TRUE(driver.Click(hwnd, u"closebtn"));
    // Lets queued messages run before the state is read, so that a quit or a destroy set off by
    // the click would show.
    driver.Pump();
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(driver.QuitPosted());

    // Brings back the window that the first close hid; the second half needs it visible for its
    // own click on the close button.
    window->BringToFront(0);
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    driver.Display().SetTrayHost(false);
    EXPECT_FALSE(w->IsTrayIconShown());
    ASSERT_TRUE(driver.Click(hwnd, u"closebtn"));
    driver.Pump();
    // Ending the program means all of this together: the window is destroyed, the workers have
    // stopped and a quit with code 0 is posted.
    EXPECT_EQ(win::IsWindow(hwnd), win::FALSE);
    EXPECT_FALSE(window->AreWorkersRunning());
    // Starts at -1 so that the 0 checked below must have been written by QuitPosted().
    int code = -1;
    EXPECT_TRUE(driver.QuitPosted(&code));
    EXPECT_EQ(code, 0);
    // Takes the expected quit out again, so it is no longer pending when the fixture is torn down.
    driver.TakeQuit();
}

// A desktop without a notification area takes no tray icon.
class NoTrayDisplay : public dui::HeadlessDisplay {
  public:
    bool AddTrayIcon(const dui::TrayIconData&) override { return false; }
};

class NoTrayClickTest : public ClickDispatchTest {
  protected:
    // The display goes in through the constructor because it must be in place before Start()
    // brings up the window and its tray icon.
    NoTrayClickTest() : ClickDispatchTest(std::make_shared<NoTrayDisplay>()) {}
};

// Without a tray a hidden window could be reached again only by starting a second copy: the
// no-device panel's button minimises instead, and the close button ends the program.
TEST_F(NoTrayClickTest, WithoutATrayTheCloseButtonEndsTheProgram) {
    Start();
    const win::HWND hwnd = window->GetHWND();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    ASSERT_FALSE(w->IsTrayIconShown());
    Click(Loose(u"nodevice_ok_btn"));
    // A minimised window still counts as visible in Win32, so both checks are needed to tell
    // minimising from hiding: hidden would give false here, and an untouched window would fail the
    // next line.
    EXPECT_TRUE(Visible());
    EXPECT_NE(win::IsIconic(hwnd), win::FALSE);
    // Restores the window so that the close button is clicked in its normal state.
    win::SendMessage(hwnd, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);

    ASSERT_TRUE(driver.Click(hwnd, u"closebtn"));
    driver.Pump();
    EXPECT_EQ(win::IsWindow(hwnd), win::FALSE);
    EXPECT_TRUE(driver.QuitPosted());
    driver.TakeQuit();
}

TEST_F(ClickDispatchTest, TheNoDeviceButtonHidesTheWindowAndNothingElse) {
    RecordingMainWnd& recording = Start();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    // Drops whatever was recorded during startup; the test claims that the click itself records
    // nothing.
    recording.calls.clear();
    Click(u"nodevice_ok_btn");
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(recording.calls.empty());
}

TEST_F(ClickDispatchTest, TheSkinButtonOpensThePickerUnderItself) {
    Start();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    ASSERT_TRUE(driver.Click(window->GetHWND(), u"skinbtn"));
    driver.Pump();
    // The picker is a top-level window of its own, so it is looked up by its window class and not
    // among the main window's controls.
    const win::HWND popup = win::FindWindowW(u"UISkinFrame", nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(win::IsWindowVisible(popup), win::FALSE);
    // The popup is closed by hand and its messages are pumped, so it does not outlive the test.
    win::DestroyWindow(popup);
    driver.Pump();
}

TEST_F(ClickDispatchTest, TheSpecialGameModeButtonSelectsItsGameMode) {
    RecordingMainWnd& recording = Start();
    dui::CControlUI* gameModes = recording.GetCaptionButton(kGameModeButton);
    // Hidden beforehand so that finding it visible afterwards proves the click showed it.
    gameModes->SetVisible(false);
    // Gives the window hardware game modes first, so that the index of -1 expected below is a
    // result of selecting the special mode and not just an untouched default.
    recording.SetHardwareGameModes(3, 1);
    // A real CWPButton and not one from Loose(), because an LED colour is set on it. It passes to
    // `loose` on the next line, which then owns it.
    auto* special = new ui::CWPButton;
    loose.emplace_back(special);
    special->SetName(u"velmo_gm_special");
    special->SetUserData(u"SpecialGame");
    special->SetLedColor(0xFF102030);

    Click(special);
    EXPECT_EQ(recording.calls, Calls{"RefreshDevicePages"});
    EXPECT_EQ(dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_bar"))->GetCurSel(), 1);
    EXPECT_TRUE(gameModes->IsVisible());
    EXPECT_EQ(recording.GetHardwareGameModeIndex(), -1);
    // The game mode is active though none was before (the recording answers from its own flag,
    // so the window's state is seen through the base).
    EXPECT_TRUE(recording.CMainWnd::IsGameModeActive());

    // The editors now open the special game mode's profile.
    WriteProfile("SpecialGame", R"({"Device":[{},{}]})");
    // The profile was written only after the mode had been selected, so this also shows that the
    // file is read when an editor is clicked and not at selection.
    Click(u"velmohub_key_0");
    ASSERT_EQ(recording.deviceSetTargets.size(), 1u);
    EXPECT_EQ(recording.deviceSetTargets[0].path, ui::GetUserDataFolder() + u"SpecialGame.json");
}

struct LightButtonCase {
    // Whether the program holds control of the light when the button is clicked; the last case
    // differs from the first in this field alone.
    bool lightControl;
    const char16_t* toolTip;
    const char16_t* userData;
    bool opens;
};

TEST_F(ClickDispatchTest, ALightButtonOpensTheLogoEditorOnlyForTheLogoWhileLightIsOurs) {
    RecordingMainWnd& recording = Start();
    const LightButtonCase cases[] = {
        {true, u"logo", u"", true},
        {true, u"", u"logo", false},  // the user data does not count
        {true, u"wheel", u"", false},
        {false, u"logo", u"", false},
    };
    for (const LightButtonCase& c : cases) {
        // SendMessage returns after the message has been handled, so the new state holds before
        // the click. The call list is cleared after it, which keeps anything the message itself
        // records out of the comparison.
        win::SendMessage(window->GetHWND(), g_uLightControlRequestMsg, 1, c.lightControl ? 1 : 0);
        recording.calls.clear();
        Click(Loose(u"light_3", c.userData, c.toolTip));
        EXPECT_EQ(recording.calls, c.opens ? Calls{"OpenPageLogoEditor"} : Calls{})
            << c.lightControl << dui::CDuiString(c.toolTip).ToUtf8();
    }
}

TEST_F(ClickDispatchTest, DebugDpiButtonsTakeOnlyDrawableSteps) {
    Start();
    dui::CPaintManagerUI& pm = window->GetPaintManager();
    // A second paint manager that has nothing to do with the main window. It shows whether a DPI
    // change reached the whole process or the main window alone.
    dui::CPaintManagerUI other;

    // The step is the number at the end of the name, and it must land in three places: the
    // window's own paint manager, the unrelated one and the step returned by GetDpi().
    Click(u"DPI_TEST_BUTTON_144");
    EXPECT_EQ(pm.GetDPIObj()->GetDPI(), 144);
    EXPECT_EQ(other.GetDPIObj()->GetDPI(), 144);
    EXPECT_EQ(window->GetDpi(), 144);

    // The DPI button changes the main window alone and leaves the remembered step.
    Click(Loose(u"dpi_btn", u"120"));
    EXPECT_EQ(pm.GetDPIObj()->GetDPI(), 120);
    EXPECT_EQ(other.GetDPIObj()->GetDPI(), 144);
    EXPECT_EQ(window->GetDpi(), 144);

    // 145 is refused although 144 was just accepted, so being a plausible number is not enough.
    for (const char16_t* refused : {u"DPI_TEST_BUTTON_0", u"DPI_TEST_BUTTON_145",
                                    u"DPI_TEST_BUTTON_100000", u"DPI_TEST_BUTTON_x"})
        Click(refused);
    // For this button the step comes from the user data. "-96" would pass if the sign were
    // dropped, and "12000" if only its first digits were read.
    for (const char16_t* refused : {u"0", u"-96", u"12000", u"abc"})
        Click(Loose(u"dpi_btn", refused));
    // The three values still differ in the way the accepted clicks left them (120, 144, 144), so a
    // refused click that changed any of them would be noticed.
    EXPECT_EQ(pm.GetDPIObj()->GetDPI(), 120);
    EXPECT_EQ(other.GetDPIObj()->GetDPI(), 144);
    EXPECT_EQ(window->GetDpi(), 144);
}

TEST_F(ClickDispatchTest, KeyAndZoneButtonsOpenTheEditorOnTheirZonesOnly) {
    RecordingMainWnd& recording = Start();
    // Selecting the mode sets the profile name that the editors open; without it the clicks below
    // would have no "Game" file to read.
    SelectProfile(u"Game");
    WriteProfile("Game", R"({"Device":[{},{}]})");

    struct Case {
        const char16_t* name;
        int kind;
        // Expected pageFlags: 1 for the key buttons of keyboard and mouse, 2 for the light buttons
        // of hub and mouse.
        int flags;
        int zones;
        int key;
        int onlyZone;  // -1: every zone selected
    };
    // The first, second and fourth rows use the highest index allowed, one less than the zone
    // count: 125 of 126, 11 of 12, 25 of 26. Both mouse editors get 26 zones. Only the hub narrows
    // the selection to the clicked zone; keyboard and mouse start with every zone selected.
    const Case opened[] = {
        {u"velmokb_key_125", device::DEVTYPE_KEYBOARD, 1, 126, 125, -1},
        {u"velmohub_key_11", device::DEVTYPE_HUB, 2, 12, 11, 11},
        {u"velmohub_key_0", device::DEVTYPE_HUB, 2, 12, 0, 0},
        {u"velmoms_dkey_25", device::DEVTYPE_MOUSE, 2, 26, 25, -1},
        {u"velmoms_key_4", device::DEVTYPE_MOUSE, 1, 26, 4, -1},
    };
    for (const Case& c : opened) {
        // Emptied before each click so that a size of 1 means this click opened exactly one
        // editor.
        recording.deviceSetTargets.clear();
        Click(c.name);
        ASSERT_EQ(recording.deviceSetTargets.size(), 1u) << dui::CDuiString(c.name).ToUtf8();
        const DeviceSetTarget& target = recording.deviceSetTargets[0];
        EXPECT_EQ(target.deviceKind, c.kind);
        EXPECT_EQ(target.pageFlags, c.flags);
        EXPECT_EQ(target.keyIndex, c.key);
        EXPECT_EQ(target.dpi, window->GetDpi());
        // An ASSERT and not an EXPECT, because the loop below indexes the vector up to c.zones.
        ASSERT_EQ(target.zones.size(), static_cast<std::size_t>(c.zones));
        // For velmohub_key_11, onlyZone is 11: zones 0 to 10 must be 0 and zone 11 must be 1. With
        // onlyZone at -1 the first half of the condition holds for each zone, so all must be 1.
        for (int zone = 0; zone < c.zones; ++zone) {
            EXPECT_EQ(target.zones[zone], c.onlyZone < 0 || zone == c.onlyZone ? 1 : 0)
                << dui::CDuiString(c.name).ToUtf8() << " zone " << zone;
        }
    }

    // A key or zone the device does not have is refused before anything is read or opened.
    recording.calls.clear();
    // The indexes just past the end are 12 for the hub, 126 for the keyboard and 26 for the mouse,
    // each equal to the zone count checked above. 255 and -1 try values further out on either
    // side.
    for (const char16_t* outside : {u"velmohub_key_12", u"velmohub_key_255", u"velmohub_key_-1",
                                    u"velmokb_key_126", u"velmoms_dkey_26", u"velmoms_key_26"})
        Click(outside);
    EXPECT_TRUE(recording.calls.empty());
}

TEST_F(ClickDispatchTest, EditorsOpenNothingWithoutAReadableProfile) {
    RecordingMainWnd& recording = Start();
    SelectProfile(u"Missing");
    // Two ways to fail: "Missing" has no file at all, while "Broken" has one that does not parse
    // as JSON.
    WriteProfile("Broken", "{ not json");
    for (const char16_t* profile : {u"Missing", u"Broken"}) {
        SelectProfile(profile);
        // Must follow SelectProfile(), since that click records calls of its own, such as
        // "RefreshDevicePages".
        recording.calls.clear();
        for (const char16_t* name :
             {u"velmokb_key_1", u"velmohub_key_1", u"velmoms_dkey_1", u"velmoms_key_1"})
            Click(name);
        EXPECT_TRUE(recording.calls.empty()) << dui::CDuiString(profile).ToUtf8();
    }
}

TEST_F(ClickDispatchTest, MouseLightIsLeftAloneWhileEitherMouseChannelSynchronises) {
    RecordingMainWnd& recording = Start();
    SelectProfile(u"Game");
    WriteProfile("Game", R"({"Device":[{},{}]})");
    for (int channel : {kClickReceiverChannel, kClickMouseChannel}) {
        // Raised on one channel at a time and lowered again at the end of the pass, so that the
        // second pass depends on the other channel alone.
        recording.GetChannel(channel)->m_bSynchro = 1;
        recording.calls.clear();
        Click(u"velmoms_dkey_3");
        EXPECT_TRUE(recording.calls.empty()) << channel;
        recording.GetChannel(channel)->m_bSynchro = 0;
    }
    // The same click with both flags down opens the editor, so the refusals above were due to the
    // flags. deviceSetTargets is not emptied in between: a size of 1 also means that neither
    // refused click opened anything.
    Click(u"velmoms_dkey_3");
    EXPECT_EQ(recording.deviceSetTargets.size(), 1u);
}

TEST_F(ClickDispatchTest, TheOnlyLeftClickKeyGivesANoticeInsteadOfTheEditor) {
    RecordingMainWnd& recording = Start();
    SelectProfile(u"Game");
    WriteProfile("Game", R"({"Device":[{},{}]})");
    // The recording window's answer to the left-click check: the key being edited is the last one
    // that still gives a left click.
    recording.leftClickKept = false;
    dui::CDuiString notice;
    // Registered before the click because the notice is modal and runs inside it. The text has to
    // be copied while the box is open, before the confirm button closes it.
    driver.AnswerModal(u"MsgWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& box) {
        notice = d.FindControl(box, u"MessageText")->GetText();
        d.Click(box, u"confirm_btn");
    });
    recording.calls.clear();
    Click(u"velmoms_key_0");
    // The list ends with the check: no editor window is run and none of the reloads that follow an
    // editor take place.
    EXPECT_EQ(recording.calls, Calls{"CheckLeftClickKept(0,0)"});
    EXPECT_EQ(notice, dui::CResourceManager::GetInstance()->GetText(u"message_text_6"));
    EXPECT_TRUE(driver.UnansweredModals().empty());
}

// One way for an editor to close and what must follow. `result` and `profileChanged` are what the
// editor window reports, while `gameModeActive` and `slot` describe the window's state at that
// moment.
struct AfterCase {
    const char* what;
    const char16_t* button;
    // 0 when the editor was cancelled and 1 when it was confirmed.
    int result;
    // Independent of `result`: a macro deleted inside the editor stays deleted even when the
    // editor is then cancelled, as in the "keyboard macro deleted" case.
    bool profileChanged;
    bool gameModeActive;
    // Hardware slot of the active game mode; with -1 there is none, and the upload is left out.
    int slot;
    Calls calls;
};

// Follows every keyboard editor, cancelled ones included, and in this order. The mouse key editor
// has its own counterpart below.
const Calls kKeyboardReload = {"LoadKeyboardSettings", "ShowKeyboardSettings", "LoadMacroNames",
                               "RefreshKeyboardKeyTips(0,0)"};
const Calls kMouseReload = {"LoadMouseSettings", "ShowMouseSettings", "LoadMacroNames",
                            "FillKeyInfoList(0,0)"};

// Takes the first list by value, so the shared reload constants are never altered.
Calls Join(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ClickDispatchTest, AfterTheEditorClosesTheChangesReachTheDevicesAndTheWindow) {
    RecordingMainWnd& recording = Start();
    SelectProfile(u"Game");
    WriteProfile("Game", R"({"Device":[{},{}]})");
    // Order counts as well as content. For a confirmed keyboard edit in slot 2 the light settings
    // are loaded, UploadKeyboardProfiles(2,0) writes that slot, the reload follows and
    // SettingChanged(3,2) comes last. For mouse keys SettingChanged(3,1) comes before the reload.
    // A deleted macro turns the upload arguments into (0,1) whatever the slot.
    const AfterCase cases[] = {
        {"keyboard cancelled", u"velmokb_key_5", 0, false, true, 2, kKeyboardReload},
        {"keyboard ok, no game mode", u"velmokb_key_5", 1, false, false, 2,
         Join(Join({"LoadKeyboardLightSettings"}, kKeyboardReload), {"SettingChanged(3,2)"})},
        {"keyboard ok in a game mode", u"velmokb_key_5", 1, false, true, 2,
         Join(Join({"LoadKeyboardLightSettings", "UploadKeyboardProfiles(2,0)"}, kKeyboardReload),
              {"SettingChanged(3,2)"})},
        {"keyboard ok in a game mode without a slot", u"velmokb_key_5", 1, false, true, -1,
         Join(Join({"LoadKeyboardLightSettings"}, kKeyboardReload), {"SettingChanged(3,2)"})},
        {"keyboard macro deleted", u"velmokb_key_5", 0, true, true, 2,
         Join(Join({"LoadKeyboardLightSettings", "UploadKeyboardProfiles(0,1)"}, kKeyboardReload),
              {"SettingChanged(3,2)"})},
        {"mouse keys cancelled", u"velmoms_key_5", 0, false, true, 3, kMouseReload},
        {"mouse keys ok, no game mode", u"velmoms_key_5", 1, false, false, 3, kMouseReload},
        {"mouse keys ok in a game mode", u"velmoms_key_5", 1, false, true, 3,
         Join({"UploadMouseProfiles(3,0)", "SettingChanged(3,1)"}, kMouseReload)},
        {"mouse keys ok in a game mode without a slot", u"velmoms_key_5", 1, false, true, -1,
         Join({"SettingChanged(3,1)"}, kMouseReload)},
        // A deleted macro renumbers every profile: every hardware slot of the mouse is written.
        {"mouse macro deleted", u"velmoms_key_5", 1, true, true, 3,
         Join({"UploadMouseProfiles(0,1)"}, kMouseReload)},
        {"mouse light cancelled", u"velmoms_dkey_5", 0, false, true, 3, {}},
        {"mouse light ok",
         u"velmoms_dkey_5",
         1,
         false,
         true,
         3,
         {"LoadMouseLightSettings", "FillKeyInfoList(0,0)", "SettingChanged(5,1)"}},
        {"hub cancelled", u"velmohub_key_5", 0, false, true, 3, {}},
        {"hub ok", u"velmohub_key_5", 1, false, true, 3, {"LoadHubLightSettings"}},
    };
    for (const AfterCase& c : cases) {
        // Set up before the click: the recorded editor returns this outcome at once, so the
        // after-steps run within Click() and are complete when it returns.
        recording.deviceSetOutcome = {c.result, c.profileChanged};
        recording.gameModeActive = c.gameModeActive;
        recording.gameModeSlot = c.slot;
        recording.calls.clear();
        Click(c.button);
        Calls after(recording.calls.begin(), recording.calls.end());
        // Drop the guard and the window itself; the rest is what followed the window.
        std::erase_if(after, [](const std::string& call) {
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // ignores the arguments recorded after the name.
            return call.rfind("RunDeviceSetWnd", 0) == 0 || call.rfind("CheckLeftClick", 0) == 0;
        });
        EXPECT_EQ(after, c.calls) << c.what;
    }
}

TEST_F(ClickDispatchTest, MouseLightInAGameModeArmsTheMouseSettingsWrite) {
    RecordingMainWnd& recording = Start();
    SelectProfile(u"Game");
    WriteProfile("Game", R"({"Device":[{},{}]})");
    recording.deviceSetOutcome = {1, false};
    // The case without a game mode comes first and must leave the timer unset; the same click with
    // the flag raised must then arm it. In the other order the result would rest on Armed() having
    // removed the timer.
    recording.gameModeActive = false;
    Click(u"velmoms_dkey_1");
    EXPECT_FALSE(Armed(MOUSE_SETTINGS_TIMER_ID));
    recording.gameModeActive = true;
    Click(u"velmoms_dkey_1");
    EXPECT_TRUE(Armed(MOUSE_SETTINGS_TIMER_ID));
}

TEST_F(ClickDispatchTest, TheRepeatResetEmptiesTheTestField) {
    Start();
    auto* field = Placed<dui::CEditUI>(u"velmo_kb_Repeat_input");
    field->SetText(u"aaaa");
    Click(u"velmo_kb_Reset_Repeat_btn");
    EXPECT_EQ(field->GetText(), u"");
}

TEST_F(ClickDispatchTest, DraggingTheBuiltInMouseDpiSliderShowsTheValueLive) {
    Start();
    // Slider and edit belong together by the number at the end of their names. The edit numbered 1
    // is there to show that dragging slider 2 leaves its neighbour empty.
    auto* slider = Placed<dui::CSliderUI>(u"velmo_DPI_slider_2");
    auto* edit = Placed<dui::CEditUI>(u"velmo_DPI_edit_2");
    auto* other = Placed<dui::CEditUI>(u"velmo_DPI_edit_1");
    // The maximum is raised before the value is set, so that 3200 lies within the slider's range.
    slider->SetMaxValue(26000);
    slider->SetValue(3200);
    Send(u"movevaluechanged", slider);
    EXPECT_EQ(edit->GetText(), u"3200");
    EXPECT_EQ(other->GetText(), u"");
}

TEST_F(ClickDispatchTest, TwoDisplayChangesBeforeASizeNotificationRefitOnce) {
    Start();
    const win::HWND hwnd = window->GetHWND();
    dui::CControlUI* root = window->GetPaintManager().GetRoot();
    // Moves the window to (3,4) as a marker without changing its size. Any other position
    // afterwards is read as a refit.
    const auto moveAside = [&] {
        win::SetWindowPos(hwnd, nullptr, 3, 4, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
    };
    const auto refitted = [&] {
        win::RECT rc{};
        win::GetWindowRect(hwnd, &rc);
        return rc.left != 3 || rc.top != 4;
    };
    win::SendMessage(hwnd, win::WM_DISPLAYCHANGE, 32, 0);
    win::SendMessage(hwnd, win::WM_DISPLAYCHANGE, 32, 0);
    // Comes after both display changes, so that the move seen below can only be the work of the
    // size notification.
    moveAside();
    Send(u"windowsize", root);
    EXPECT_TRUE(refitted());
    // The fit timer armed by the display change has nothing left to do.
    EXPECT_FALSE(Armed(FIT_WINDOW_TIMER_ID));

    // Two display changes must leave a single refit pending, and the first size notification used
    // it up. Neither another one from the root nor one from a different control may move the
    // window again.
    moveAside();
    Send(u"windowsize", root);
    Send(u"windowsize", Loose(u"notroot"));
    EXPECT_FALSE(refitted());
}

// The page rows act on the selected device page of their type.
class PageClickTest : public ClickDispatchTest {
  protected:
    PageClickTest() {
        // The controls are registered and the simulated devices chosen here, before a test body
        // calls Start().
        ui::RegisterUiControls();
        set = sim::DeviceSet::FromList("keyboard-r58,mouse330");
    }
    // Destroys the window ahead of the rest of the fixture, while the senders in `loose` and the
    // device set still exist.
    ~PageClickTest() override { window.reset(); }
    // Starts with `model` plugged in, its page selected.
    pages::CSorvanelUSBDevice* StartWith(std::string_view model) {
        // Gives null when the window does not become visible or no page ends up selected, so
        // callers check the result before using it.
        Start();
        if (!DriveUntil([&] { return Visible(); }))
            return nullptr;
        PlugAndWait(model, [&] { return window->GetSelectedDevicePage() != nullptr; });
        return window->GetSelectedDevicePage();
    }
};

TEST_F(PageClickTest, TheRepeatResetEmptiesTheSelectedKeyboardPagesField) {
    pages::CSorvanelUSBDevice* page = StartWith("keyboard-r58");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetDeviceType(), device::DEVTYPE_KEYBOARD);
    dui::CControlUI* field = page->FindSubControl(u"repeat_input_richedit");
    ASSERT_NE(field, nullptr);
    field->SetText(u"aaaa");
    // Here the sender is the page's own button, and the field is looked up inside the same page;
    // the earlier reset test uses controls named for the built-in keyboard.
    Click(page->FindSubControl(u"reset_repeat_btn"));
    EXPECT_EQ(field->GetText(), u"");
}

TEST_F(PageClickTest, DraggingAMousePagesDpiSliderShowsTheValueInItsEdit) {
    pages::CSorvanelUSBDevice* page = StartWith("mouse330");
    ASSERT_NE(page, nullptr);
    auto* slider = dynamic_cast<dui::CProgressUI*>(page->FindSubControl(u"DPI_slider_1"));
    dui::CControlUI* edit = page->FindSubControl(u"DPI_edit_1");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(edit, nullptr);
    // The page sets the slider's range, so the middle is computed instead of fixed: a range of 100
    // to 500 would give 300. The value is in range whatever the model's limits are.
    const int value = (slider->GetMinValue() + slider->GetMaxValue()) / 2;
    slider->SetValue(value);
    Send(u"movevaluechanged", slider);
    EXPECT_EQ(edit->GetText(), dui::FormatString(u"%d", value));
}

// A click on a page button with no such page selected does nothing.
TEST_F(PageClickTest, ARepeatResetWithAMousePageSelectedDoesNothing) {
    pages::CSorvanelUSBDevice* page = StartWith("mouse330");
    ASSERT_NE(page, nullptr);
    // A field with the keyboard page's name sits in the window's tree while a mouse page is
    // selected. A handler that searched the whole window by name, without regard to the selected
    // page's type, would empty it.
    auto* field = Placed<dui::CEditUI>(u"repeat_input_richedit");
    field->SetText(u"aaaa");
    Click(u"reset_repeat_btn");
    EXPECT_EQ(field->GetText(), u"aaaa");
}

}  // namespace
}  // namespace app
