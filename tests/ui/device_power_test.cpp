// The battery display: level smoothing, bar colour, charge and phone pictures.
#include "ui/device_power.h"

#include <gtest/gtest.h>

#include "platform/dui/controls/progress.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/window_impl_base.h"
#include "skin_test_support.h"
#include "ui/control_factories.h"

namespace ui {
namespace {

// Feeds raw status bytes to the battery control, built from its own XML layout, and reads the
// outcome back from its sub-controls. The window is only a bare host of 300 by 60 with a root to
// build into. The fixture makes window and control anew for each test, because the control
// remembers the shown level and the run of far readings from one status to the next. Tests of the
// level go through Read, which sets just the level byte; the others build the status themselves to
// set charge, link or phone type.
class PowerWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"PowerWnd"; }
    dui::CDuiString GetSkinFile() override {
        return u"<Window size=\"300,60\"><VerticalLayout name=\"root\"/></Window>";
    }
};

class DevicePowerTest : public testing::SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        // The factories are registered before the builder runs, so that it can make the project's
        // own control classes from their element names.
        RegisterUiControls();
        wnd.Create(nullptr, u"power", win::WS_POPUP | win::WS_VISIBLE, 0);
        driver.Pump();
        dui::CDialogBuilder builder;
        auto* root = static_cast<dui::CContainerUI*>(wnd.GetPaintManager().GetRoot());
        // The cast gives null both when the layout cannot be built and when its top element is
        // another class, so the assertion below covers both.
        power = dynamic_cast<CMpDevicePowerUI*>(
            builder.Create(u"XML\\CustomControlXML\\MpDevicePower.xml", nullptr, nullptr,
                           &wnd.GetPaintManager(), root));
        ASSERT_NE(power, nullptr);
    }
    void TearDown() override {
        wnd.Close(0);
        driver.Pump();
        SkinTest::TearDown();
    }
    // Feeds one reading and answers the percentage text shown.
    std::u16string Read(int level, bool first = false) {
        // Byte 0 is the level; the zeros stand for charge state 0 (byte 1), no link (byte 3) and
        // phone type 0 (byte 5).
        const win::BYTE status[6] = {static_cast<win::BYTE>(level), 0, 0, 0, 0, 0};
        power->UpdatePowerState(status, 6, first);
        return Child(u"device_power_value")->GetText().str();
    }
    dui::CControlUI* Child(LPCTSTR name) { return power->FindSubControl(name); }
    dui::CProgressUI* Bar() {
        return static_cast<dui::CProgressUI*>(Child(u"device_Power_progress"));
    }

    PowerWnd wnd;
    CMpDevicePowerUI* power = nullptr;
};

TEST_F(DevicePowerTest, FarReadingIsShownAtItsSixthTimeInARow) {
    Read(80, true);
    // These lie 18 to 21 below the shown 80. They need not be equal to be counted together; each
    // one is held back while 80% stays on show.
    for (int level : {60, 61, 59, 60, 62})
        EXPECT_EQ(Read(level), u"80%");
    EXPECT_EQ(Read(60), u"60%");
    // The bar holds the missing part of the charge, not the level: 100 - 60 = 40.
    EXPECT_EQ(Bar()->GetValue(), 40);
    // The counter starts again: the next far reading is held back.
    EXPECT_EQ(Read(90), u"60%");
}

TEST_F(DevicePowerTest, NearReadingResetsTheCount) {
    Read(80, true);
    Read(60);
    Read(60);
    // 78 is only 2 away from the shown 80 and is taken at once, while 60 is then 18 away from 78
    // and is held back again.
    EXPECT_EQ(Read(78), u"78%");
    EXPECT_EQ(Read(60), u"78%");
}

