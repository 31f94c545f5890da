// From a key button of a keyboard page to the simulated keyboard: the device settings window
// opened by the click, a function or a freshly recorded macro given to the key, OK, and the
// profile file, the keyboard's key table and its macro memory holding the change.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "device/device_catalogue.h"
#include "device/device_slot_list.h"
#include "editor/hook_mode.h"
#include "editor/hook_records.h"
#include "kept_files.h"
#include "main_wnd_test_support.h"
#include "pages/sorvanel_keyboard_device.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "profile/json_file.h"
#include "profile/key_code.h"
#include "sim/device_model.h"
#include "ui/control_factories.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::MainWndTest;

constexpr int kKey = 30;  // a letter key of the keyboard's table
constexpr win::UINT kScanA = 0x1E;
constexpr std::size_t kTableStride = 512;

class PageKeyUploadTest : public MainWndTest {
  protected:
    PageKeyUploadTest() {
        ui::RegisterUiControls();
        set = sim::DeviceSet::FromList("keyboard-r58");
    }
    // The window goes before the files it wrote are put back.
    void TearDown() override {
        window.reset();
        kept.Restore();
    }

    // Starts the window with the keyboard page selected, its key positions read, the current
    // game mode's profile the shipped default.
    pages::CSorvanelKeyboardDevice* Start() {
        StartUp();
        EXPECT_TRUE(DriveUntil([&] { return Visible(); }));
        const std::string folder = ui::GetUserDataFolder().ToUtf8();
        kept.Keep(ProfilePath().ToUtf8());
        kept.Keep(folder + "velmo_macro.config");
        const Json::Value defaults = file.ReadJson(
            (dui::CPaintManagerUI::GetInstancePath() + u"DefaultData/DefaultGame.json").view());
        EXPECT_EQ(file.WriteJson(ProfilePath().view(), defaults), 0);
        pages::CSorvanelKeyboardDevice* page = nullptr;
        PlugAndWait("keyboard-r58", [&] {
            page = dynamic_cast<pages::CSorvanelKeyboardDevice*>(window->GetSelectedDevicePage());
            return page != nullptr && page->GetChannel()->IsConnected() &&
                   page->GetKeyPositions().size() > kKey &&
                   page->GetKeyPositions()[kKey] != pages::kUnmappedKeyPosition;
        });
        return page;
    }
    [[nodiscard]] dui::CDuiString ProfilePath() const {
        return ui::GetUserDataFolder() + window->GetProfileName() + u".json";
    }
    [[nodiscard]] int Assignment(pages::CSorvanelUSBDevice& page) const {
        const device::DeviceSlotRecord slot = page.GetSlotRecord();
        const int row = device::FindDeviceDescRow(slot.wVendorId, slot.wProductId,
                                                  page.GetDeviceType(), page.GetDeviceSubType());
        const int node =
            device::g_DeviceDescTable[static_cast<std::size_t>(row)].nProfileDeviceIndex;
        return file.ReadJson(ProfilePath().view())["Device"][node]["KeyList"][kKey]["Assignment"]
            .asInt();
    }
    // The three bytes of the key in the game mode's key table on the keyboard.
    std::vector<sim::Byte> DeviceKey(const pages::CSorvanelKeyboardDevice& page) {
        const auto position = static_cast<std::size_t>(page.GetKeyPositions()[kKey]);
        const auto slot = static_cast<std::size_t>(window->GetGameModeSlot());
        return set.Model("keyboard-r58")->KeyMemory(slot * kTableStride + position * 3, 3);
    }
    // Clicks the page's own key button, as the user does.
    void ClickKey() {
        dui::CControlUI* button = Find(dui::FormatString(u"key_%d", kKey).GetData());
        ASSERT_NE(button, nullptr);
        dui::TNotifyUI click;
        click.sType = u"click";
        click.pSender = button;
        window->Notify(click);
    }
    static void Key(win::HWND h, win::UINT scan, bool down) {
        editor::KBDLLHOOKSTRUCT key;
        key.scanCode = scan;
        key.flags = down ? 0 : win::LLKHF_UP;
        win::SendMessage(h, editor::HookKeyMessage(editor::HOOK_KEY_KBMACRO),
                         down ? win::WM_KEYDOWN : win::WM_KEYUP,
                         reinterpret_cast<win::LPARAM>(&key));
    }

