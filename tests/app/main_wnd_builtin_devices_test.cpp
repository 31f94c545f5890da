// The main window's own keyboard, mouse and mouse pad over simulated devices: key maps read when
// they open, battery and status displays, a silent mouse, the left-click guard and a restore.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "main_wnd_test_support.h"
#include "pages/key_index_maps.h"
#include "profile/json_file.h"
#include "profile/key_code.h"
#include "sim/command_interface.h"
#include "support/param_name.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::MainWndTest;

class BuiltinDevicesTest : public MainWndTest {
  protected:
    void Start() {
        for (const char* model : {"keyboard", "mouse", "pad"})
            Plug(model);
        StartUp();
        ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    }
    dui::CDuiString TextOf(const char16_t* name) {
        dui::CControlUI* control = Find(name);
        return control != nullptr ? control->GetText() : dui::CDuiString(u"(missing)");
    }
};

TEST_F(BuiltinDevicesTest, OpenedDevicesShowTheirKeyMapsBatteriesAndPhone) {
    Start();
    // The open timers read the key maps; the battery timer the mouse's and the pad's status.
    ASSERT_TRUE(DriveUntil([&] {
        return window->GetKeyboardImages().IsKeyMapKnown() &&
               window->GetMouseImages().IsKeyMapKnown() && TextOf(u"power_value") == u"80%" &&
               TextOf(u"mp_power_value") == u"80%";
    }));
    EXPECT_NE(window->GetKeyboardImages().keyIndexMap[64], pages::kUnmappedKeyPosition);
    EXPECT_EQ(window->GetMouseImages().keyIndexMap[0], 0);  // left click first
    EXPECT_EQ(Find(u"mp_phone_type")->GetBkImage(), u"file='power/Phone_type_iphone.png'");
    EXPECT_FALSE(Find(u"wuxian_logo")->IsVisible());  // wired
    EXPECT_EQ(window->GetCoverType(), 4);             // the mouse reports 0: not ready yet
}

struct OpeningCase {
    const char* name;
    const char* model;
    int node;  // the device's node in the profile
    friend void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }
};

class OpeningUploadTest : public BuiltinDevicesTest,
                          public ::testing::WithParamInterface<OpeningCase> {};

// A device that missed a change (the program ended between the profile's save and the device
// write) is given the keys its profile holds when it opens, not only its settings record.
TEST_P(OpeningUploadTest, TheOpeningDeviceGetsTheKeysOfItsProfile) {
    const OpeningCase& c = GetParam();
    const std::filesystem::path folder = ui::GetUserDataFolder().ToUtf8();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const profile::CJsonFile json;
    Json::Value document =
        json.ReadJson((testing::SourceResources() + u"DefaultData/Default_Game1.json").view());
    Json::Value& keys = document["Device"][c.node]["KeyList"];
    const auto moved = static_cast<win::DWORD>(keys[1]["DefaultAssignment"].asInt());
    keys[0]["Assignment"] = static_cast<int>(moved);  // key 0 does what key 1 does
    ASSERT_EQ(
        json.WriteJson(dui::CDuiString::FromUtf8((folder / "Default_Game1.json").string()).view(),
                       document),
        0);

    Start();
    const auto images = [&]() -> const pages::BuiltinDeviceImages& {
        return c.node == 0 ? window->GetKeyboardImages() : window->GetMouseImages();
    };
    const auto position = [&] { return images().keyIndexMap[0]; };
    const auto written = [&] {
        const std::vector<sim::Byte> slot0 =
            set.Model(c.model)->KeyMemory(static_cast<std::size_t>(position()) * 3, 3);
        return (static_cast<win::DWORD>(slot0[0]) << 16) | (slot0[1] << 8) | slot0[2];
    };
    ASSERT_TRUE(DriveUntil([&] {
        return images().IsKeyMapKnown() && window->WaitBuiltinWorkers(0) && written() == moved;
    }));
    EXPECT_NE(position(), pages::kUnmappedKeyPosition);
}

INSTANTIATE_TEST_SUITE_P(Devices, OpeningUploadTest,
                         ::testing::Values(OpeningCase{"Keyboard", "keyboard", 0},
                                           OpeningCase{"Mouse", "mouse", 1}),
                         test_support::ParamName());

TEST_F(BuiltinDevicesTest, ASilentMouseLeavesTheWindowFreeAndItsDisplayAsItWas) {
    Start();
    ASSERT_TRUE(DriveUntil([&] { return TextOf(u"power_value") == u"80%"; }));
    set.Model("mouse")->SetStatusBytes(0, {20});
    set.Device("mouse")->Commands().AddFault({sim::Fault::Kind::kNoReply, 0, 0, 0x1A});
    const auto before = std::chrono::steady_clock::now();
    window->ReadMouseStatus();
    driver.Pump();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    ASSERT_TRUE(DriveUntil([&] { return window->WaitBuiltinWorkers(0); }));
    driver.Pump();
    EXPECT_EQ(TextOf(u"power_value"), u"80%");
}

TEST_F(BuiltinDevicesTest, LeftClickMustStayOnOneKey) {
    Create();
    const auto left = static_cast<int>(profile::MakeKeyCode(profile::KEYTYPE_MOUSE_BUTTON, 1, 0));
    const auto right = static_cast<int>(profile::MakeKeyCode(profile::KEYTYPE_MOUSE_BUTTON, 2, 0));
    Json::Value one;
    one["KeyList"][0]["Assignment"] = left;
    one["KeyList"][1]["Assignment"] = right;
    Json::Value two = one;
    two["KeyList"][2]["Assignment"] = left;
    EXPECT_FALSE(window->CheckLeftClickKept(one, 0));  // the only left click
    EXPECT_TRUE(window->CheckLeftClickKept(one, 1));   // not a left click
    EXPECT_TRUE(window->CheckLeftClickKept(two, 0));   // another key keeps it
    EXPECT_TRUE(window->CheckLeftClickKept(one, 7));   // no such key
}

TEST_F(BuiltinDevicesTest, KeyboardRestoreAsksThenTakesTheDefaultNode) {
    // No devices: a keyboard's report of its profile stores the light it runs into the node, and
    // one arriving after the restore would change what this test reads.
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    const dui::CDuiString path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
    const profile::CJsonFile json;
    Json::Value document = json.ReadJson(path.view());
    if (document.isNull())
        document["Device"][3]["kept"] = true;
    document["Device"][0] = Json::Value("changed");
    document["Device"][1] = Json::Value("mouse stays");
    ASSERT_EQ(json.WriteJson(path.view(), document), 0);

    driver.AnswerModal(u"MsgWnd", [](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        d.Click(w, u"cancel_btn");
    });
    window->RestoreKeyboardDefaults();
    EXPECT_EQ(json.ReadJson(path.view())["Device"][0], Json::Value("changed"));

    driver.AnswerModal(u"MsgWnd", [](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        d.Click(w, u"confirm_btn");
    });
    window->RestoreKeyboardDefaults();
    const Json::Value restored = json.ReadJson(path.view());
    const Json::Value defaults =
        json.ReadJson((testing::SourceResources() + u"DefaultData/DefaultGame.json").view());
    EXPECT_EQ(restored["Device"][0], defaults["Device"][0]);
    EXPECT_EQ(restored["Device"][1], Json::Value("mouse stays"));
}

}  // namespace
}  // namespace app
