// Each device page drawn in both languages with its simulated device attached, after the page
// has read the device: the pictures stay beside the test program (page_<model>_<language>.png)
// for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "app/main_wnd_message_ids.h"
#include "main_wnd_test_support.h"
#include "pages/device_list_layout.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/layouts.h"
#include "support/param_name.h"
#include "ui/control_factories.h"
#include "ui/device_option.h"

namespace app {
namespace {

// Drives the main window, drawn through a Cairo-backed headless display, with one simulated device
// plugged in at a time. The fixture finds a page by way of its device list entry, and its connect
// step returns once the page's channel is connected, the device information has been read or given
// up on, and the page's worker is idle. The parameterised test then selects the entry, checks the
// page and saves a picture named after model and language tag. The other test switches language
// while the keyboard page is shown and measures where its controls end up. Both need the window
// started and visible before a device is plugged in.
struct PageCase {
    const char* name;
    const char* model;
    int row;  // device list row, also the entry's position
    const char16_t* language;
    const char* tag;
};

class PageWindowTest : public testing::MainWndTest {
  protected:
    PageWindowTest() : MainWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {
        ui::RegisterUiControls();
        set = sim::DeviceSet::FromList("keyboard-r58,pad2,mouse350");
    }
    // Destroys the window in the derived destructor, while the base fixture's members still exist.
    ~PageWindowTest() override { window.reset(); }

    // Gives null when the list is missing or the item at that position is not a device entry, so
    // Page can pass the failure on instead of crashing.
    ui::CDeviceOptionUI* Entry(int position) {
        auto* list = dynamic_cast<dui::CContainerUI*>(Find(pages::kDeviceListName));
        return list != nullptr ? dynamic_cast<ui::CDeviceOptionUI*>(list->GetItemAt(position))
                               : nullptr;
    }
    pages::CSorvanelUSBDevice* Page(int position) {
        ui::CDeviceOptionUI* entry = Entry(position);
        return entry != nullptr ? dynamic_cast<pages::CSorvanelUSBDevice*>(entry->GetDevicePage())
                                : nullptr;
    }
    // Plugs the model and waits until its page has read the device and stands idle.
    pages::CSorvanelUSBDevice* Connect(const char* model, int row) {
        PlugAndWait(model, [&] {
            pages::CSorvanelUSBDevice* page = Page(row);
            return page != nullptr && page->GetChannel()->IsConnected() && Entry(row)->IsShown();
        });
        pages::CSorvanelUSBDevice* page = Page(row);
        // The connection has read the device's information (a pad's is all zero: it is given
        // three seconds of the clock).
        const device::DeviceInfoRecord unread;
        // Counts only the polls that still see the unread record, because the comparison before it
        // short-circuits. A pad's record stays equal to the unread one, so the 301st poll accepts
        // it as read. Idleness is asked only after that.
        int rounds = 0;
        EXPECT_TRUE(DriveUntil([&] {
            driver.Pump();
            const bool read = page->GetDeviceInfo().bytes != unread.bytes || ++rounds > 300;
            return read && page->WaitDeviceIdle(0);
        }));
        driver.Pump();
        return page;
    }
};

class PageSnapshotTest : public PageWindowTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageSnapshotTest, ShowsWhatTheDeviceHolds) {
    const PageCase& c = GetParam();
    dui::CResourceManager::GetInstance()->LoadLanguage(c.language);
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    // Loaded again after start-up, so that this language is in force whatever start-up loaded;
    // ReloadText then refreshes the texts before the page is looked at.
    dui::CResourceManager::GetInstance()->LoadLanguage(c.language);
    dui::CResourceManager::GetInstance()->ReloadText();
    pages::CSorvanelUSBDevice* page = Connect(c.model, c.row);
    ASSERT_NE(page, nullptr);
    Entry(c.row)->SetSelected(true);
    driver.Pump();
    EXPECT_TRUE(page->IsVisible());
    // Only the mouse cases enter this block; for a keyboard or pad page the cast gives null.
    if (auto* mouse = dynamic_cast<pages::CSorvanelMouseDevice*>(page)) {
        // The simulated mouse's range bounds the stages.
        auto* slider = dynamic_cast<dui::CProgressUI*>(mouse->FindSubControl(u"DPI_slider_0"));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetMaxValue(), 26000);
        EXPECT_EQ(mouse->GetDpiEditValue(0), mouse->GetDpiSliderValue(0));
    }

