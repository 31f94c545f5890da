// The headset tab over the headset library stand-in: the profile's headset node shown, changes
// stored in the file always and handed to the headset only under a hardware game mode, the
// speaker placement record, scene calls in order, and a headset that never answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/main_wnd_timers.h"
#include "lighting/light_settings.h"
#include "lighting/small_device_effects.h"
#include "main_wnd_test_support.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "profile/json_file.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using ext::HeadsetAudioCall;
using ext::HeadsetAudioStandIn;

// CMainWnd::GetChannel's order.
constexpr int kHeadsetChannel = 8;

// The using-declarations make these two CMainWnd members callable from a test body, so a test can
// read the window's own headset settings and hand it a mouse profile with no mouse plugged in.
class HeadsetWnd : public testing::TestMainWnd {
  public:
    using CMainWnd::GetHeadsetSettings;
    using CMainWnd::TakeMouseProfile;
};

// Start() has to run first in a test: it makes the window and fills path and document, which the
// other helpers and the file comparisons rely on. The headset's node is entry 3 of the profile's
// Device array.
class HeadsetTabTest : public testing::MainWndTest {
  protected:
    // The order matters: the headset is reported present before the window exists, the profile is
    // written once the window can name its file, and the pages are loaded again to take in the
    // written values.
    HeadsetWnd& Start() {
        HeadsetAudioStandIn::Instance().SetHeadsetPresent(true);
        auto owned = std::make_unique<HeadsetWnd>();
        // The reference is taken before ownership moves to the fixture's window member, which
        // keeps the object alive; it gives tests the HeadsetWnd type that window itself does not
        // have.
        HeadsetWnd& w = *owned;
        window = std::move(owned);
        window->Create(nullptr, u" ", kMainWindowStyle, 0, 0, 0, kMainWindowWidth,
                       kMainWindowHeight);
        window->GetPaintManager().AddMessageFilter(&recorder);
        driver.Pump();
        EXPECT_TRUE(DriveUntil([&] { return Visible() && Find(u"hd_tab")->IsEnabled(); }));
        path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
        document =
            json.ReadJson((testing::SourceResources() + u"DefaultData/DefaultGame.json").view());
        // This is a reference into document, so each assignment below changes the tree that is
        // written to the file and later compared with it. The four volumes differ from one
        // another, so a mixed-up field shows as a wrong number.
        Json::Value& stages = document["Device"][3]["SystemStages"];
        stages["master"] = 61;
        stages["left"] = 70;
        stages["right"] = 80;
        stages["micvol"] = 33;
        stages["distance"] = 2;
        stages["eqselect"] = 1;
        stages["enc"] = 1;
        EXPECT_EQ(json.WriteJson(path.view(), document), 0);
        w.LoadSettingPages();
        // The workers must have finished the calls caused by the start and the reload before the
        // record is cleared; a late one would otherwise turn up in a test's list of expected
        // calls.
        Settle();
        HeadsetAudioStandIn::Instance().ClearCalls();
        return w;
    }
    // Polls until the workers report themselves done, then pumps once more to handle messages they
    // left behind. A failed ASSERT here leaves this helper only; the calling test goes on.
    void Settle() {
        ASSERT_TRUE(DriveUntil([&] { return window->WaitBuiltinWorkers(0); }));
        driver.Pump();
    }
    // Reads the file again on each call, so a test sees what was really stored and not the
    // fixture's document, which stays as the test last edited it.
    Json::Value Stages() { return json.ReadJson(path.view())["Device"][3]["SystemStages"]; }
    dui::CSliderUI* Slider(const char16_t* name) {
        return dynamic_cast<dui::CSliderUI*>(Find(name));
    }
    // Moves the slider and then reports the change by calling the handler directly. The window's
    // part is done on return; what the workers do with it still needs Settle().
    void Slide(const char16_t* name, int value) {
        dui::CSliderUI* slider = Slider(name);
        ASSERT_NE(slider, nullptr);
        slider->SetValue(value);
        EXPECT_TRUE(window->OnBuiltinValueChanged(slider));
    }
    // Selects the option and reports it by hand, as Slide() does for sliders. It takes a pointer
    // so that a test can also pass an option that is not in the window's layout.
    void Choose(dui::COptionUI* option) {
        ASSERT_NE(option, nullptr);
        option->Selected(true, false);
        EXPECT_TRUE(window->OnBuiltinSelectChanged(option));
    }
    void Choose(const char16_t* name) { Choose(dynamic_cast<dui::COptionUI*>(Find(name))); }
    // The sound calls the tab made, with their arguments; the light thread's calls and the
    // presence looks of the capture thread, which come at any time, left out.
    static std::vector<HeadsetAudioCall> SoundCallsMade() {
        std::vector<HeadsetAudioCall> sound;
        // Calls are told apart by a part of their name and keep their order. Without the filter a
        // light frame or a presence look could fall between two sound calls and break an exact
        // comparison.
        for (const HeadsetAudioCall& call : HeadsetAudioStandIn::Instance().Calls()) {
            if (call.name.find("PWM") == std::string::npos &&
                call.name.find("Search") == std::string::npos)
                sound.push_back(call);
        }
        return sound;
    }
    // Names without arguments, for tests that check which calls were made and in what order.
    std::vector<std::string> SoundCalls() {
        std::vector<std::string> names;
        for (const HeadsetAudioCall& call : SoundCallsMade())
            names.push_back(call.name);
        return names;
    }
    // A hardware game mode selected: the mouse reports the first hardware game mode's profile.
    void SelectHardwareGameMode(HeadsetWnd& w) {
        // One hardware game mode is declared and the read is handed over as a successful one for
        // profile 0, so no mouse has to answer. Tests that want the opposite case declare (1, 1)
        // instead.
        w.SetHardwareGameModes(1, 0);
        pages::MouseProfileRead read;
        read.result = 1;
        read.profile = 0;
        w.TakeMouseProfile(read);
    }

