// Drags over the main window's device pictures: which selections open the device settings
// window on the lighting, with which zones, and what follows its OK.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/app_messages.h"
#include "main_wnd_test_support.h"
#include "platform/dui/button.h"
#include "platform/dui/container.h"
#include "platform/dui/layouts.h"
#include "platform/win/message.h"
#include "recording_main_wnd.h"
#include "sim/command_interface.h"
#include "ui/device_key_button.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::RecordingMainWnd;

// Builds panels of key buttons in chosen states, reports the end of a drag on them through Notify,
// and checks which device settings window the main window asks for. RecordingMainWnd stores each
// request in deviceSetTargets and answers it with deviceSetOutcome, so a test can choose the
// result that stands for OK. The rules differ by device: the hub takes just the selected zones,
// the mouse needs all of them, and the pad and headset turn one selected key into all zones. Start
// must come first, because it creates the window and its game mode.
enum KeyState { kNone, kSelected, kHidden };

class SelectEndTest : public testing::MainWndTest {
  protected:
    RecordingMainWnd& Start() {
        RecordingMainWnd& recording = testing::StartRecording(window, driver);
        // Needed for the "SettingChanged" entries that the OK test expects in the log.
        recording.recordSettingChanges = true;
        // The button can live on the stack because Notify is called directly and has finished with
        // it before Start returns.
        dui::CButtonUI special;
        special.SetName(u"velmo_gm_special");
        special.SetUserData(u"Game");
        Send(u"click", &special);
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a test goes on. It holds two empty device nodes, at indexes 0 and 1.
        std::ofstream(ui::GetUserDataFolder().ToUtf8() + "Game.json") << R"({"Device":[{},{}]})";
        // Drops whatever the setup click logged, leaving only the calls of the test itself.
        recording.calls.clear();
        return recording;
    }
    // A panel in the window's tree with one key button per state, named prefix + position.
    dui::CControlUI* Panel(const char16_t* name, const char16_t* prefix,
                           const std::vector<KeyState>& keys) {
        auto* panel = new dui::CHorizontalLayoutUI;
        panel->SetName(name);
        dynamic_cast<dui::CContainerUI*>(window->GetPaintManager().GetRoot())->Add(panel);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            auto* key = new ui::CDeviceKeyButtonUI;
            key->SetName(dui::FormatString(u"%s%d", prefix, static_cast<int>(i)));
            panel->Add(key);
            // A kHidden key is left unselected as well as invisible, so when it counts as selected
            // that can only come from its being hidden.
            key->SetSelected(keys[i] == kSelected);
            key->SetVisible(keys[i] != kHidden);
        }
        return panel;
    }
    void Send(const char16_t* type, dui::CControlUI* sender) {
        dui::TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        window->Notify(msg);
    }
};

TEST_F(SelectEndTest, HubKeysOpenTheLightingOnExactlyTheSelectedZones) {
    RecordingMainWnd& recording = Start();
    std::vector<KeyState> keys(12, kNone);
    keys[2] = keys[5] = kSelected;
    keys[9] = kHidden;  // a hidden key counts as selected
    Send(u"click_select_end", Panel(u"velmohub_dkey", u"velmohub_key_", keys));
    ASSERT_EQ(recording.deviceSetTargets.size(), 1u);
    const DeviceSetTarget& target = recording.deviceSetTargets[0];
    EXPECT_EQ(target.pageFlags, kDeviceSetLighting);
    EXPECT_EQ(target.deviceKind, device::DEVTYPE_HUB);
    // This is the position of the last of the 12 keys, not of the first selected one, which would
    // be 2.
    EXPECT_EQ(target.keyIndex, 11);
    const std::vector<win::BYTE> expected = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(target.zones, expected);
}

// One visible key that is not selected, number 7, is enough to keep the window closed. Hiding that
// key is the only change before the second drag, and then all 26 zones are passed as 1, including
// the hidden keys 3 and 7.
TEST_F(SelectEndTest, MouseAndKeyboardOpenOnlyOnEveryZone) {
    RecordingMainWnd& recording = Start();
    std::vector<KeyState> all(26, kSelected);
    all[3] = kHidden;
    std::vector<KeyState> missing = all;
    missing[7] = kNone;
    auto* panel =
        dynamic_cast<dui::CContainerUI*>(Panel(u"ms_seting_layout_1", u"velmoms_dkey_", missing));
    Send(u"click_select_end", panel);
    EXPECT_TRUE(recording.deviceSetTargets.empty());
    // The panel's own key: the mouse tab's LEDs carry the same names.
    panel->GetItemAt(7)->SetVisible(false);
    Send(u"click_select_end", panel);
    ASSERT_EQ(recording.deviceSetTargets.size(), 1u);
    EXPECT_EQ(recording.deviceSetTargets[0].zones, std::vector<win::BYTE>(26, 1));
    EXPECT_EQ(recording.deviceSetTargets[0].deviceKind, device::DEVTYPE_MOUSE);
}

