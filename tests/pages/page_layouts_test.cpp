// The shipped page layouts: each page of the page table builds as its class, and configured as
// the main window configures it, binds every key and LED button and finds its named controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/device_catalogue.h"
#include "page_test_support.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"

namespace pages {
namespace {

// Runs the shipped page layouts through the steps that turn a page table row into a working page.
// A case's row number indexes both the XML table and the description table, so the two have to
// stay in step. One parameterized test builds the page, configures it, binds its controls and
// looks for gaps; the other binds with one button too many to show that the layout has no extras.
// The last tests need no layout and cover the two ways of making a page control: the callback and
// the registered factory.
struct LayoutCase {
    std::size_t row;                    // of the page table
    int deviceType;                     // the page class's own type
    std::vector<std::u16string> named;  // controls the page operations look up by name
};

// Numbers from zero, so a count of 3 gives the suffixes 0, 1 and 2. The digits go through FromUtf8
// because std::to_string yields narrow text while control names are UTF-16.
std::vector<std::u16string> Numbered(const std::u16string& prefix, int count) {
    std::vector<std::u16string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + dui::CDuiString::FromUtf8(std::to_string(i)).str());
    return names;
}

// Nine single names, six prefixes with five numbers each and three setting options make 42 names.
// They are lookup keys, so each must match the layout letter for letter, odd spellings included.
std::vector<std::u16string> MouseControls() {
    std::vector<std::u16string> names = {
        u"mouse_device_seting_layout", u"mouse_option_layout",    u"pointer_speed_slider",
        u"pointer_precision_check",    u"scrolls_page_check",     u"scroll_speed_slider",
        u"double_click_slider",        u"device_setkeyinfo_list", u"text_test"};
    // Each prefix stands for a row of five controls with the suffixes 0 to 4.
    for (const char16_t* prefix : {u"DPI_layout_", u"DPI_enable_check_", u"DPI_slider_",
                                   u"DPI_edit_", u"DPIlank_", u"polling_rate_option_"}) {
        auto more = Numbered(prefix, 5);
        names.insert(names.end(), more.begin(), more.end());
    }
    auto options = Numbered(u"mouse_device_seting_option_", 3);
    names.insert(names.end(), options.begin(), options.end());
    return names;
}

// Nine single names plus two prefixes with four numbers each make 17 names, matched letter for
// letter like the mouse's.
std::vector<std::u16string> KeyboardControls() {
    std::vector<std::u16string> names = {u"keyboard_device_key_light",
                                         u"winlockflag_option",
                                         u"wflag_option",
                                         u"6flag_option",
                                         u"repeat_rate_slider",
                                         u"repeat_delay_time_label1",
                                         u"repeat_input_richedit",
                                         u"reset_repeat_btn",
                                         u"text_test"};
    // Four per prefix here, against five for the mouse's polling rates, so the last suffix is 3.
    for (const char16_t* prefix : {u"polling_rate_option_", u"repeat_delay_check_"}) {
        auto more = Numbered(prefix, 4);
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

// Takes the skin environment from SkinTest and the table row from the parameter, so each test body
// runs once per listed row.
class PageLayoutTest : public ui::testing::SkinTest,
                       public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PageLayoutTest, BuildsAndBindsEveryButton) {
    const LayoutCase& c = GetParam();
    const device::DeviceXmlRecord& row = device::g_DeviceXmlTable[c.row];
    const device::DeviceDescRecord& desc = device::g_DeviceDescTable[c.row];
    const dui::CDuiString layout(row.strPageLayout);
    auto page = testing::BuildPage<CSorvanelUSBDevice>(layout);
    ASSERT_NE(page, nullptr) << layout.ToUtf8();
    // Checked before any slot record is set, so this is the type the class itself starts with. The
    // later check sees the type after the slot record has been applied.
    EXPECT_EQ(page->GetDeviceType(), c.deviceType);

    // In the order the page builders use.
    page->SetLayoutFile(layout);
    page->SetKeyButtonCount(row.nKeyButtonCount);
    page->SetLedCount(row.nLedCount);
    page->SetOptionIndex(static_cast<int>(c.row));
    page->SetShowPower(row.bShowPower);
    page->SetMultiProfile(row.bMultiProfile);
    // Carries the identity from the description table. The casts narrow the table's numbers to the
    // WORD fields of the record.
    device::DeviceSlotRecord slot;
    slot.wVendorId = static_cast<device::WORD>(desc.nVendorId);
    slot.wProductId = static_cast<device::WORD>(desc.nProductId);
    slot.wDeviceType = static_cast<device::WORD>(desc.nDeviceType);
    slot.wSubType = static_cast<device::WORD>(desc.nSubType);
    page->SetSlotRecord(slot);
    page->SetLightListName(dui::CDuiString(row.strLightListName));
    page->BindControls();

    EXPECT_EQ(page->GetDeviceType(), desc.nDeviceType);
    EXPECT_EQ(page->GetKeyButtonCount(), row.nKeyButtonCount);
    EXPECT_EQ(page->GetLedCount(), row.nLedCount);
    // An assertion and not an expectation, because the next line calls through the pointer.
    ASSERT_NE(page->GetSelectPanel(), nullptr);
    EXPECT_EQ(dui::CDuiString(page->GetSelectPanel()->GetClass()), u"SelectPanel");
    // A null entry means that binding found no button for that index; the message gives the index
    // to look for in the layout.
    for (std::size_t i = 0; i < page->GetKeyButtons().size(); ++i)
        EXPECT_NE(page->GetKeyButtons()[i], nullptr) << "key " << i;
    for (std::size_t i = 0; i < page->GetLedButtons().size(); ++i)
        EXPECT_NE(page->GetLedButtons()[i], nullptr) << "LED " << i;
    // FindSubControl gives null for a name the layout lacks, so a renamed control fails here with
    // its name in the message.
    for (const std::u16string& name : c.named)
        EXPECT_NE(page->FindSubControl(name.c_str()), nullptr) << dui::CDuiString(name).ToUtf8();
}

TEST_P(PageLayoutTest, HasNoButtonBeyondItsCounts) {
    const LayoutCase& c = GetParam();
    const device::DeviceXmlRecord& row = device::g_DeviceXmlTable[c.row];
    auto page = testing::BuildPage<CSorvanelUSBDevice>(dui::CDuiString(row.strPageLayout));
    ASSERT_NE(page, nullptr);
    page->SetLayoutFile(dui::CDuiString(row.strPageLayout));
    // One more of each: the spare slots stay empty, so no layout names a button the page does
    // not count.
    page->SetKeyButtonCount(row.nKeyButtonCount + 1);
    page->SetLedCount(row.nLedCount + 1);
    page->BindControls();
    // The last slot is the spare one only when the row is below the maximum. A row already at
    // kMaxPageKeys leaves no room for a spare, so there is nothing to check.
    if (row.nKeyButtonCount < kMaxPageKeys) {
        EXPECT_EQ(page->GetKeyButtons().back(), nullptr);
    }
    // The same limit applies to the LED slots.
    if (row.nLedCount < kMaxPageLeds) {
        EXPECT_EQ(page->GetLedButtons().back(), nullptr);
    }
}

// Rows 5 to 9 are named by number and not by position in the list, so inserting a table row shifts
// what these cases test. The name function gives Row5 to Row9, which stay unique as long as no row
// is listed twice.
INSTANTIATE_TEST_SUITE_P(
    PageTable, PageLayoutTest,
    ::testing::Values(LayoutCase{5, device::DEVTYPE_MOUSEPAD, {u"device_key_light", u"text_test"}},
                      LayoutCase{6, device::DEVTYPE_MOUSE, MouseControls()},
                      LayoutCase{7, device::DEVTYPE_MOUSE, MouseControls()},
                      LayoutCase{8, device::DEVTYPE_KEYBOARD, KeyboardControls()},
                      LayoutCase{9, device::DEVTYPE_MOUSE, MouseControls()}),
    [](const auto& tested) { return "Row" + std::to_string(tested.param.row); });

// The first tag is all lower case and still gives the keyboard page, so the callback ignores case.
// The plain USB page's tag and a null tag both give null. A dynamic_cast of null is null too, so a
// tag that is not recognised fails its expectation without a crash.
TEST(PageControls, TheCallbackMakesThePageClassesAndNothingElse) {
    std::unique_ptr<dui::CControlUI> keyboard(CreatePageControl(u"sorvanelkeyboarddevice"));
    std::unique_ptr<dui::CControlUI> mouse(CreatePageControl(u"SorvanelMouseDevice"));
    std::unique_ptr<dui::CControlUI> pad(CreatePageControl(u"SorvanelMousePadDevice"));
    EXPECT_NE(dynamic_cast<CSorvanelKeyboardDevice*>(keyboard.get()), nullptr);
    EXPECT_NE(dynamic_cast<CSorvanelMouseDevice*>(mouse.get()), nullptr);
    EXPECT_NE(dynamic_cast<CSorvanelMousePadDevice*>(pad.get()), nullptr);
    EXPECT_EQ(CreatePageControl(u"SorvanelUSBDevice"), nullptr);
    EXPECT_EQ(CreatePageControl(nullptr), nullptr);
}

TEST(PageControls, TheFactoryMakesTheBareAndTheMousePadPage) {
    // Registration has to come before the first Create, since these builders get no callback to
    // fall back on.
    RegisterPageControls();
    // No callback: only the factory knows the tags.
    dui::CDialogBuilder bareBuilder;
    dui::CDialogBuilder padBuilder;
    std::unique_ptr<dui::CControlUI> bare(bareBuilder.Create(u"<SorvanelUSBDevice/>"));
    std::unique_ptr<dui::CControlUI> pad(padBuilder.Create(u"<SorvanelMousePadDevice/>"));
    EXPECT_NE(dynamic_cast<CSorvanelUSBDevice*>(bare.get()), nullptr);
    EXPECT_NE(dynamic_cast<CSorvanelMousePadDevice*>(pad.get()), nullptr);
    // The keyboard page is left to the callback: without one, its tag gives no control at all.
    std::unique_ptr<dui::CControlUI> keyboard(
        dui::CDialogBuilder().Create(u"<SorvanelKeyboardDevice/>"));
    EXPECT_EQ(keyboard, nullptr);
}

}  // namespace
}  // namespace pages