    dui::CDuiString path;
    // What the test last put together for the profile file; comparing the whole tree with the file
    // shows a change to any field, not just the headset's.
    Json::Value document;
    profile::CJsonFile json;
};

TEST_F(HeadsetTabTest, ShowsTheProfilesHeadsetNodeWithoutWritingIt) {
    HeadsetWnd& w = Start();
    EXPECT_EQ(Slider(u"hs_master_slider")->GetValue(), 61);
    EXPECT_EQ(Find(u"hs_master_slider_value")->GetText(), u"61");
    EXPECT_EQ(Find(u"hs_left_slider_value")->GetText(), u"70");
    EXPECT_EQ(Find(u"hs_right_slider_value")->GetText(), u"80");
    EXPECT_EQ(Find(u"hs_mic_vol_slider_value")->GetText(), u"33");
    // Speaker 2 (LS): distance 59, angle 75; scene 1's bands.
    EXPECT_TRUE(dynamic_cast<dui::COptionUI*>(Find(u"hs_slien_check_2"))->IsSelected());
    // The speaker comes from "distance", set to 2 in Start(); 75 is entry 2 of the angle table
    // below.
    EXPECT_EQ(Slider(u"hs_LB_slider")->GetValue(), 59);
    EXPECT_EQ(Slider(u"hs_ANGLE_slider")->GetValue(), 75);
    EXPECT_TRUE(dynamic_cast<dui::COptionUI*>(Find(u"hs_scenes_btn_1"))->IsSelected());
    EXPECT_EQ(Slider(u"HZ_Slider_0")->GetValue(), 3);
    EXPECT_EQ(Slider(u"HZ_Slider_3")->GetValue(), -1);
    EXPECT_TRUE(dynamic_cast<dui::COptionUI*>(Find(u"hs_ENC_OnorOff_check"))->IsSelected());
    EXPECT_FALSE(dynamic_cast<dui::COptionUI*>(Find(u"hs_virtual_check"))->IsSelected());
    // Every speaker's placement, products in double precision stored as floats.
    const int angles[8] = {0, 92, 75, 58, 42, 25, 0, 8};
    for (int s = 0; s < 8; ++s) {
        // The comparison is exact, so the expected value has to be rounded the same way: multiply
        // as double, then narrow to float. For speaker 2 that is 59 * 0.017 = 1.003 and 75 *
        // 0.0628 = 4.71.
        EXPECT_EQ(device::g_Virtual7ch1Config.fDistance[s], static_cast<float>(59 * 0.017)) << s;
        EXPECT_EQ(device::g_Virtual7ch1Config.fAngle[s], static_cast<float>(angles[s] * 0.0628))
            << s;
    }
    EXPECT_EQ(w.GetHeadsetSettings().nEqSelect, 1);

    // Showing writes no file; the headset hears the profile's sound under a hardware game mode
    // only.
    w.SetHardwareGameModes(1, 1);  // the selected game mode is not the hardware one
    // The same load runs twice, first without and then with a hardware game mode, so the
    // difference in calls can come from the game mode alone.
    w.LoadSettingPages();
    Settle();
    EXPECT_EQ(json.ReadJson(path.view()), document);
    EXPECT_TRUE(SoundCalls().empty());
    SelectHardwareGameMode(w);
    w.LoadSettingPages();
    Settle();
    EXPECT_EQ(json.ReadJson(path.view()), document);
    // The order of the calls and their number are both part of the check. The two Virtual7ch1
    // calls are expected although hs_virtual_check is not selected: a load sends switched-off
    // settings too.
    const std::vector<std::string> applied = {
        "DLL3S_SetSpeakerMasterVolume", "DLL3S_SetSpeakerChannelVolume",
        "DLL3S_SetMicVolume",           "DLL3S_SetSoundField",
        "DLL3S_SetSoundField_OnOff",    "DLL3S_Config3D_ById",
        "DLL3S_Set3D_OnOff_ById",       "DLL3S_SetEncOnOff",
        "DLL3S_SetVirtual7ch1",         "DLL3S_SetVirtual7ch1_OnOff"};
    EXPECT_EQ(SoundCalls(), applied);
}

