// The main window object: control creation by tag, the LED previews bound from the layout, the
// skin-change receiver, the caption buttons, and the "mainpage" virtual window.
#include <gtest/gtest.h>

#include "kept_files.h"
#include "main_wnd_test_support.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/dui/dialog_builder.h"
#include "platform/win/ini.h"
#include "ui/skin_frame.h"

namespace app {
namespace {

using testing::MainWndTest;
using testing::TestMainWnd;

// A layout with the named LED previews and the two halves of the routing test.
constexpr const char16_t* kPreviewSkin =
    u"<Window size=\"800,572\"><VerticalLayout name=\"root\">"
    u"<Button name=\"velmokb_key_0\"/><Button name=\"velmokb_key_5\"/>"
    u"<Button name=\"velmokb_key_125\"/><Button name=\"velmoms_dkey_3\"/>"
    u"<Button name=\"Velmomp_dkey_2_7\"/>"
    u"<HorizontalLayout virtualwnd=\"mainpage\" height=\"40\"><Button name=\"inside\"/>"
    u"</HorizontalLayout><Button name=\"outside\" height=\"40\"/>"
    u"</VerticalLayout></Window>";

// One row of the table: a tag and the class name the control made from it must report. Only null
// means that no control is expected.
struct TagCase {
    const char16_t* tag;
    const char16_t* className;  // null: no control
};

TEST_F(MainWndTest, CreateControlAnswersItsTagsWithoutRegardToCase) {
    TestMainWnd& w = Create();
    // The casing varies on purpose: "SELECTPANEL" must still give a control whose class is
    // "SelectPanel". The rows with null cover a stock control, a page class and the empty tag.
    const TagCase cases[] = {
        {u"circleprogress", u"CircleProgress"},
        {u"SELECTPANEL", u"SelectPanel"},
        {u"DeviceKeyButton", u"DeviceKeyButton"},
        {u"handimgbutton", u"HandImgButton"},
        {u"HandImgSelectButton", u"HandImgSelectButton"},
        {u"RedioMacroButton", u"RedioMacroButton"},
        {u"comboeditcontainerelement", u"ComboEditContainerElement"},
        {u"Button", nullptr},
        {u"SorvanelUSBDevice", nullptr},  // made through the factory registry instead
        {u"", nullptr},
    };
    for (const TagCase& c : cases) {
        // The test owns what CreateControl returns, because no container adopts it here. Each
        // control is deleted at the end of its pass.
        std::unique_ptr<dui::CControlUI> control(w.CreateControl(c.tag));
        if (c.className == nullptr) {
            EXPECT_EQ(control, nullptr) << dui::CDuiString(c.tag).ToUtf8();
        } else {
            // A fatal check, since the next statement dereferences the control.
            ASSERT_NE(control, nullptr) << dui::CDuiString(c.tag).ToUtf8();
            // Wrapping both sides compares the text; two raw char16_t pointers would be compared
            // by address.
            EXPECT_EQ(dui::CDuiString(control->GetClass()), dui::CDuiString(c.className))
                << dui::CDuiString(c.tag).ToUtf8();
        }
    }
    // Included layouts the skin does not ship (yet) answer null, so the builder goes on.
    EXPECT_EQ(w.CreateControl(u"KB_KEY_UI"), nullptr);
    // This tag answers with a ready layout, so the check is on the name of its root control,
    // "kb_tab", not on a class.
    const std::unique_ptr<dui::CControlUI> keyboardTab(w.CreateControl(u"VELMO_KB_UI"));
    ASSERT_NE(keyboardTab, nullptr);
    EXPECT_EQ(keyboardTab->GetName(), u"kb_tab");
}

TEST_F(MainWndTest, CreateControlMakesTheDevicePagesWithoutRegardToCase) {
    TestMainWnd& w = Create();
    std::unique_ptr<dui::CControlUI> pad(w.CreateControl(u"sorvanelmousepaddevice"));
    std::unique_ptr<dui::CControlUI> mouse(w.CreateControl(u"SorvanelMouseDevice"));
    std::unique_ptr<dui::CControlUI> keyboard(w.CreateControl(u"SORVANELKEYBOARDDEVICE"));
    // dynamic_cast of null is null, so each of these checks fails both for a missing control and
    // for one of another class.
    EXPECT_NE(dynamic_cast<pages::CSorvanelMousePadDevice*>(pad.get()), nullptr);
    EXPECT_NE(dynamic_cast<pages::CSorvanelMouseDevice*>(mouse.get()), nullptr);
    EXPECT_NE(dynamic_cast<pages::CSorvanelKeyboardDevice*>(keyboard.get()), nullptr);
}

TEST_F(MainWndTest, TheFactoryRegistryMakesThePageClasses) {
    // Start-up registered them; a layout names them by tag, without a control callback.
    dui::CDialogBuilder bareBuilder;
    dui::CDialogBuilder padBuilder;
    std::unique_ptr<dui::CControlUI> bare(bareBuilder.Create(u"<SorvanelUSBDevice/>"));
    std::unique_ptr<dui::CControlUI> pad(padBuilder.Create(u"<SorvanelMousePadDevice/>"));
    // The cast also succeeds for a class derived from CSorvanelUSBDevice, as the page classes are.
    EXPECT_NE(dynamic_cast<pages::CSorvanelUSBDevice*>(bare.get()), nullptr);
    EXPECT_NE(dynamic_cast<pages::CSorvanelMousePadDevice*>(pad.get()), nullptr);
}

TEST_F(MainWndTest, LedPreviewsFollowTheLayoutAndLightListsTheirCounts) {
    TestMainWnd& w = Create(kPreviewSkin);
    // Only the keyboard's light list depends on the controls found.
    EXPECT_EQ(w.GetLightPreview(PreviewDevice::kKeyboard).lightList.size(), 3u);
    // These four counts hold although kPreviewSkin has one mouse button, one mouse pad button and
    // nothing for the hub or headset. The keyboard's 3 comes from its keys 0, 5 and 125.
    EXPECT_EQ(w.GetLightPreview(PreviewDevice::kMouse).lightList.size(), 26u);
    EXPECT_EQ(w.GetLightPreview(PreviewDevice::kMousePad).lightList.size(), 15u);
    EXPECT_EQ(w.GetLightPreview(PreviewDevice::kHub).lightList.size(), 12u);
    EXPECT_EQ(w.GetLightPreview(PreviewDevice::kHeadset).lightList.size(), 1u);
    // Sized by key index, not by the controls found: indexes 0 to 125 make 126 entries, though the
    // layout has only three keys.
    EXPECT_EQ(w.GetLightPreview(PreviewDevice::kKeyboard).leds.size(), 126u);
    EXPECT_EQ(w.GetLightPreview(PreviewDevice::kKeyboard).frame.size(), 126u);

    // The mouse's LEDs are painted through the colour changer, transparent until coloured; the
    // keyboard's are not.
    dui::CControlUI* mouseLed = w.GetLightPreview(PreviewDevice::kMouse).leds[3];
    // Entry 3 comes from "velmoms_dkey_3". The check is fatal because the lines below use the
    // pointer.
    ASSERT_NE(mouseLed, nullptr);
    EXPECT_TRUE(mouseLed->IsChangerColor());
    EXPECT_EQ(mouseLed->GetChangerAlpha(), 0);
    // An index whose control is not in the layout stays null, so code that walks the LEDs has to
    // test each entry.
    EXPECT_EQ(w.GetLightPreview(PreviewDevice::kMouse).leds[4], nullptr);
    EXPECT_FALSE(Find(u"velmokb_key_5")->IsChangerColor());
    EXPECT_TRUE(Find(u"Velmomp_dkey_2_7")->IsChangerColor());
}

TEST_F(MainWndTest, TheProgramLayoutHasTheChromeAndContainersOthersLookUp) {
    TestMainWnd& w = StartUp();
    // The button index and the name index are the same, so a failure prints the name of the
    // missing button.
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(w.GetCaptionButton(i), nullptr)
            << dui::CDuiString(kCaptionButtonNames[i]).ToUtf8();
    for (const char16_t* name :
         {u"root", u"device_select_layout", u"velmo_device_switch", u"velmo_device_power_switch",
          u"No_device_Link", u"str_test", u"velmo_bar", u"velmo_gm_page_bar_tab", u"gm_name_label",
          u"velmo_gm_special", u"special_gm_top", u"ms_special_gm_tishi_info", u"tongbu_btn",
          u"Hardware_gm_tab_option", u"Software_gm_tab_option"}) {
        EXPECT_NE(Find(name), nullptr) << dui::CDuiString(name).ToUtf8();
    }
    // The control has to exist for the lookups but stays hidden after start-up.
    EXPECT_FALSE(Find(u"str_test")->IsVisible());
    EXPECT_TRUE(w.IsTrayIconShown());
    EXPECT_EQ(g_hMainWnd, w.GetHWND());
}

TEST_F(MainWndTest, SkinChangesPaintTheRootWithAColourOrAPicture) {
    TestMainWnd& w = Create(kPreviewSkin);
    dui::CControlUI* root = Find(u"root");
    ui::SkinChangedParam colour;
    colour.bColor = true;
    colour.bkcolor = 0xFF202A36;
    // Set first so that the empty check below proves the colour removed the picture, rather than
    // finding a root that never had one.
    root->SetBkImage(u"skin/bg_2.png");
    // Goes through the observer, which shows that the window is registered as a receiver. The
    // second half calls Receive directly, where a handled change answers 1.
    EXPECT_EQ(ui::BroadcastSkinChanged(ui::GetSkinObserver(), colour), 0);
    EXPECT_EQ(root->GetBkColor(), 0xFF202A36u);
    EXPECT_TRUE(root->GetBkImage().IsEmpty());

    ui::SkinChangedParam picture;
    picture.bgimage = u"skin/bg_3.png";
    EXPECT_EQ(w.Receive(picture), 1);
    // The root still had 0xFF202A36 from the first half, so 0 shows that a picture clears the
    // colour.
    EXPECT_EQ(root->GetBkColor(), 0u);
    EXPECT_EQ(root->GetBkImage(), dui::CDuiString(u"skin/bg_3.png"));
}

// The picture chosen in the skin popup is in "main.ini": a new start shows it again.
TEST_F(MainWndTest, AStartShowsTheBackgroundChosenBefore) {
    const dui::CDuiString ini = ui::CSkinFrame::GetIniPath();
    testing::KeptFiles kept;
    // Has to come before the writes, so that the file is kept as it was and not with this test's
    // values.
    kept.Keep(ini.ToUtf8());
    ASSERT_TRUE(win::WritePrivateProfileStringW(u"SKINIMAGE", u"FLAGS", u"1", ini));
    ASSERT_TRUE(win::WritePrivateProfileStringW(u"SKINIMAGE", u"IMAGE", u"skin/bg_3.png", ini));
    // The window is created only after both values are written, because the picture must come from
    // start-up alone; no skin change is sent here.
    Create();
    EXPECT_EQ(Find(u"root")->GetBkImage(), dui::CDuiString(u"skin/bg_3.png"));
}

TEST_F(MainWndTest, ASkinChangeWithoutARootChangesNothing) {
    // The only named control is "other", so the receiver finds no "root" to paint.
    TestMainWnd& w = Create(u"<Window size=\"100,100\"><VerticalLayout name=\"other\"/></Window>");
    ui::SkinChangedParam colour;
    colour.bColor = true;
    colour.bkcolor = 0xFF000000;
    // The change still counts as handled: the answer is 1, as with a root.
    EXPECT_EQ(w.Receive(colour), 1);
    EXPECT_EQ(Find(u"other")->GetBkColor(), 0u);
}

TEST_F(MainWndTest, ClicksUnderTheMainPageAreSwallowedByThePageObject) {
    TestMainWnd& w = Create(kPreviewSkin);
    driver.Pump();
    ASSERT_TRUE(driver.Click(w.GetHWND(), u"outside"));
    ASSERT_TRUE(driver.Click(w.GetHWND(), u"inside"));
    // Both clicks were delivered, but only "outside" reaches the window's own handler. "inside"
    // lies in the layout marked virtualwnd="mainpage", so its click goes to that page object.
    // Comparing the whole list also catches a click reported twice.
    EXPECT_EQ(w.baseClicks, std::vector<dui::CDuiString>{u"outside"});
}

}  // namespace
}  // namespace app
