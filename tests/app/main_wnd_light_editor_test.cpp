// A custom light effect made on the device settings window's lighting page plays on the main
// window's keyboard preview and reaches the simulated keyboard, frame after frame, on the manual
// clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main_wnd_timers.h"
#include "editor/device_set_wnd.h"
#include "kept_files.h"
#include "lighting/device_frame.h"
#include "main_wnd_test_support.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/option.h"
#include "profile/json_file.h"
#include "sim/device_model.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::MainWndTest;

constexpr int kEditorKeyboardChannel = 1;
constexpr int kKeyboardBuiltinEffects = 16;

class MainWndLightEditorTest : public MainWndTest {
  protected:
    // The window goes before the files it wrote are put back.
    void TearDown() override {
        window.reset();
        kept.Restore();
    }
    testing::KeptFiles kept;
    // One frame of the custom editor: static, one colour from the swatch row.
    static void AddStaticFrame(dui::testing::UiDriver& d, win::HWND hwnd, int swatch) {
        d.Click(hwnd, u"add_light_animation_btn");
        dynamic_cast<dui::CComboUI*>(d.FindControl(hwnd, u"light_mode_combo"))
            ->SelectItem(1, false, true);  // static
        dynamic_cast<dui::COptionUI*>(d.FindControl(hwnd, u"7color"))->Selected(false, true);
        d.FindControl(hwnd, u"light_action_time_edit")->SetText(u"1000");
        // Choosing the swatch makes its colour the frame's and updates the frame.
        auto* option = dynamic_cast<dui::COptionUI*>(
            d.FindControl(hwnd, dui::FormatString(u"color_option_%d", swatch)));
        option->Selected(false, false);
        option->Selected(true, true);
        d.Pump();
    }
    [[nodiscard]] lighting::LedColor Preview() const {
        return window->GetLightEngine().m_kbLightFrame.Get(0);
    }
};

TEST_F(MainWndLightEditorTest, ACustomEffectOfTwoFramesPlaysOnThePreviewAndTheKeyboard) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    PlugAndWait("keyboard",
                [&] { return window->GetChannel(kEditorKeyboardChannel)->IsConnected(); });
    const dui::CDuiString path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
    Json::Value document;
    document["Device"][0]["LightInfo"]["SelectItem"] = 1;
    const std::string folder = ui::GetUserDataFolder().ToUtf8();
    for (const std::string& file :
         {path.ToUtf8(), folder + "velmo_light.config", folder + "color_option_info.config"})
        kept.Keep(file);
    ASSERT_EQ(profile::CJsonFile().WriteJson(path.view(), document), 0);

    driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        const win::HWND hwnd = w.GetHWND();
        auto& page = dynamic_cast<editor::CVelmoDeviceSetWnd&>(w).GetLightPage();
        d.Click(hwnd, u"add_light_name");
        d.FindControl(hwnd, u"light_name_edit")->SetText(u"Red then green");
        page.AddLightEffect();
        auto* list = dynamic_cast<dui::CListUI*>(d.FindControl(hwnd, u"light_name_list"));
        auto* row = dynamic_cast<dui::CContainerUI*>(list->GetItemAt(kKeyboardBuiltinEffects));
        dynamic_cast<dui::COptionUI*>(row->GetItemAt(0))->Selected(true, true);
        d.Pump();
        AddStaticFrame(d, hwnd, 0);  // red
        AddStaticFrame(d, hwnd, 3);  // green
        d.Click(hwnd, u"save_light_animation_btn");
        d.Click(hwnd, u"Okbtn");
    });
    DeviceSetTarget target;
    target.pageFlags = 2;
    target.path = path;
    target.keyIndex = 126;
    target.deviceKind = 1;
    target.lightIndex = 0;
    target.dpi = 96;
    const Json::Value current = profile::CJsonFile().ReadJson(path.view());
    target.document = &current;
    ASSERT_EQ(window->RunDeviceSetWnd(target).result, 1);
    ASSERT_EQ(
        profile::CJsonFile().ReadJson(path.view())["Device"][0]["LightInfo"]["SelectItem"].asInt(),
        kKeyboardBuiltinEffects);
    const Json::Value library =
        profile::CJsonFile().ReadJson((ui::GetUserDataFolder() + u"velmo_light.config").view());
    ASSERT_EQ(library["LightInfo"][0].size(), 1u);
    kept.Remove(ui::GetUserDataFolder().ToUtf8() + library["LightInfo"][0][0]["Guid"].asString() +
                ".light");
    window->LoadKeyboardLightSettings();

    auto red = [](const lighting::LedColor& c) { return c.red > 0 && c.green == 0; };
    auto green = [](const lighting::LedColor& c) { return c.green > 0 && c.red == 0; };
    ASSERT_TRUE(DriveUntil([&] { return red(Preview()); }));
    // The keyboard plays a frame twice (its repeat count 1 plus the first run), then the next.
    ASSERT_TRUE(DriveUntil([&] { return green(Preview()); }));
    ASSERT_TRUE(DriveUntil([&] { return red(Preview()); }));

    // The same frames reach the simulated keyboard.
    const auto keyboard = set.Model("keyboard");
    ASSERT_TRUE(DriveUntil([&] {
        win::SendMessage(window->GetHWND(), win::WM_TIMER, KEYBOARD_LIGHT_TIMER_ID, 0);
        const std::vector<sim::Byte> frame = keyboard->LightFrame();
        const auto at = static_cast<std::size_t>(lighting::g_KbLedPositions[0]) * 3;
        return frame.size() > at + 1 && frame[at] > 0 && frame[at + 1] == 0;
    }));
    ASSERT_TRUE(DriveUntil([&] {
        win::SendMessage(window->GetHWND(), win::WM_TIMER, KEYBOARD_LIGHT_TIMER_ID, 0);
        const std::vector<sim::Byte> frame = keyboard->LightFrame();
        const auto at = static_cast<std::size_t>(lighting::g_KbLedPositions[0]) * 3;
        return frame.size() > at + 1 && frame[at] == 0 && frame[at + 1] > 0;
    }));
}

}  // namespace
}  // namespace app