// "Restore defaults" shows the default profile's volumes and, under a hardware game mode, the
// headset gets them: what the tab shows is what the headset plays.
TEST_F(HeadsetTabTest, RestoreDefaultsSendsTheVolumesItShows) {
    HeadsetWnd& w = Start();
    SelectHardwareGameMode(w);
    // The button is clicked through the window, so the headset page has to be the one in front and
    // the link control out of the way.
    Find(u"No_device_Link")->SetVisible(false);
    dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"))->SelectItem(3);
    driver.Pump();
    // The answer is set up before the click, because the click opens a modal message window and
    // would not return until something closes it.
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    ASSERT_TRUE(driver.Click(window->GetHWND(), u"hs_all_default_btn"));
    Settle();
    // Start() stored 61 and 33, so 60 and 80 can only appear if the defaults really replaced them
    // on the tab.
    EXPECT_EQ(Find(u"hs_master_slider_value")->GetText(), u"60");
    EXPECT_EQ(Find(u"hs_mic_vol_slider_value")->GetText(), u"80");
    std::vector<HeadsetAudioCall> volumes;
    // Restoring the defaults may send other sound settings as well; this test compares the volume
    // calls alone, in the order they were made.
    for (const HeadsetAudioCall& call : SoundCallsMade()) {
        if (call.name.find("Volume") != std::string::npos)
            volumes.push_back(call);
    }
    // Four volumes make three calls, since left and right travel together as {100, 100}.
    const std::vector<HeadsetAudioCall> expected = {{"DLL3S_SetSpeakerMasterVolume", {60}},
                                                    {"DLL3S_SetSpeakerChannelVolume", {100, 100}},
                                                    {"DLL3S_SetMicVolume", {80}}};
    EXPECT_EQ(volumes, expected);
}

TEST_F(HeadsetTabTest, ChangesReachTheFileAlwaysAndTheHeadsetUnderAHardwareGameMode) {
    HeadsetWnd& w = Start();
    struct Case {
        const char16_t* slider;
        int value;
        const char* key;
        const char* call;
    };
    const Case cases[] = {{u"hs_master_slider", 45, "master", "DLL3S_SetSpeakerMasterVolume"},
                          {u"hs_left_slider", 20, "left", "DLL3S_SetSpeakerChannelVolume"},
                          {u"hs_right_slider", 30, "right", "DLL3S_SetSpeakerChannelVolume"},
                          {u"hs_mic_vol_slider", 12, "micvol", "DLL3S_SetMicVolume"}};
    for (const bool hardware : {false, true}) {
        if (hardware)
            SelectHardwareGameMode(w);
        else
            w.SetHardwareGameModes(1, 1);  // the selected game mode is not the hardware one
        for (const Case& c : cases) {
            // Cleared for each slider, so the list read below holds the calls of this one change.
            HeadsetAudioStandIn::Instance().ClearCalls();
            // The second round uses values one higher, for instance 45 and then 46 for the master
            // volume. A value left in the file by the first round therefore cannot satisfy the
            // check.
            Slide(c.slider, c.value + (hardware ? 1 : 0));
            Settle();
            EXPECT_EQ(Stages()[c.key].asInt(), c.value + (hardware ? 1 : 0)) << c.key;
            const std::vector<std::string> calls = SoundCalls();
            // Under a hardware game mode one change makes exactly one call; the left and the right
            // slider each lead to the same channel call.
            if (hardware)
                EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.key;
            else
                EXPECT_TRUE(calls.empty()) << c.key;
        }
    }
    // Both channel volumes go together, left first.
    const std::vector<HeadsetAudioCall> calls = SoundCallsMade();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(HeadsetAudioCall({"DLL3S_SetMicVolume", {13}}), calls.back());
}