TEST_F(SelectEndTest, PadAndHeadsetEditEveryZoneForOneSelectedKey) {
    RecordingMainWnd& recording = Start();
    std::vector<KeyState> pad(15, kNone);
    pad[4] = kSelected;
    Send(u"click_select_end", Panel(u"velmomousepad_dkey", u"pad_", pad));
    Send(u"click_select_end", Panel(u"velmoheadset_dkey", u"velmoheadset_dkey_", {kSelected}));
    ASSERT_EQ(recording.deviceSetTargets.size(), 2u);
    // Key 4 alone was selected, yet all 15 zones are handed over.
    EXPECT_EQ(recording.deviceSetTargets[0].zones, std::vector<win::BYTE>(15, 1));
    EXPECT_EQ(recording.deviceSetTargets[0].keyIndex, 0);  // the pad's names are not read
    EXPECT_EQ(recording.deviceSetTargets[1].zones, std::vector<win::BYTE>(1, 1));
}

TEST_F(SelectEndTest, NothingOpensWithoutASelectionOrWhileLightIsNotOurs) {
    RecordingMainWnd& recording = Start();
    // The vector's elements start as zero, which is kNone, so all 12 keys are visible and
    // unselected.
    dui::CControlUI* hub = Panel(u"velmohub_dkey", u"velmohub_key_", std::vector<KeyState>(12));
    Send(u"click_select_end", hub);
    EXPECT_TRUE(recording.deviceSetTargets.empty());
    window->GetPaintManager().FindControl(u"velmohub_key_0")->SetVisible(true);
    dynamic_cast<ui::CDeviceKeyButtonUI*>(window->GetPaintManager().FindControl(u"velmohub_key_0"))
        ->SetSelected(true);
    // One selected hub key would otherwise open the window, so the empty list after this must come
    // from the light control being off.
    win::SendMessage(window->GetHWND(), g_uLightControlRequestMsg, 1, 0);  // light control off
    Send(u"click_select_end", hub);
    EXPECT_TRUE(recording.deviceSetTargets.empty());
}

TEST_F(SelectEndTest, AfterOkTheDeviceReloadsAndTheWindowHearsOfIt) {
    RecordingMainWnd& recording = Start();
    recording.deviceSetOutcome.result = 1;
    Send(u"click_select_end",
         Panel(u"velmohub_dkey", u"velmohub_key_", std::vector<KeyState>(12, kSelected)));
    // The order matters: the settings window runs first, the hub's light settings are loaded again
    // after its OK, and the change is announced last.
    const std::vector<std::string> expected = {"RunDeviceSetWnd(5,2)", "LoadHubLightSettings",
                                               "SettingChanged(5,5)"};
    EXPECT_EQ(recording.calls, expected);
}

// The keyboard keeps its light in the game mode's settings record: after OK the record goes to
// the slot, and only while a game mode with a slot is active.
TEST_F(SelectEndTest, AfterOkOnTheKeyboardItsRecordGoesToTheGameModesSlot) {
    RecordingMainWnd& recording = Start();
    PlugAndWait("keyboard", [&] { return window->GetChannel(0)->IsConnected(); });
    // Sets the count to 3 and keeps the current index, so slot 2, counted from zero, is the last
    // one.
    window->SetHardwareGameModes(3, window->GetHardwareGameModeIndex());
    recording.deviceSetOutcome.result = 1;
    sim::CommandInterface& commands = set.Device("keyboard")->Commands();
    // The settings bytes written, from their first address on (the writes go in chunks).
    const auto recordWrites = [&] {
        std::vector<int> bytes;
        for (const auto& r : commands.Requests()) {
            // Requests with another command byte add nothing. For a write, r[4] is the length and
            // r[5] and r[6] are the low and high address bytes: length 25 at address 50 adds 50 to
            // 74.
            for (int i = 0; r[3] == 0x06 && i < r[4]; ++i)
                bytes.push_back((r[5] | (r[6] << 8)) + i);
        }
        return bytes;
    };
    // The layout's keyboard picture, every key selected.
    auto* keyboard = dynamic_cast<dui::CContainerUI*>(Find(u"velmokb_key"));
    ASSERT_NE(keyboard, nullptr);
    // The keyboard opens its settings only when every zone is selected; children that are not key
    // buttons are skipped.
    for (int i = 0; i < keyboard->GetCount(); ++i) {
        if (auto* key = dynamic_cast<ui::CDeviceKeyButtonUI*>(keyboard->GetItemAt(i)))
            key->SetSelected(true);
    }

    recording.gameModeActive = false;
    // Lets uploads that are already running finish first, so they cannot show up among the
    // requests recorded after the clear.
    ASSERT_TRUE(window->WaitBuiltinWorkers(1000));
    commands.ClearRequests();
    Send(u"click_select_end", keyboard);
    // The workers must be done before the absence of writes means anything; a write still under
    // way would be missed.
    ASSERT_TRUE(window->WaitBuiltinWorkers(1000));
    EXPECT_TRUE(recordWrites().empty());

    recording.gameModeActive = true;
    recording.gameModeSlot = 2;
    Send(u"click_select_end", keyboard);
    std::vector<int> slotTwo(25);
    // Each slot takes 25 bytes, so slot 2 covers addresses 50 to 74.
    std::iota(slotTwo.begin(), slotTwo.end(), 2 * 25);
    // The write is made in the background, so the test keeps polling. The lists match only if each
    // address is written once, in ascending order, with nothing outside the slot.
    EXPECT_TRUE(DriveUntil([&] { return recordWrites() == slotTwo; }));
}

}  // namespace
}  // namespace app
