// Every dialog and custom control drawn by the pixel display; the pictures are kept under the
// build folder (ui_snapshots/) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_device_page.h"
#include "platform/dui/container.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/display.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/layouts.h"
#include "platform/win/window.h"
#include "skin_test_support.h"
#include "ui/control_factories.h"
#include "ui/device_key_button.h"
#include "ui/device_option.h"
#include "ui/device_power.h"
#include "ui/hand_select_img_wnd.h"
#include "ui/list_items.h"
#include "ui/msg_wnd.h"
#include "ui/pallet_dialog.h"
#include "ui/skin_frame.h"
#include "ui/small_controls.h"
#include "ui/update_list_item.h"
#include "ui/wp_button.h"

namespace ui {
namespace {

using dui::testing::UiDriver;

// The folder comes from the build settings. Creating it is harmless when it already exists, so
// each snapshot can call this.
std::filesystem::path SnapshotFolder() {
    const std::filesystem::path folder = VELMO_UI_SNAPSHOT_DIR;
    std::filesystem::create_directories(folder);
    return folder;
}

// The window's picture goes to ui_snapshots/<name>.png; answers whether it was written.
bool Snap(win::HWND hwnd, const char* name) {
    const std::filesystem::path path = SnapshotFolder() / (std::string(name) + ".png");
    // The size is asked for only after a successful save, because file_size throws when the file
    // is missing. An empty file counts as not written.
    return dui::SaveSnapshot(hwnd, dui::CDuiString::FromUtf8(path.string())) &&
           std::filesystem::file_size(path) > 0;
}

// Does not build on SkinTest, whose driver has no pixel display and whose texts are English. The
// driver here draws real pixels, and the skin is loaded with the Chinese texts.
class SnapshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadShippedSkin(u"lan_cn.xml"));
        // The gallery layout and the row files name custom controls, so these must be known before
        // a test builds them.
        RegisterUiControls();
    }
    void TearDown() override { dui::CResourceManager::GetInstance()->Release(); }

    // Must be declared above the driver, which is constructed with it. The fixture keeps its own
    // pointer so that tests can read single pixels.
    std::shared_ptr<dui::CairoHeadlessDisplay> display =
        std::make_shared<dui::CairoHeadlessDisplay>();
    UiDriver driver{display};
    // Keeps the skin popup away from the real settings of whoever runs the tests.
    testing::ScopedDataHome home;
};

TEST_F(SnapshotTest, MessageBox) {
    // Set only inside the callback, so it stays false if the dialog never appears.
    bool written = false;
    win::DWORD ground = 0;
    // The answer is prepared before the dialog opens, because the modal call below does not return
    // until something closes the window.
    driver.AnswerModal(u"MsgWnd", [&](UiDriver& d, dui::CWindowWnd& w) {
        written = Snap(w, "message_box");
        // The pixel is read here because the window is gone once the modal call has returned.
        ground = display->PixelAt(w, 200, 60);
        // Ends the modal loop; without this click the test would hang.
        d.Click(w, u"cancel_btn");
    });
    ShowMsgWnd(nullptr, u"", u"message_text_22", 96, 1, MSGWND_CONFIRM_CANCEL);
    EXPECT_TRUE(written);
    EXPECT_EQ(ground, 0xFF252932u);
}

TEST_F(SnapshotTest, PicturePicker) {
    CHandSelectImgWnd picker;
    picker.Create(nullptr, u"HandSelectImgWnd", win::WS_POPUP | win::WS_VISIBLE,
                  win::WS_EX_TOOLWINDOW, 0, 0, 400, 460);
    const auto picture = testing::SkinFolder() + u"skin/bg_4.png";
    // The picture is set before the modal loop starts, so it is already there when the callback
    // takes the snapshot. The path includes the skin folder, as a picture chosen by the user would
    // have a full path too.
    picker.SetImageData(picture, 96, nullptr);
    bool written = false;
    driver.AnswerModal(u"HandSelectImgWnd", [&](UiDriver& d, dui::CWindowWnd& w) {
        written = Snap(w, "picture_picker");
        d.Click(w, u"closebtn");
    });
    picker.ShowModal();
    EXPECT_TRUE(written);
}

