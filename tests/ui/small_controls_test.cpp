// The small controls, the list rows and the factory table.
#include "ui/small_controls.h"

#include <gtest/gtest.h>

#include "platform/dui/control_factory.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/option.h"
#include "platform/dui/render.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/window_impl_base.h"
#include "skin_test_support.h"
#include "ui/control_factories.h"
#include "ui/list_items.h"

namespace ui {
namespace {

TEST(ControlFactories, EveryNameMakesItsClass) {
    // The names must be registered before the factory can make them. Other tests in this program
    // register them again, so repeating the call has to be harmless.
    RegisterUiControls();
    struct Case {
        const char16_t* name;
        const char16_t* cls;
    };
    // The left side is the name given to the factory, the right side what GetClass answers. The
    // two differ in more than the prefix for some controls, so neither can be derived from the
    // other. A null class stands for whatever the base control reports.
    const Case cases[] = {{u"CCircleProgressUI", u"CircleProgress"},
                          {u"CChartViewUI", nullptr},  // the base control's class
                          {u"CWndUI", u"Wnd"},
                          {u"CSelectPanelUI", u"SelectPanel"},
                          {u"CDeviceKeyButtonUI", u"DeviceKeyButton"},
                          {u"CCloudShareListItemUI", u"CloudShareListItemUI"},
                          {u"CUpdateInfoListItemUI", u"UpdateInfoListItemUI"},
                          {u"CDeviceOptionUI", u"DeviceOption"},
                          {u"CMpDevicePowerUI", u"MpDevicePower"},
                          {u"CComboEditContainerElementUI", u"ComboEditContainerElement"},
                          {u"CHandImgButtonUI", u"HandImgButton"},
                          {u"CHandImgSelectButtonUI", u"HandImgSelectButton"},
                          {u"CRedioMacroButtonUI", u"RedioMacroButton"}};
    for (const Case& c : cases) {
        dui::CControlUI* control = dui::CControlFactory::GetInstance()->CreateControl(c.name);
        ASSERT_NE(control, nullptr) << dui::CDuiString(c.name).ToUtf8();
        // Asks a plain control for its class instead of repeating the text here.
        const dui::CDuiString expected = c.cls != nullptr ? c.cls : dui::CControlUI().GetClass();
        EXPECT_EQ(dui::CDuiString(control->GetClass()).ToUtf8(), expected.ToUtf8());
        // The control was never added to a container, so the test has to delete it.
        delete control;
    }
}

// The expected sweep is value * 360 / (max - min), and the minimum is not taken off the value: 40
// in the range 20 to 100 gives 40 * 360 / 80 = 180 degrees. An empty range such as 50 to 50 gives
// 0 and must not divide.
TEST(CircleProgress, SweepFromStraightDown) {
    struct Case {
        int min, max, value, sweep;
    };
    for (const Case c :
         {Case{0, 100, 25, 90}, Case{20, 100, 40, 180}, Case{0, 100, 0, 0}, Case{50, 50, 10, 0}}) {
        CCircleProgressUI ring;
        ring.SetMaxValue(c.max);
        ring.SetMinValue(c.min);
        ring.SetValue(c.value);
        ring.SetPos(dui::RECT{0, 0, 60, 60}, false);
        dui::RecordingRenderContext rc;
        ring.PaintForeColor(dui::ToHdc(&rc));
        // There are two drawing calls even when the sweep is 0. The second is the inner disc,
        // which has to come last to cover the middle.
        ASSERT_EQ(rc.Calls().size(), 2u);
        EXPECT_EQ(ring.GetSweepDegrees(), c.sweep) << c.value;
        // The inner white disc leaves a ring of 10 pixels.
        EXPECT_EQ(rc.Calls()[1].rc, (dui::RECT{10, 10, 50, 50}));
        EXPECT_EQ(rc.Calls()[1].argb, 0xFFFFFFFFu);
    }
}

TEST(ChartView, AttributesAndEmptyData) {
    CChartViewUI chart;
    chart.SetAttribute(u"view", u"Pie");
    EXPECT_EQ(chart.GetView(), 0);
    // The attribute value is matched in exactly this spelling, so layouts have to use it too.
    chart.SetAttribute(u"view", u"histpgram");
    EXPECT_EQ(chart.GetView(), 1);
    chart.SetPos(dui::RECT{0, 0, 300, 200}, false);
    dui::RecordingRenderContext rc;
    chart.SetAttribute(u"view", u"pie");
    chart.AddItem(u"a", 0);
    chart.AddItem(u"b", 0);
    chart.PaintPie(dui::ToHdc(&rc));  // all values zero: nothing to divide
    EXPECT_TRUE(rc.Calls().empty());
    chart.AddItem(u"c", 3);
    chart.PaintPie(dui::ToHdc(&rc));
    int pies = 0;
    for (const auto& call : rc.Calls())
        pies += call.op == dui::RecordingRenderContext::Op::FillPie ? 1 : 0;
    // All three items are drawn, including the two whose value is zero.
    EXPECT_EQ(pies, 3);
    // Colours repeat from index 18 on, so a chart may hold more items than there are colours.
    EXPECT_EQ(CChartViewUI::PieColor(18), CChartViewUI::PieColor(0));
}

class RowWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"RowWnd"; }
    CDuiString GetSkinFile() override {
        return u"<Window size=\"700,300\"><VerticalLayout name=\"root\">"
               u"<RedioMacroButton name=\"record\" height=\"30\" redioimage=\"macro/record.png\"/>"
               u"<List name=\"rows\" multiselect=\"true\"/></VerticalLayout></Window>";
    }
};

