// The light timers carry the engine's frames to the devices through the senders: the simulated
// keyboard receives whole frames at its positions, and a device that stops answering never holds
// the interface thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/main_wnd_timers.h"
#include "lighting/device_frame.h"
#include "lighting/keyboard_effects.h"
#include "main_wnd_test_support.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "sim/device_model.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::MainWndTest;

// CMainWnd::GetChannel's order.
constexpr int kFramesKeyboardChannel = 0;
// The keyboard's node in a profile's "Device".
constexpr Json::ArrayIndex kKeyboardNode = 0;

class MainWndLightFrameTest : public MainWndTest {
  protected:
    void SetUp() override {
        StartUp();
        ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
        // The keyboard takes the selected game mode's light when it opens: make that one the
        // static red the frames are checked against.
        const std::u16string profile =
            (ui::GetUserDataFolder() + window->GetProfileName() + u".json").str();
        profile::CJsonFile file;
        Json::Value document = file.ReadJson(profile);
        // Earlier tests of this process may have left any shape in the file: a node that is no
        // object reads as an empty one.
        using profile::JsonMutableMember;
        Json::Value& light = JsonMutableMember(
            profile::JsonMutableAt(JsonMutableMember(document, "Device"), kKeyboardNode),
            "LightInfo");
        for (const auto& [key, value] :
             {std::pair{"SelectItem", static_cast<int>(lighting::KB_LIGHT_STATIC)},
              std::pair{"Light", 3}, std::pair{"Red", 255}, std::pair{"Green", 0},
              std::pair{"Blue", 0}})
            JsonMutableMember(light, key) = value;
        ASSERT_EQ(file.WriteJson(profile, document), 0);
        PlugAndWait("keyboard",
                    [&] { return window->GetChannel(kFramesKeyboardChannel)->IsConnected(); });
        // The keyboard's opening exchanges (its key map) end first: light chunks that meet an
        // exchange are dropped.
        ASSERT_TRUE(DriveUntil([&] {
            return window->GetKeyboardImages().IsKeyMapKnown() && window->WaitBuiltinWorkers(0);
        }));
        // Static red at full brightness: every placed LED sends 254, 0, 0.
        lighting::LightInfoRecord red;
        red.byEffect = lighting::KB_LIGHT_STATIC;
        red.byBrightness = 3;
        red.byRed = 255;
        lighting::StoreLightInfo(lighting::g_kbLightInfo, red);
        ASSERT_TRUE(
            DriveUntil([&] { return window->GetLightEngine().m_kbLightFrame.Get(0).red == 255; }));
    }
    void Tick() { win::SendMessage(window->GetHWND(), win::WM_TIMER, KEYBOARD_LIGHT_TIMER_ID, 0); }
    std::shared_ptr<sim::DeviceModel> Keyboard() { return set.Model("keyboard"); }
};

TEST_F(MainWndLightFrameTest, TheKeyboardReceivesWholeFramesAtItsPositions) {
    // Every placed position 254, 0, 0; the others stay 0.
    std::vector<sim::Byte> expected(lighting::kKeyboardFrameBytes, 0);
    for (int position : lighting::g_KbLedPositions) {
        if (position != lighting::kNoKeyboardPosition)
            expected[static_cast<std::size_t>(position) * 3] = 254;
    }
    // Frames sent before the effect turned red may still be on their way: wait for a red one.
    std::vector<sim::Byte> frame;
    const bool arrived = DriveUntil([&] {
        Tick();
        frame = Keyboard()->LightFrame();
        frame.resize(std::max(frame.size(), expected.size()));
        return std::equal(expected.begin(), expected.end(), frame.begin());
    });
    ASSERT_TRUE(arrived);
    EXPECT_EQ(frame[0], 0);  // position 0 is never written
}

TEST_F(MainWndLightFrameTest, ASilentKeyboardNeverHoldsTheWindow) {
    set.Device("keyboard")->Commands().AddFault({sim::Fault::Kind::kNoReply, 0, 0, 0x12});
    const std::size_t before = Keyboard()->LightChunkCount();
    // The clock stands still: a tick that waited for the reply would never come back.
    auto longest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Tick();
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        driver.Pump();
    }
    EXPECT_LT(longest, std::chrono::milliseconds(100));
    // Once the exchange timed out and the back-off passed, frames flow again.
    ASSERT_TRUE(DriveUntil([&] {
        Tick();
        return Keyboard()->LightChunkCount() >= before + 8;
    }));
}

}  // namespace
}  // namespace app