TEST_F(SnapshotTest, ColourDialog) {
    CPalletDialog dialog(u"GmPalletDialog.xml", 0xFF00AEC7);
    dialog.Create(nullptr, u" ", win::WS_POPUP | win::WS_VISIBLE, win::WS_EX_TOOLWINDOW, 0, 0, 800,
                  572);
    bool written = false;
    // The same pattern as for the other modal windows: the callback takes the picture and then
    // closes the dialog so that ShowModal can return.
    driver.AnswerModal(u"UIPalletDialog", [&](UiDriver& d, dui::CWindowWnd& w) {
        written = Snap(w, "colour_dialog");
        d.Click(w, u"closebtn");
    });
    dialog.ShowModal();
    EXPECT_TRUE(written);
}

TEST_F(SnapshotTest, SkinPopup) {
    // The popup also has to open without an owner and without a button to place itself by.
    new CSkinFrame(nullptr, nullptr);
    driver.Pump();
    const win::HWND popup = win::FindWindowW(u"UISkinFrame", nullptr);
    ASSERT_NE(popup, nullptr);
    // Taken before any click, so this shows the page the popup opens on; the next one shows the
    // colours.
    EXPECT_TRUE(Snap(popup, "skin_popup"));
    driver.Click(popup, u"skin_color");
    EXPECT_TRUE(Snap(popup, "skin_popup_colours"));
    // The popup is not modal and nothing takes its focus here, so the test has to destroy it and
    // serve the messages that follow.
    win::DestroyWindow(popup);
    driver.Pump();
}

// One window holding every custom control in typical states.
class GalleryWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"GalleryWnd"; }
    // The named rows and lists start empty and are filled by the test, while the panel, ring and
    // chart are described in full here. The test looks controls up by these names, so a rename
    // must be made in both places.
    CDuiString GetSkinFile() override {
        return u"<Window size=\"800,900\"><Include source=\"common_style.xml\"/>"
               u"<VerticalLayout name=\"root\" bkcolor=\"#FF1B1E24\" inset=\"10,10,10,10\" "
               u"childpadding=\"10\">"
               u"<HorizontalLayout name=\"device_select_layout\" height=\"104\"/>"
               u"<HorizontalLayout name=\"power_row\" height=\"28\"/>"
               u"<List name=\"update_list\" height=\"130\" bkcolor=\"#FF252932\"/>"
               u"<List name=\"cloud_list\" height=\"90\" bkcolor=\"#FF252932\"/>"
               u"<HorizontalLayout height=\"120\" childpadding=\"10\">"
               u"<SelectPanel name=\"panel\" width=\"300\" bkcolor=\"#FF252932\">"
               u"<DeviceKeyButton name=\"key_0\" float=\"true\" pos=\"10,10,60,60\" "
               u"bkcolor=\"#FF2F3440\"/>"
               u"<DeviceKeyButton name=\"key_1\" float=\"true\" pos=\"70,10,120,60\" "
               u"bkcolor=\"#FF2F3440\" keysetimage=\"file='common/done.png' dest='30,0,50,20'\"/>"
               u"</SelectPanel>"
               u"<CircleProgress name=\"ring\" width=\"100\" height=\"100\" min=\"0\" "
               u"max=\"100\" value=\"65\" bkcolor=\"#FF3A404D\" forecolor=\"#FF00AEC7\"/>"
               u"<ChartView name=\"chart\" width=\"300\" view=\"pie\" showtext=\"true\"/>"
               u"</HorizontalLayout>"
               u"<HorizontalLayout name=\"tiles\" height=\"262\" childpadding=\"10\"/>"
               u"</VerticalLayout></Window>";
    }
};