class RowTest : public testing::SkinTest {
  protected:
    // The controls are registered before the window is created, because its layout names
    // RedioMacroButton and the builder needs the factory for it.
    void SetUp() override {
        SkinTest::SetUp();
        RegisterUiControls();
        wnd.Create(nullptr, u"rows", win::WS_POPUP | win::WS_VISIBLE, 0);
        driver.Pump();
    }
    // The window is closed and its messages served before the base class releases the skin
    // resources.
    void TearDown() override {
        wnd.Close(0);
        driver.Pump();
        SkinTest::TearDown();
    }
    // Goes through the named interface, so rows can be added without knowing the list's class. The
    // lookup is not checked for null: the layout must keep a control named "rows".
    dui::IContainerUI* List() {
        return static_cast<dui::IContainerUI*>(
            wnd.GetPaintManager().FindControl(u"rows")->GetInterface(u"IContainer"));
    }
    RowWnd wnd;
};

TEST_F(RowTest, RecordButtonBreathesAndAPendingStepRunsOnceAfterStop) {
    auto* button = static_cast<CRedioMacroButtonUI*>(wnd.GetPaintManager().FindControl(u"record"));
    // The first step is due 200 ms after the start. Stopping at 120 ms does not cancel it, so it
    // still runs 80 ms later and brings the fade to 235. Nothing follows in the next 500 ms.
    button->SetBreathing(true);
    driver.AdvanceClock(120);
    button->SetBreathing(false);
    driver.AdvanceClock(80);
    EXPECT_EQ(button->GetFade(), 235);
    EXPECT_EQ(button->GetNormalImage(), u"res='macro/record.png' fade='235'");
    driver.AdvanceClock(500);
    EXPECT_EQ(button->GetFade(), 235);

    button->SetBreathing(true);
    // A new start waits 200 ms again and gives 235, not a step below the earlier value. After that
    // each 50 ms takes off 20 until the floor: 95 goes to 80 and not 75, then the fade climbs by
    // 20.
    driver.AdvanceClock(200);
    std::vector<int> fades{button->GetFade()};
    for (int i = 0; i < 10; ++i) {
        driver.AdvanceClock(50);
        fades.push_back(button->GetFade());
    }
    EXPECT_EQ(fades, (std::vector<int>{235, 215, 195, 175, 155, 135, 115, 95, 80, 100, 120}));
    button->SetBreathing(false);
    // Lets the step that is still pending run while the button exists.
    driver.AdvanceClock(100);
}