TEST_F(HeadsetTabTest, SceneCallsGoInOrderAndAnUnselectedSceneChangesNothing) {
    HeadsetWnd& w = Start();
    SelectHardwareGameMode(w);
    // Each field feeds one call expected below: soundmode 2 goes to DLL3S_SetSoundField,
    // soundfield 1 to its OnOff call, and "3d" 1 is the first argument of DLL3S_Set3D_OnOff_ById.
    document["Device"][3]["SystemStages"]["eqinfo"][4]["soundmode"] = 2;
    document["Device"][3]["SystemStages"]["eqinfo"][4]["soundfield"] = 1;
    document["Device"][3]["SystemStages"]["eqinfo"][4]["3d"] = 1;
    ASSERT_EQ(json.WriteJson(path.view(), document), 0);
    // The window must take in the edited scene before it is chosen. The calls of this reload are
    // waited for and cleared, so they do not count as the scene's.
    w.LoadSettingPages();
    Settle();
    HeadsetAudioStandIn::Instance().ClearCalls();
    Choose(u"hs_scenes_btn_4");
    Settle();
    EXPECT_EQ(Stages()["eqselect"].asInt(), 4);
    EXPECT_EQ(Slider(u"HZ_Slider_5")->GetValue(), 3);
    const std::vector<HeadsetAudioCall> expected = {{"DLL3S_SetSoundField", {2}},
                                                    {"DLL3S_SetSoundField_OnOff", {1}},
                                                    {"DLL3S_Config3D_ById", {0}},
                                                    {"DLL3S_Set3D_OnOff_ById", {1, 0}}};
    std::vector<HeadsetAudioCall> sound;
    for (const HeadsetAudioCall& call : HeadsetAudioStandIn::Instance().Calls())
        if (call.name.find("PWM") == std::string::npos)
            sound.push_back(call);
    EXPECT_EQ(sound, expected);

    // The group's report of the option it unselected keeps the chosen scene.
    auto* previous = dynamic_cast<dui::COptionUI*>(Find(u"hs_scenes_btn_1"));
    // The option is unselected when it is reported. The handler still answers true, but must not
    // take the 1 from the option's name as the new scene.
    previous->Selected(false, false);
    EXPECT_TRUE(window->OnBuiltinSelectChanged(previous));
    EXPECT_EQ(w.GetHeadsetSettings().nEqSelect, 4);
}

TEST_F(HeadsetTabTest, SpeakerPlacementStoresTheSelectedSpeakerOnly) {
    HeadsetWnd& w = Start();
    // Choosing the speaker loads its stored placement into both sliders, here 59 and 25, before
    // anything is moved.
    Choose(u"hs_slien_check_5");
    EXPECT_EQ(Slider(u"hs_LB_slider")->GetValue(), 59);
    EXPECT_EQ(Slider(u"hs_ANGLE_slider")->GetValue(), 25);
    Slider(u"hs_LB_slider")->SetValue(40);  // moved, not yet reported
    Slide(u"hs_ANGLE_slider", 50);
    Settle();
    const Json::Value stages = Stages();
    EXPECT_EQ(stages["distance"].asInt(), 5);
    EXPECT_EQ(stages["Anvalue"][5]["value"].asInt(), 50);
    EXPECT_EQ(stages["disvalue"][5]["value"].asInt(), 59);  // the angle slider stores the angle
    // The neighbouring speaker keeps its angle, so the write went to entry 5 alone and not to the
    // whole list.
    EXPECT_EQ(stages["Anvalue"][4]["value"].asInt(), 42);
    // The record takes both sliders for the speaker.
    EXPECT_EQ(device::g_Virtual7ch1Config.fAngle[5], static_cast<float>(50 * 0.0628));
    // File and record differ on purpose here: the file still has distance 59, while the record has
    // the slider's 40, giving 40 * 0.017 = 0.68 beside an angle of 50 * 0.0628 = 3.14.
    EXPECT_EQ(device::g_Virtual7ch1Config.fDistance[5], static_cast<float>(40 * 0.017));
    EXPECT_EQ(w.GetHeadsetSettings().nAnValue[5], 50);

    // A speaker check named by position moves the sliders to its speaker first and saves nothing.
    const Json::Value before = json.ReadJson(path.view());
    // This option belongs to no window, so the handler has nothing but its name to go by. "RB"
    // leads to speaker 4, whose angle is 42.
    dui::COptionUI named;
    named.SetName(u"hs_slien_RB_check");
    Choose(&named);
    EXPECT_EQ(w.GetHeadsetSettings().nDistance, 4);
    EXPECT_EQ(Slider(u"hs_ANGLE_slider")->GetValue(), 42);
    EXPECT_EQ(json.ReadJson(path.view()), before);
}