TEST_F(DevicePowerTest, FirstReadingIsShownAtOnce) {
    // Without a first reading a fresh display holds 0 (on a red bar) until the sixth far one.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Read(70), u"0%");
    // The colour follows the shown level, not the latest reading: five readings of 70 have come in
    // and the bar is still red for 0.
    EXPECT_EQ(Bar()->GetBkColor(), 0xFFFF0000u);
    EXPECT_EQ(Read(70), u"70%");
    // The first flag skips the counting: 40 is 30 away from the shown 70 and still appears at
    // once.
    EXPECT_EQ(Read(40, true), u"40%");
}

TEST_F(DevicePowerTest, BarColourAndCharge) {
    struct Case {
        int level;
        int charge;
        win::DWORD colour;
        const char16_t* image;
    };
    // The order matters: the rows run on one control, and the last expects the picture the third
    // left behind. 29 and 30 sit on either side of the point where the bar stops being red.
    const Case cases[] = {{29, 0, 0xFFFF0000, u"file='power/powered.png'"},
                          {30, 1, 0xFFFFFFFF, u"file='power/powering.png'"},
                          {100, 2, 0xFFFFFFFF, u"file='power/power.png'"},
                          // An unknown charge state leaves the picture as it was.
                          {50, 3, 0xFFFFFFFF, u"file='power/power.png'"}};
    for (const Case& c : cases) {
        const win::BYTE status[2] = {static_cast<win::BYTE>(c.level),
                                     static_cast<win::BYTE>(c.charge)};
        power->UpdatePowerState(status, 2, true);
        EXPECT_EQ(Bar()->GetBkColor(), c.colour) << c.level;
        EXPECT_EQ(Bar()->GetValue(), 100 - c.level);
        EXPECT_EQ(Child(u"device_power_status")->GetBkImage(), c.image) << c.charge;
    }
}

TEST_F(DevicePowerTest, PhoneTypeOfAMousePadAndLogoOfAMouse) {
    power->SetDeviceType(3, 0);
    struct Case {
        int phone;
        const char16_t* key;
    };
    for (const Case c : {Case{1, u"Phone_type_iphone"}, Case{2, u"Phone_type_samsung"},
                         Case{3, u"Phone_type_other"}, Case{9, u"Phone_type_no_device"}}) {
        // The phone type is byte 5, the last of the six. 9 stands for a value without a picture of
        // its own and gives the no-device one.
        const win::BYTE status[6] = {50, 0, 0, 0, 0, static_cast<win::BYTE>(c.phone)};
        power->UpdatePowerState(status, 6, true);
        EXPECT_EQ(Child(u"device_phone_type")->GetBkImage(),
                  dui::CDuiString(u"file='power/") + c.key + u".png'");
        EXPECT_EQ(Child(u"device_phone_type")->GetToolTip(),
                  dui::CResourceManager::GetInstance()->GetText(c.key));
    }
    // A short status reads the phone type as 0.
    const win::BYTE shortStatus[1] = {50};
    power->UpdatePowerState(shortStatus, 1, true);
    EXPECT_EQ(Child(u"device_phone_type")->GetBkImage(), u"file='power/Phone_type_no_device.png'");

    power->SetDeviceType(2, 0);
    power->ShowPowerLayout(1);
    // Four bytes are just enough to reach byte 3, which decides on the logo for device type 2: 1
    // shows it, 0 hides it.
    const win::BYTE linked[4] = {50, 0, 0, 1};
    power->UpdatePowerState(linked, 4, true);
    EXPECT_TRUE(Child(u"device_wuxian_logo")->IsVisible());
    const win::BYTE cable[4] = {50, 0, 0, 0};
    power->UpdatePowerState(cable, 4, true);
    EXPECT_FALSE(Child(u"device_wuxian_logo")->IsVisible());
}

TEST_F(DevicePowerTest, ShowPowerLayout) {
    // Both directions are tried in turn, so the result does not hang on whether the layout starts
    // out visible.
    power->ShowPowerLayout(1);
    EXPECT_TRUE(Child(u"device_power_Layout")->IsVisible());
    power->ShowPowerLayout(0);
    EXPECT_FALSE(Child(u"device_power_Layout")->IsVisible());
}

}  // namespace
}  // namespace ui