TEST_F(RowTest, CloudRowGradeAndMissingChildren) {
    dui::CDialogBuilder builder;
    // The cast checks that the root element of the file really produced this row class.
    auto* row = dynamic_cast<CCloudShareListItemUI*>(
        builder.Create(u"XML\\CustomControlXML\\cloud_share_list_item.xml", nullptr, nullptr,
                       &wnd.GetPaintManager()));
    ASSERT_NE(row, nullptr);
    List()->Add(row);
    // Listens before the grade is set, so a notification caused by the code and not by the user
    // would show up.
    dui::testing::NotifyRecorder rec(&wnd.GetPaintManager());
    row->SetGrade(3);
    auto star = [&](int i) {
        return static_cast<dui::COptionUI*>(
                   row->FindSubControl(dui::FormatString(u"grade_option_%d", i)))
            ->IsSelected();
    };
    // Stars fill up from the left: grade 3 selects 1 to 3 and leaves 4 and 5 off.
    EXPECT_TRUE(star(1) && star(2) && star(3));
    EXPECT_FALSE(star(4) || star(5));
    EXPECT_TRUE(rec.Events({"selectchanged"}).empty());
    auto* slider = static_cast<dui::CSliderUI*>(row->FindSubControl(u"grade_slider"));
    EXPECT_EQ(slider->GetValue(), 3);
    // Grades are held between 1 and 5, so 9 becomes 5 and, below, 0 becomes 1. Stars and slider
    // follow the held value.
    row->SetGrade(9);
    EXPECT_EQ(row->GetGrade(), 5);
    EXPECT_TRUE(star(5));
    EXPECT_EQ(slider->GetValue(), 5);
    row->SetGrade(0);
    EXPECT_EQ(row->GetGrade(), 1);

    row->SetShareId(u"abc");
    // Text that is not a number gives 0, which differs from the -1 of a row without an id.
    EXPECT_EQ(row->GetShareId(), 0);
    row->SetShareId(u"42");
    EXPECT_EQ(row->GetShareId(), 42);

    // A row made without its layout file has no child controls. The getters must then answer their
    // fallback values.
    auto* bare = new CCloudShareListItemUI;
    List()->Add(bare);
    EXPECT_EQ(bare->GetShareId(), -1);
    EXPECT_EQ(bare->GetCheckText(), u"NULL");
    EXPECT_EQ(bare->GetShareTime(), u"NULL");
    EXPECT_FALSE(bare->IsChecked());
}

TEST_F(RowTest, MacroRowBuildsItsChildrenAndEnterActivatesThenReturns) {
    auto* first = new CComboEditContainerElementUI;
    auto* second = new CComboEditContainerElementUI;
    List()->Add(first);
    List()->Add(second);
    driver.Pump();
    ASSERT_NE(first->FindSubControl(u"delay_edit"), nullptr);
    ASSERT_NE(second->FindSubControl(u"delay_edit"), nullptr);
    // Both rows use the same child names, so a lookup has to start from the row to find the right
    // editor.
    EXPECT_NE(first->FindSubControl(u"delay_edit"), second->FindSubControl(u"delay_edit"));

    dui::testing::NotifyRecorder rec(&wnd.GetPaintManager());
    dui::TEventUI key;
    key.Type = dui::UIEVENT_KEYDOWN;
    key.chKey = win::VK_RETURN;
    key.pSender = first;
    first->DoEvent(key);
    // One Enter key sends both notifications, and the activation comes first.
    EXPECT_EQ(rec.Events({"itemactivate", "return"}),
              (std::vector<std::string>{"itemactivate:", "return:"}));

    // Ctrl-clicks toggle the row in a multiple selection.
    dui::TEventUI down;
    down.Type = dui::UIEVENT_BUTTONDOWN;
    down.wKeyState = win::MK_CONTROL;
    down.ptMouse = dui::testing::UiDriver::CenterOf(second);
    // The event goes straight to the row. The button press alone toggles it; no release is needed.
    second->DoEvent(down);
    EXPECT_TRUE(second->IsSelected());
    second->DoEvent(down);
    EXPECT_FALSE(second->IsSelected());
}

}  // namespace
}  // namespace ui