    profile::CJsonFile file;
    testing::KeptFiles kept;
};

TEST_F(PageKeyUploadTest, AFunctionGivenInTheWindowReachesTheKeyboardsKeyTable) {
    pages::CSorvanelKeyboardDevice* page = Start();
    ASSERT_NE(page, nullptr);
    ASSERT_GE(window->GetGameModeSlot(), 0);
    const int code = static_cast<int>(profile::MakeKeyCode(profile::KEYTYPE_MOUSE_BUTTON, 2, 0));
    ASSERT_NE(Assignment(*page), code);
    driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        d.Select(w.GetHWND(), u"check_function_1");  // the right mouse button
        d.Click(w.GetHWND(), u"Okbtn");
    });
    ClickKey();
    EXPECT_TRUE(driver.UnansweredModals().empty());
    EXPECT_EQ(Assignment(*page), code);
    EXPECT_TRUE(DriveUntil([&] {
        return DeviceKey(*page) == std::vector<sim::Byte>{profile::KEYTYPE_MOUSE_BUTTON, 2, 0};
    }));
}

TEST_F(PageKeyUploadTest, ARecordedMacroGivenToAKeyReachesTheKeyboardsMacroMemory) {
    pages::CSorvanelKeyboardDevice* page = Start();
    ASSERT_NE(page, nullptr);
    ASSERT_GE(window->GetGameModeSlot(), 0);
    std::string guid;
    driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        const win::HWND h = w.GetHWND();
        d.Click(h, u"macro_select_option");
        d.Click(h, u"add_macro_name");
        d.FindControl(h, u"macro_name_edit")->SetText(u"Tap A");
        d.Click(h, u"Star_redio_macro_btn");
        d.AdvanceClock(100);
        Key(h, kScanA, true);
        d.AdvanceClock(300);
        Key(h, kScanA, false);
        d.AdvanceClock(50);
        d.Click(h, u"Stop_redio_macro_btn");
        d.Select(h, u"macro_name_check_0");
        d.Click(h, u"Okbtn");
    });
    ClickKey();
    EXPECT_TRUE(driver.UnansweredModals().empty());
    const Json::Value library =
        file.ReadJson((ui::GetUserDataFolder() + u"velmo_macro.config").view());
    ASSERT_EQ(library["MacroInfo"].size(), 1u);
    kept.Remove(ui::GetUserDataFolder().ToUtf8() + library["MacroInfo"][0]["Guid"].asString() +
                ".mac");
    EXPECT_EQ(Assignment(*page),
              static_cast<int>(profile::MakeKeyCode(profile::KEYTYPE_MACRO, 0, 0)));

    // The key plays the buffer's macro 0, and the buffer holds the two recorded events. The buffer
    // goes over in several writes: its first bytes arrive before the events do.
    ASSERT_TRUE(DriveUntil([&] {
        const std::vector<sim::Byte> key = DeviceKey(*page);
        return key[0] == profile::KEYTYPE_MACRO && key[1] == 0 &&
               set.Model("keyboard-r58")->MacroMemory()[0] != 0 && page->WaitDeviceIdle(0);
    }));
    const std::vector<sim::Byte> memory = set.Model("keyboard-r58")->MacroMemory();
    EXPECT_EQ(memory[0], 0xAA);
    EXPECT_EQ(memory[1], 0x55);
    EXPECT_EQ(memory[4], 1);  // one macro
    const std::size_t block = memory[16] | (memory[17] << 8);
    // Two events: A pressed, 300 ms, A released (the last one waits for nothing).
    const std::vector<sim::Byte> events = {2, 0, 0, 0, 0x2C, 0x01, 0x8A, 4, 0, 0, 0x0A, 4};
    EXPECT_EQ(std::vector<sim::Byte>(memory.begin() + static_cast<std::ptrdiff_t>(block),
                                     memory.begin() + static_cast<std::ptrdiff_t>(block + 12)),
              events);
}

}  // namespace
}  // namespace app