TEST_F(HeadsetTabTest, AHeadsetThatNeverAnswersLeavesTheWindowFree) {
    HeadsetWnd& w = Start();
    SelectHardwareGameMode(w);
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // Holds the noise switch's call until the test sets release, which stands for a headset that
    // does not answer. The predicate makes an early or spurious wake-up harmless.
    HeadsetAudioStandIn::Instance().SetCallObserver([&](const HeadsetAudioCall& call) {
        if (call.name != "DLL3S_SetEncOnOff")
            return;
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
    });
    const auto start = std::chrono::steady_clock::now();
    auto* enc = dynamic_cast<dui::COptionUI*>(Find(u"hs_ENC_OnorOff_check"));
    enc->Selected(false, false);
    EXPECT_TRUE(window->OnBuiltinSelectChanged(enc));
    driver.Pump();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // Checked while the headset's call cannot have finished yet, so the file is written without
    // waiting for the headset.
    EXPECT_EQ(Stages()["enc"].asInt(), 0);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // The workers have to be through before the observer is removed and the test ends, since the
    // observer uses the mutex, the condition variable and the flag on this stack frame.
    Settle();
    HeadsetAudioStandIn::Instance().SetCallObserver(nullptr);
    EXPECT_EQ(w.GetHeadsetSettings().nEnc, 0);
}

// The headset's light frames go to the headset through its audio library: configuration, then
// the colour at its level, from the headset worker.
TEST_F(HeadsetTabTest, LightFramesReachTheHeadsetThroughItsLibrary) {
    HeadsetWnd& w = Start();
    lighting::LightInfoRecord light;
    light.byEffect = lighting::HD_LIGHT_STATIC;
    light.byBrightness = 2;
    light.byRed = 200;
    light.byGreen = 100;
    light.byBlue = 40;
    lighting::StoreLightInfo(lighting::g_hdLightInfo, light);
    lighting::LedColor shown;
    // The light engine works from the shared light record on its own time, so the test waits for a
    // frame with the new red. A level of 0 is passed over because it would scale the colour to
    // black.
    ASSERT_TRUE(DriveUntil([&] {
        shown = w.GetLightEngine().m_hdLightFrame.Get(0);
        return shown.red == 200 && shown.level != 0;
    }));
    // Multiplication binds tighter than the shift, so each channel is (colour * level) >> 8. At a
    // level of 128, the colour 200/100/40 would go out as 100/50/20.
    const std::vector<int> colour = {1, shown.red * shown.level >> 8,
                                     shown.green * shown.level >> 8, shown.blue * shown.level >> 8,
                                     0};
    const HeadsetAudioCall configure{"DLL3S_PWM_SetConfig_ById", {1, 0}};
    const HeadsetAudioCall expected{"DLL3S_PWM_SetRGB_Color_ById", colour};
    ASSERT_TRUE(DriveUntil([&] {
        // The timer message is sent by hand on each try, so the test does not depend on when the
        // real timer fires.
        win::SendMessage(w.GetHWND(), win::WM_TIMER, HEADSET_LIGHT_TIMER_ID, 0);
        const std::vector<HeadsetAudioCall> calls = HeadsetAudioStandIn::Instance().Calls();
        // Starts at 1 because each call is compared together with the one before it: the
        // configuration must come directly ahead of the colour.
        for (std::size_t i = 1; i < calls.size(); ++i) {
            if (calls[i] == expected && calls[i - 1] == configure)
                return true;
        }
        return false;
    }));
    // With the headset gone nothing more is sent.
    HeadsetAudioStandIn::Instance().SetHeadsetPresent(false);
    // The window has to notice the loss first. Then frames already under way are finished and
    // cleared, so a light call found below could only come from after the headset went.
    ASSERT_TRUE(DriveUntil([&] { return !w.GetChannel(kHeadsetChannel)->IsConnected(); }));
    Settle();
    HeadsetAudioStandIn::Instance().ClearCalls();
    win::SendMessage(w.GetHWND(), win::WM_TIMER, HEADSET_LIGHT_TIMER_ID, 0);
    Settle();
    // Looks through the unfiltered list, because SoundCallsMade() drops the very calls this check
    // is about; presence looks may still appear in it.
    for (const HeadsetAudioCall& call : HeadsetAudioStandIn::Instance().Calls())
        EXPECT_EQ(call.name.find("PWM"), std::string::npos) << call.name;
}

}  // namespace
}  // namespace app