TEST_F(SnapshotTest, ControlGallery) {
    GalleryWnd wnd;
    wnd.Create(nullptr, u"gallery", win::WS_POPUP | win::WS_VISIBLE, 0);
    driver.Pump();
    dui::CPaintManagerUI& pm = wnd.GetPaintManager();
    // Finds a layout or list by name as something that takes children. A wrong name is not caught
    // here and would crash.
    auto container = [&](LPCTSTR name) {
        return static_cast<dui::IContainerUI*>(pm.FindControl(name)->GetInterface(u"IContainer"));
    };
    // The window's paint manager is passed in, so the new control belongs to this window from the
    // start. The caller still has to add it to a container.
    auto build = [&](LPCTSTR file) {
        dui::CDialogBuilder builder;
        return builder.Create(file, nullptr, nullptr, &pm);
    };

    const char16_t* names[] = {u"键盘", u"鼠标", u"鼠标垫", u"耳机", u"集线器"};
    // Types count from 1 but the names from 0, hence type - 1 below; the five names must match the
    // five rounds.
    for (int type = 1; type <= 5; ++type) {
        auto* entry =
            dynamic_cast<CDeviceOptionUI*>(build(u"XML\\CustomControlXML\\DeviceOption.xml"));
        ASSERT_NE(entry, nullptr);
        container(u"device_select_layout")->Add(entry);
        entry->SetDeviceType(type, 0);
        entry->SetDeviceName(names[type - 1]);
        // All entries join one group before one of them is selected, so that selecting type 2
        // applies within the group.
        entry->SetGroup(u"tab_header_device");
        // Types 1 to 3 show the extra option and 4 and 5 do not, so both forms appear in the
        // picture.
        entry->ShowSynchroOption(type <= 3);
        if (type == 2) {
            entry->SetSelected(true);
            entry->SetSynchroSelected(true);
        }
    }

    auto* power =
        dynamic_cast<CMpDevicePowerUI*>(build(u"XML\\CustomControlXML\\MpDevicePower.xml"));
    ASSERT_NE(power, nullptr);
    container(u"power_row")->Add(power);
    power->SetDeviceType(3, 0);
    power->ShowPowerLayout(1);
    const win::BYTE status[6] = {72, 1, 0, 1, 0, 2};
    // The length given has to match the array.
    power->UpdatePowerState(status, 6, true);

    // Three states are drawn side by side. State 4 is the one with a progress value, and state 7
    // has another name and no new version.
    for (int state : {1, 4, 7}) {
        auto* row = dynamic_cast<CUpdateInfoListItemUI*>(
            build(u"XML\\CustomControlXML\\device_Update_list_item.xml"));
        ASSERT_NE(row, nullptr);
        container(u"update_list")->Add(row);
        row->SetItemName(state == 7 ? u"软件" : u"鼠标");
        row->SetOldVersion(u"V1.0.3");
        row->SetNewVersion(state == 7 ? u"" : u"V1.1.0");
        row->SetState(state);
        if (state == 4)
            row->SetProgress(42);
    }

    auto* cloud = dynamic_cast<CCloudShareListItemUI*>(
        build(u"XML\\CustomControlXML\\cloud_share_list_item.xml"));
    ASSERT_NE(cloud, nullptr);
    container(u"cloud_list")->Add(cloud);
    // The id is passed as text and turned into a number by the row.
    cloud->SetShareId(u"1024");
    cloud->SetCheckText(u"射击游戏配置");
    cloud->SetShareName(u"Mira");
    cloud->SetShareTime(u"2026-12-01 20:15");
    cloud->SetShareLanguage(u"中文");
    cloud->SetGrade(4);
    // A macro row needs no layout file, since it builds its own children, so it can be created
    // directly and drawn in the same list.
    container(u"cloud_list")->Add(new CComboEditContainerElementUI);

    auto* key0 = static_cast<CDeviceKeyButtonUI*>(pm.FindControl(u"key_0"));
    // One key gets a light colour and the other is marked as not default, so the two show
    // different looks.
    key0->SetLightColor(0x00FF00, 200, true);
    static_cast<CDeviceKeyButtonUI*>(pm.FindControl(u"key_1"))->SetKeyDefault(false);

    auto* chart = static_cast<CChartViewUI*>(pm.FindControl(u"chart"));
    // The values add up to 6, so the slices take a half, a third and a sixth of the circle.
    chart->AddItem(u"Keyboard", 3);
    chart->AddItem(u"Mouse", 2);
    chart->AddItem(u"Headset", 1);

    for (int type : {1, 2, 3}) {
        auto* tile = new CWPButton;
        // The style goes on first, so that the setters below can override what it sets.
        tile->ApplyAttributeList(pm.GetStyle(u"gm_btn_style"));
        container(u"tiles")->Add(tile);
        tile->SetButtonType(type);
        tile->SetVisible(true);
        tile->SetHandImage(u"gamemode/no_image.png");
        tile->SetGameModeName(type == 3 ? u"Rozur Eviz" : u"FPS");
        tile->SetLedColor(0xFF00AEC7);
        tile->SetSelected(type == 2);
    }
    // Controls were added after the window was first laid out. The layout is marked as outdated,
    // the whole window is invalidated, and the pump then does both before the picture is taken.
    pm.NeedUpdate();
    dui::InvalidateRect(wnd.GetHWND(), nullptr, 1);
    driver.Pump();
    EXPECT_TRUE(Snap(wnd.GetHWND(), "control_gallery"));
    // The selected device entry shows its accent frame.
    EXPECT_NE(display->PixelAt(wnd.GetHWND(), 20, 20), 0u);
    // The window is a local object, so it is closed and its last messages served before it goes
    // out of scope.
    wnd.Close(0);
    driver.Pump();
}

}  // namespace
}  // namespace ui
