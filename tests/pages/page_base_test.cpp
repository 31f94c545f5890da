// The page base and the page classes: defaults, accessors with side effects, and the binding
// of key and LED buttons from a page's layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/device_catalogue.h"
#include "page_test_support.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/kernel_test_support.h"
#include "sim/device_set.h"
#include "support/param_name.h"
#include "ui/device_key_button.h"
#include "ui/device_power.h"

namespace pages {
namespace {

using testing::BuildPage;
using ui::CDeviceKeyButtonUI;

// Lets a test reach a page class's protected state.
class ProbePage : public CSorvanelUSBDevice {
  public:
    using CSorvanelUSBDevice::m_vecFrame;
    using CSorvanelUSBDevice::m_vecKeyColors;
    using CSorvanelUSBDevice::m_vecOutFrame;
};

TEST(PageDefaults, EveryClassStartsAsItsTypeWithTheSharedDefaults) {
    struct Case {
        // The case owns its page, which makes the struct movable but not copyable; hence the moves
        // into the table below.
        std::unique_ptr<CSorvanelUSBDevice> page;
        int type;
        const char16_t* className;
        int ring0;  // the reactive ring's first cell
    };
    // Reads the first ring cell while the page is still a plain pointer, then hands the page to a
    // unique_ptr. A page without a light engine gives 0.
    auto make = [](CSorvanelUSBDevice* page) {
        const lighting::PageLightEngine* light = page->GetLightEngine();
        const int ring0 = light != nullptr ? light->GetRingCell(0) : 0;
        return std::make_pair(std::unique_ptr<CSorvanelUSBDevice>(page), ring0);
    };
    auto [base, baseRing] = make(new CSorvanelUSBDevice);
    auto [keyboard, keyboardRing] = make(new CSorvanelKeyboardDevice);
    auto [mouse, mouseRing] = make(new CSorvanelMouseDevice);
    auto [pad, padRing] = make(new CSorvanelMousePadDevice);
    // The mouse and pad pages report the base's class name, and only the keyboard has its own.
    // Code that must tell the pages apart therefore needs the device type, not GetClass.
    Case cases[] = {
        {std::move(base), 0, u"SorvanelUSBDevice", baseRing},
        {std::move(keyboard), 1, u"SorvanelKeyboardDevice", keyboardRing},
        {std::move(mouse), 2, u"SorvanelUSBDevice", mouseRing},
        {std::move(pad), 3, u"SorvanelUSBDevice", padRing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const CSorvanelUSBDevice& page = *c.page;
        EXPECT_EQ(page.GetDeviceType(), c.type);
        EXPECT_EQ(dui::CDuiString(page.GetClass()), c.className);
        EXPECT_EQ(page.GetOptionIndex(), -1);
        EXPECT_EQ(page.IsLightControl(), 1);
        EXPECT_TRUE(page.IsWindowActive());
        EXPECT_EQ(page.GetProfileColor(), 0xFF0099FFu);
        EXPECT_EQ(page.GetLedCount(), 0);
        EXPECT_EQ(page.GetKeyButtonCount(), 0);
        EXPECT_EQ(page.GetSelectPanel(), nullptr);
        EXPECT_FALSE(page.IsShowPower());
        EXPECT_FALSE(c.page->GetChannel()->IsConnected());
        // The reactive ring starts with 1 in its first cell on mouse and pad pages and with 0 on
        // the base and the keyboard.
        EXPECT_EQ(c.ring0, c.type == 2 || c.type == 3 ? 1 : 0);
    }
    EXPECT_TRUE(CSorvanelUSBDevice::GetDefaultProfilePath().view().ends_with(
        u"DefaultData/DefaultGame.json"));
}

// One count sizes the frame, the key colours, the output frame and the LED button list together,
// so an index valid in one is valid in all four.
TEST(PageAccessors, LedCountSizesEveryPerLedStoreAndZeroesItEveryTime) {
    ProbePage page;
    page.SetLedCount(12);
    ASSERT_EQ(page.m_vecFrame.size(), 12u);
    EXPECT_EQ(page.m_vecKeyColors.size(), 12u);
    EXPECT_EQ(page.m_vecOutFrame.size(), 12u);
    EXPECT_EQ(page.GetLedButtons().size(), 12u);

    page.SetLedColor(3, 0x01020304);
    page.m_vecKeyColors[4] = 7;
    // The same count again, on purpose: a resize to the present size would keep the old values,
    // while SetLedCount must clear them even when nothing changes in length.
    page.SetLedCount(12);
    EXPECT_EQ(page.GetLedColor(3), 0u);
    EXPECT_EQ(page.m_vecKeyColors[4].load(), 0u);
}

TEST(PageAccessors, CountsStayWithinWhatTheReactiveBuffersHold) {
    ProbePage page;
    // Both counts are far too large and are cut to kMaxPageLeds and kMaxPageKeys, and the vectors
    // are sized from the cut value.
    page.SetLedCount(500);
    page.SetKeyButtonCount(1000);
    EXPECT_EQ(page.GetLedCount(), kMaxPageLeds);
    EXPECT_EQ(page.m_vecFrame.size(), static_cast<std::size_t>(kMaxPageLeds));
    EXPECT_EQ(page.GetKeyButtons().size(), static_cast<std::size_t>(kMaxPageKeys));
    // Negative counts become 0 before they reach a vector, where a conversion to an unsigned size
    // would turn -4 into a huge number.
    page.SetLedCount(-4);
    page.SetKeyButtonCount(-1);
    EXPECT_EQ(page.GetLedCount(), 0);
    EXPECT_EQ(page.GetKeyButtonCount(), 0);
    EXPECT_TRUE(page.m_vecFrame.empty());
}

TEST(PageAccessors, LedColoursOutsideTheFrameAreIgnored) {
    CSorvanelUSBDevice page;
    page.SetLedCount(4);
    // With 4 LEDs the valid indexes are 0 to 3. The test writes at both ends and one step beyond
    // each; writes outside are dropped, and reads outside give 0.
    page.SetLedColor(-1, 0xAA);
    page.SetLedColor(4, 0xBB);
    page.SetLedColor(0, 0xCC);
    page.SetLedColor(3, 0xDD);
    EXPECT_EQ(page.GetLedColor(-1), 0u);
    EXPECT_EQ(page.GetLedColor(4), 0u);
    EXPECT_EQ(page.GetLedColor(0), 0xCCu);
    EXPECT_EQ(page.GetLedColor(3), 0xDDu);
}

TEST(PageAccessors, SlotRecordGivesTypeAndSubType) {
    CSorvanelMouseDevice page;
    // A copy of the table's entry, so filling in the path leaves the shared table as it was for
    // other tests.
    device::DeviceSlotRecord record = device::g_HidInterfaceTable[12];
    record.strDevicePath = u"sim:mouse350";
    page.SetSlotRecord(record);
    EXPECT_EQ(page.GetDeviceType(), 2);
    EXPECT_EQ(page.GetDeviceSubType(), 254);
    EXPECT_EQ(page.GetSlotRecord().strDevicePath, u"sim:mouse350");
    // The record still counts as the same interface after its path was filled in, so the path
    // takes no part in the comparison.
    EXPECT_TRUE(page.GetSlotRecord().IsSameInterface(device::g_HidInterfaceTable[12]));
}

TEST(PageAccessors, WindowHiddenIsKeptOnlyWithABatteryDisplay) {
    CSorvanelMouseDevice page;
    // Without a battery display the request is dropped and not remembered: turning the display on
    // later does not bring it back, so the test has to ask again.
    page.SetWindowHidden(1);
    EXPECT_EQ(page.IsWindowHidden(), 0);
    page.SetShowPower(1);
    page.SetWindowHidden(1);
    EXPECT_EQ(page.IsWindowHidden(), 1);
}

class PowerControlTest : public ui::testing::SkinTest {};

TEST_F(PowerControlTest, TheBatteryLayoutFollowsTheShowPowerFlag) {
    // The builder can create the power control from the layout only once the custom control
    // classes are registered.
    ui::RegisterUiControls();
    dui::CDialogBuilder builder;
    // Owns the control. The page receives a plain pointer, and since the page is declared later in
    // the test it is destroyed first, while the control still exists.
    std::unique_ptr<dui::CControlUI> built(
        builder.Create(u"XML\\CustomControlXML\\MpDevicePower.xml"));
    auto* power = dynamic_cast<ui::CMpDevicePowerUI*>(built.get());
    ASSERT_NE(power, nullptr);
    dui::CControlUI* layout = power->FindSubControl(u"device_power_Layout");
    ASSERT_NE(layout, nullptr);
    CSorvanelMouseDevice page;
    page.SetShowPower(1);
    // The flag was set before there was a control, so SetPowerControl has to apply the present
    // state itself. The later SetShowPower(0) then covers a change with the control in place.
    page.SetPowerControl(power);
    EXPECT_TRUE(layout->IsVisible());
    page.SetShowPower(0);
    EXPECT_FALSE(layout->IsVisible());
    EXPECT_EQ(page.GetPowerControl(), power);
}

// ---- light control: the keyboard is told every time it is switched on.

class LightControlTest : public win::testing_support::ManualClockTest {
  protected:
    // The simulated keyboard has to be on the backend before a test asks for its paths.
    void SetUp() override { set.PlugInto(backend); }
    // Counts the light commands the keyboard has received so far, by the command byte at index 3
    // of each request. It is a running total, so the tests compare it after each step.
    std::size_t Count1C() {
        std::size_t n = 0;
        for (const auto& r : set.Device("keyboard-r58")->Commands().Requests())
            n += r[3] == 0x1C ? 1 : 0;
        return n;
    }

    // The order of these members matters: installed is built from backend, so backend has to be
    // declared first.
    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("keyboard-r58");
};

TEST_F(LightControlTest, SwitchingOnAKeyboardPageSendsTheCommandEachTime) {
    const std::u16string path =
        backend->PathsOf(*set.Device("keyboard-r58"))[sim::ModelDevice::kCommandCollection];
    CSorvanelKeyboardDevice keyboard;
    CSorvanelMousePadDevice pad;
    ASSERT_TRUE(testing::OpenWired(*keyboard.GetChannel(), path));
    // The pad page is opened on the keyboard's path on purpose. If it sent the light command, the
    // same counter would show it.
    ASSERT_TRUE(testing::OpenWired(*pad.GetChannel(), path));
    // Switching on twice gives two commands: the page does not skip the second because the state
    // is already on. Switching off sends none, so the total stays at 2.
    keyboard.SetLightControl(1);
    keyboard.SetLightControl(1);
    keyboard.SetLightControl(0);
    EXPECT_EQ(Count1C(), 2u);
    EXPECT_EQ(keyboard.IsLightControl(), 0);
    pad.SetLightControl(1);
    EXPECT_EQ(Count1C(), 2u);
    testing::CloseWired(*keyboard.GetChannel());
    testing::CloseWired(*pad.GetChannel());
}

// ---- binding from layout text

struct BindCase {
    // One layout to bind: the page's tag, its counts, the buttons inside the panel, and the button
    // name expected in each key and LED slot.
    const char* name;
    const char16_t* tag;  // the page's tag
    int keys;
    int leds;
    const char16_t* buttons;                    // DeviceKeyButton elements inside the button panel
    std::vector<const char16_t*> expectedKeys;  // name of key button i, or null
    std::vector<const char16_t*> expectedLeds;
};

// The name of the button panel each page class looks for. A keyboard or pad layout with another
// panel name would bind no buttons.
const char16_t* kPanelOf(const char16_t* tag) {
    std::u16string_view t(tag);
    if (t == u"SorvanelKeyboardDevice")
        return u"keyboard_device_key_light";
    if (t == u"SorvanelMousePadDevice")
        return u"device_key_light";
    return u"panel";
}

std::u16string Layout(const BindCase& c) {
    // Wraps the buttons in the page's tag and panel. The label in front makes sure the panel is
    // found by searching and not just taken as the first child.
    std::u16string xml = u"<";
    xml += c.tag;
    xml += u"><Label name=\"before\"/><SelectPanel name=\"";
    xml += kPanelOf(c.tag);
    xml += u"\">";
    xml += c.buttons;
    xml += u"</SelectPanel></";
    xml += c.tag;
    xml += u">";
    return xml;
}

// Each case pins one rule of the name matching. Case is ignored, so key_3 and KEY_3 claim the same
// slot and the later one wins. With 4 keys the last index is 3, so key_4, key_40 and key_-1 are
// left out. An LED is named by userdata on all pages here, and by the button's own name on the
// keyboard and the pad but not on the base.
const BindCase kBindCases[] = {
    {"LaterOfTwoNamesWins",
     u"SorvanelUSBDevice",
     32,
     0,
     u"<DeviceKeyButton name=\"key_3\" text=\"a\"/><DeviceKeyButton name=\"KEY_3\" text=\"b\"/>",
     {nullptr, nullptr, nullptr, u"KEY_3"},
     {}},
    {"NumberBeyondTheKeysIsNotBound",
     u"SorvanelUSBDevice",
     4,
     0,
     u"<DeviceKeyButton name=\"key_40\"/><DeviceKeyButton name=\"key_4\"/>"
     u"<DeviceKeyButton name=\"key_3\"/><DeviceKeyButton name=\"key_-1\"/>",
     {nullptr, nullptr, nullptr, u"key_3"},
     {}},
    {"BaseBindsLedsByUserDataOnly",
     u"SorvanelUSBDevice",
     4,
     8,
     u"<DeviceKeyButton name=\"light_7\"/><DeviceKeyButton name=\"key_1\" userdata=\"light_2\"/>",
     {nullptr, u"key_1"},
     {nullptr, nullptr, u"key_1"}},
    {"NamesWithoutUnderscoreAndOtherClassesAreSkipped",
     u"SorvanelUSBDevice",
     4,
     4,
     u"<DeviceKeyButton name=\"key2\" userdata=\"light2\"/><Button name=\"key_0\"/>"
     u"<DeviceKeyButton name=\"light_x\" userdata=\"KEY_1\"/>",
     {nullptr, nullptr, nullptr, nullptr},
     {nullptr, nullptr, nullptr, nullptr}},
    {"KeyboardBindsLedsByNameToo",
     u"SorvanelKeyboardDevice",
     2,
     8,
     u"<DeviceKeyButton name=\"light_7\"/><DeviceKeyButton name=\"key_1\" userdata=\"light_0\"/>",
     {nullptr, u"key_1"},
     {u"key_1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, u"light_7"}},
    {"PadBindsLedsByNameAndUserData",
     u"SorvanelMousePadDevice",
     0,
     3,
     u"<DeviceKeyButton name=\"light_2\"/><DeviceKeyButton name=\"zone\" userdata=\"LIGHT_0\"/>"
     u"<DeviceKeyButton name=\"light_3\"/>",
     {},
     {u"zone", nullptr, u"light_2"}},
};

class BindTableTest : public ::testing::TestWithParam<BindCase> {};

// The bound buttons' names, "-" for an empty slot.
std::vector<std::string> Names(const std::vector<CDeviceKeyButtonUI*>& buttons) {
    std::vector<std::string> names;
    for (CDeviceKeyButtonUI* b : buttons)
        names.push_back(b != nullptr ? b->GetName().ToUtf8() : "-");
    return names;
}

// Builds the full list that Names would give: size slots, all "-", with the given names written
// over them. A case may therefore leave out trailing empty slots.
std::vector<std::string> Expected(const std::vector<const char16_t*>& names, int size) {
    std::vector<std::string> out(static_cast<std::size_t>(size), "-");
    for (std::size_t i = 0; i < names.size() && i < out.size(); ++i) {
        // Both a null and the text "-" leave the slot empty, so lists written by hand can mark a
        // gap either way.
        if (names[i] != nullptr && std::u16string_view(names[i]) != u"-")
            out[i] = dui::CDuiString(names[i]).ToUtf8();
    }
    return out;
}

TEST_P(BindTableTest, BindsTheNamedButtons) {
    const BindCase& c = GetParam();
    auto page = BuildPage<CSorvanelUSBDevice>(Layout(c));
    ASSERT_NE(page, nullptr);
    // Any name will do, as the layout itself comes from the text above. BindControls only needs
    // the page to have a layout file set, or it would clear the counts.
    page->SetLayoutFile(u"XML\\DeviceXml\\test.xml");
    page->SetKeyButtonCount(c.keys);
    page->SetLedCount(c.leds);
    page->BindControls();
    // The sizes come from the counts and not from the buttons found, so slots with no matching
    // button must still be there, as null.
    EXPECT_EQ(Names(page->GetKeyButtons()), Expected(c.expectedKeys, c.keys));
    EXPECT_EQ(Names(page->GetLedButtons()), Expected(c.expectedLeds, c.leds));
    ASSERT_NE(page->GetSelectPanel(), nullptr);
    EXPECT_EQ(page->GetSelectPanel()->GetName(), kPanelOf(c.tag));
    // Binding also prepares each LED button: white, fully opaque and with its light switched on,
    // so a colour set later is visible at once.
    for (CDeviceKeyButtonUI* led : page->GetLedButtons()) {
        if (led == nullptr)
            continue;
        EXPECT_EQ(led->GetLightColor(), 0xFFFFFFu);
        EXPECT_EQ(led->GetLightAlpha(), 255);
        EXPECT_TRUE(led->IsLightShown());
        // Without a light picture of the layout's the LED would never show its colour.
        EXPECT_FALSE(led->GetLightImage().IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BindTableTest, ::testing::ValuesIn(kBindCases),
                         test_support::ParamName());

TEST(PageBinding, WithoutALayoutFileEveryPageHasNoButtons) {
    for (const char16_t* tag : {u"SorvanelUSBDevice", u"SorvanelKeyboardDevice",
                                u"SorvanelMousePadDevice", u"SorvanelMouseDevice"}) {
        SCOPED_TRACE(dui::CDuiString(tag).ToUtf8());
        // The same button would bind as key 0 and LED 0 if a layout file were set, so the empty
        // lists below come from the missing file alone.
        BindCase c{"", tag, 4, 4, u"<DeviceKeyButton name=\"key_0\" userdata=\"light_0\"/>",
                   {}, {}};
        auto page = BuildPage<CSorvanelUSBDevice>(Layout(c));
        ASSERT_NE(page, nullptr);
        page->SetKeyButtonCount(4);
        page->SetLedCount(4);
        // BindControls takes back the counts of 4 set just before, so the counts and the button
        // lists agree that there is nothing.
        page->BindControls();
        EXPECT_EQ(page->GetKeyButtonCount(), 0);
        EXPECT_EQ(page->GetLedCount(), 0);
        EXPECT_TRUE(page->GetKeyButtons().empty());
        EXPECT_TRUE(page->GetLedButtons().empty());
        // The colour store has been emptied too, so a write to LED 0 is ignored like any index
        // outside the frame.
        page->SetLedColor(0, 0x123);
        EXPECT_EQ(page->GetLedColor(0), 0u);
    }
}

TEST(PageBinding, APageWithoutItsButtonPanelBindsNothing) {
    auto page = BuildPage<CSorvanelUSBDevice>(
        u"<SorvanelKeyboardDevice><VerticalLayout name=\"other\">"
        u"<DeviceKeyButton name=\"key_0\"/></VerticalLayout></SorvanelKeyboardDevice>");
    ASSERT_NE(page, nullptr);
    // A layout file is set this time, so the key count of 2 survives. The slots exist but stay
    // null because the keyboard's panel is not in the layout.
    page->SetLayoutFile(u"x.xml");
    page->SetKeyButtonCount(2);
    page->BindControls();
    EXPECT_EQ(page->GetKeyButtons()[0], nullptr);
    EXPECT_EQ(page->GetSelectPanel(), nullptr);
}

TEST(PageBinding, MouseBindsEveryPanelOfItsSettingPagesAndTheLogo) {
    auto page = BuildPage<CSorvanelMouseDevice>(
        u"<SorvanelMouseDevice><TabLayout name=\"mouse_device_seting_layout\">"
        u"<VerticalLayout><DeviceKeyButton name=\"key_0\"/></VerticalLayout>"
        u"<SelectPanel name=\"first\"><DeviceKeyButton name=\"key_1\" userdata=\"light_1\"/>"
        u"<DeviceKeyButton name=\"light_0\" tooltip=\"LOGO\"/></SelectPanel>"
        u"<SelectPanel name=\"second\"><DeviceKeyButton name=\"light_0_0\"/>"
        u"<DeviceKeyButton name=\"light_0_5\"/><DeviceKeyButton name=\"key_2\"/></SelectPanel>"
        u"</TabLayout></SorvanelMouseDevice>");
    ASSERT_NE(page, nullptr);
    page->SetLayoutFile(u"XML\\DeviceXml\\QTP.xml");
    page->SetKeyButtonCount(3);
    page->SetLedCount(2);
    page->BindControls();
    // key_0 sits in a plain vertical layout and not in a SelectPanel, so its slot stays empty,
    // while the keys of both select panels are bound.
    EXPECT_EQ(Names(page->GetKeyButtons()), Expected({u"-", u"key_1", u"key_2"}, 3));
    // LED 0 is the button named light_0 and LED 1 is key_1 through its userdata. The names
    // light_0_0 and light_0_5 belong to a separate list and must not take the place of LED 0.
    EXPECT_EQ(Names(page->GetLedButtons()), Expected({u"light_0", u"key_1"}, 2));
    // A number beyond the list appends.
    EXPECT_EQ(Names(page->GetLight0Buttons()), Expected({u"light_0_0", u"light_0_5"}, 2));
    ASSERT_NE(page->GetSelectPanel(), nullptr);
    // With several panels the first SelectPanel becomes the page's own, and the one holding the
    // light_0_ buttons is kept apart as the light 0 panel.
    EXPECT_EQ(page->GetSelectPanel()->GetName(), u"first");
    ASSERT_NE(page->GetLight0Panel(), nullptr);
    EXPECT_EQ(page->GetLight0Panel()->GetName(), u"second");
    ASSERT_NE(page->GetLogoButton(), nullptr);
    // The logo is recognised by its LOGO tooltip. It stays bound as LED 0 as well, so one button
    // appears in both places.
    EXPECT_EQ(page->GetLogoButton()->GetName(), u"light_0");
    EXPECT_TRUE(page->GetLogoButton()->IsChangerColor());
}

}  // namespace
}  // namespace pages