    // Resolving the running executable's link keeps the output folder independent of the working
    // directory.
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // Model and tag together keep the six cases from overwriting each other, as in
    // page_mouse350_en.png.
    const std::string file =
        (folder / (std::string("page_") + c.model + "_" + c.tag + ".png")).string();
    ASSERT_TRUE(dui::SaveSnapshot(window->GetHWND(), dui::CDuiString::FromUtf8(file)));
    std::cout << "snapshot: " << file << std::endl;
    // Checks only that something was written; the picture's content is not compared.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageSnapshotTest,
    ::testing::Values(PageCase{"KeyboardEn", "keyboard-r58", 8, u"lan_en.xml", "en"},
                      PageCase{"KeyboardCn", "keyboard-r58", 8, u"lan_cn.xml", "cn"},
                      PageCase{"PadEn", "pad2", 5, u"lan_en.xml", "en"},
                      PageCase{"PadCn", "pad2", 5, u"lan_cn.xml", "cn"},
                      PageCase{"MouseEn", "mouse350", 7, u"lan_en.xml", "en"},
                      PageCase{"MouseCn", "mouse350", 7, u"lan_cn.xml", "cn"}),
    test_support::ParamName());

// The keyboard page's settings panel holds every control whole in both languages, and the
// delay label it composes follows a language switch made while the page is shown.
TEST_F(PageWindowTest, KeyboardSettingsFitTheirPanelAndFollowTheLanguage) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    constexpr int kKeyboardRow = 8;
    pages::CSorvanelUSBDevice* page = Connect("keyboard-r58", kKeyboardRow);
    ASSERT_NE(page, nullptr);
    Entry(kKeyboardRow)->SetSelected(true);
    driver.Pump();
    auto* panel =
        dynamic_cast<dui::CContainerUI*>(page->FindSubControl(u"keyboard_setting_layout"));
    ASSERT_NE(panel, nullptr);
    struct Language {
        int index;  // in the language list
        const char16_t* delay;
    };
    // With two different languages in turn, at least one pass is a real switch, whichever language
    // the window started in.
    for (const Language language : {Language{0, u"延迟 "}, Language{1, u"Delay "}}) {
        win::SendMessage(window->GetHWND(), UWM_LANGUAGE_CHANGED_MSG,
                         static_cast<win::WPARAM>(language.index), 0);
        // SendMessage returns after the window has handled the change; the pump then lets the
        // layout settle before positions are read.
        driver.Pump();
        const win::RECT outer = panel->GetPos();
        const win::RECT inset = panel->GetInset();
        const win::RECT pageRect = page->GetPos();
        EXPECT_LE(outer.bottom, pageRect.bottom);
        for (int i = 0; i < panel->GetCount(); ++i) {
            dui::CControlUI* child = panel->GetItemAt(i);
            const win::RECT rc = child->GetPos();
            const std::string name =
                child->GetName().ToUtf8() + " in language " + std::to_string(language.index);
            EXPECT_GE(rc.top, outer.top + inset.top) << name;
            EXPECT_LE(rc.bottom, outer.bottom - inset.bottom) << name;
            EXPECT_LE(rc.right, outer.right - inset.right) << name;
        }
        const dui::CDuiString delay = page->FindSubControl(u"repeat_delay_time_label1")->GetText();
        // Compares just the leading word and its space, 6 characters for "Delay ", since the rest
        // of the label varies. A shorter label yields a shorter piece and fails the comparison
        // rather than throwing.
        EXPECT_EQ(delay.view().substr(0, std::u16string_view(language.delay).size()),
                  std::u16string_view(language.delay))
            << delay.ToUtf8();
    }
}

}  // namespace
}  // namespace app
