// Options and check boxes: notification order, groups, tab binding, and what does not notify.
#include <gtest/gtest.h>

#include <memory>

#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/dui/render.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"
#include "test_window.h"

namespace dui {
namespace {

using testing::NotifyRecorder;
using testing::TestWindow;
using testing::UiDriver;

// Drives options and a check box in a real popup window and compares their state with the
// notifications they send. The fixture builds the window from this markup, and the tests then
// click through the driver or change controls from code. Each reads back the recorded event names,
// the selection state or the option groups. One separate test needs no window: it paints single
// controls into a recording context and inspects the draw call.
constexpr const char16_t* kOptions =
    uR"(<Window size="300,200"><VerticalLayout>
  <HorizontalLayout height="30">
    <Option name="o1" group="tabs" selected="true" bindtablayoutname="pages" bindtabindex="0"/>
    <Option name="o2" group="tabs" bindtablayoutname="pages" bindtabindex="1"/>
    <Option name="o3" group="tabs" enabled="false"/>
    <CheckBox name="check"/>
  </HorizontalLayout>
  <TabLayout name="pages"><Control name="page0"/><Control name="page1"/></TabLayout>
</VerticalLayout></Window>)";

class OptionTest : public ::testing::Test {
  protected:
    // The recorder is attached last, after the pump, so that notifications sent while the window
    // is created do not end up in its list.
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        rec = std::make_unique<NotifyRecorder>(&pm());
    }
    CPaintManagerUI& pm() { return w.GetPaintManager(); }
    // The name must exist in the markup, because the result of the lookup is used unchecked.
    COptionUI* option(const char16_t* name) {
        return static_cast<COptionUI*>(pm().FindControl(name)->GetInterface(u"Option"));
    }

    UiDriver driver;
    TestWindow w{kOptions};
    // Declared last and so destroyed first, while the paint manager it was given still exists. The
    // driver, declared first, outlives the window.
    std::unique_ptr<NotifyRecorder> rec;
};

TEST_F(OptionTest, CheckclickComesFirstThenTheGroupIsClearedThenTheNewOptionNotifies) {
    // Starts at -1 so that a handler that never ran cannot be mistaken for page 0 or 1.
    int tabAtSelectChanged = -1;
    // State is read inside the notification, since after the click only the final result could be
    // seen. The check for o2 is needed because o1 sends a selectchanged of its own when the group
    // clears it.
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && msg.pSender->GetName() == CDuiString(u"o2")) {
            tabAtSelectChanged =
                static_cast<CTabLayoutUI*>(pm().FindControl(u"pages")->GetInterface(u"TabLayout"))
                    ->GetCurSel();
            EXPECT_FALSE(option(u"o1")->IsSelected());
            EXPECT_TRUE(option(u"o2")->IsSelected());
        }
        if (msg.sType == DUI_MSGTYPE_CHECKCLICK) {
            EXPECT_FALSE(option(u"o2")->IsSelected());  // nothing changed yet
        }
    };
    ASSERT_TRUE(driver.Click(w.GetHWND(), u"o2"));
    EXPECT_EQ(rec->Events({"checkclick", "click", "selectchanged"}),
              (std::vector<std::string>{"checkclick:o2", "click:o2", "selectchanged:o1",
                                        "selectchanged:o2"}));
    EXPECT_EQ(tabAtSelectChanged, 1);  // the bound page shows before handlers run
    EXPECT_TRUE(pm().FindControl(u"page1")->IsVisible());
    EXPECT_FALSE(pm().FindControl(u"page0")->IsVisible());
}

TEST_F(OptionTest, ClickingTheSelectedGroupMemberChangesNothing) {
    // o1 starts selected, so a plain toggle would clear it and leave the group without a
    // selection. The checkclick still arrives: it reports the click, not a change.
    ASSERT_TRUE(driver.Click(w.GetHWND(), u"o1"));
    EXPECT_TRUE(option(u"o1")->IsSelected());
    EXPECT_TRUE(rec->Events({"selectchanged"}).empty());
    EXPECT_EQ(rec->Events({"checkclick"}), (std::vector<std::string>{"checkclick:o1"}));
}

TEST_F(OptionTest, DisabledOptionIgnoresTheMouse) {
    driver.Click(w.GetHWND(), u"o3");
    EXPECT_FALSE(option(u"o3")->IsSelected());
    EXPECT_TRUE(rec->Events({"checkclick", "click", "selectchanged"}).empty());
}

TEST_F(OptionTest, CheckBoxTogglesAndCodeChangesNotifyOnlyWhenAsked) {
    auto* check = static_cast<CCheckBoxUI*>(pm().FindControl(u"check")->GetInterface(u"CheckBox"));
    ASSERT_NE(check, nullptr);
    driver.Click(w.GetHWND(), u"check");
    EXPECT_TRUE(check->GetCheck());
    driver.Click(w.GetHWND(), u"check");
    EXPECT_FALSE(check->GetCheck());
    EXPECT_EQ(rec->Events({"selectchanged"}),
              (std::vector<std::string>{"selectchanged:check", "selectchanged:check"}));
    rec->Clear();
    // Two clicks have left the box off, so this call does change the state and only the false
    // argument keeps it silent. The next call is silent because the box is already on.
    check->SetCheck(true, false);
    check->SetCheck(true);  // no change: no notification
    EXPECT_TRUE(rec->Events().empty());
    option(u"o2")->Selected(true);  // from code, with its notification, synchronously
    EXPECT_EQ(rec->Events({"selectchanged"}),
              (std::vector<std::string>{"selectchanged:o1", "selectchanged:o2"}));
    // Space on the focused option activates it like a click.
    rec->Clear();
    // The box is still on from SetCheck above, so one activation by key must turn it off.
    check->SetFocus();
    driver.PressKey(w.GetHWND(), win::VK_SPACE);
    EXPECT_FALSE(check->GetCheck());
}

// Where each kind draws its text: a check box beside its box (after the text padding), an
// option centred as a tab or button, and an "align" attribute over either default.
TEST(OptionTextTest, CheckBoxTextStandsBesideItsBoxAndOptionTextIsCentred) {
    struct Case {
        const char* name;
        bool checkBox;
        const char16_t* align;  // nullptr: the default
        bool centred;
    };
    for (const Case& c :
         {Case{"check box", true, nullptr, false}, Case{"option", false, nullptr, true},
          Case{"check box asked to centre", true, u"center", true}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<COptionUI> control =
            c.checkBox ? std::make_unique<CCheckBoxUI>() : std::make_unique<COptionUI>();
        control->SetText(u"Lock Windows key");
        control->SetAttribute(u"textpadding", u"22,0,0,0");
        if (c.align != nullptr)
            control->SetAttribute(u"align", c.align);
        control->SetPos(RECT{10, 0, 210, 24}, false);
        // The recording context stands in for the device, so PaintText can be called directly on a
        // control that belongs to no window.
        RecordingRenderContext rc;
        control->PaintText(ToHdc(&rc));
        ASSERT_EQ(rc.Calls().size(), 1u);
        const auto& call = rc.Calls().front();
        // Left edge 10 plus left padding 22 gives 32. The centred cases get the same rectangle;
        // only the style bits differ.
        EXPECT_EQ(call.rc.left, 32);  // the text area starts after the box
        EXPECT_EQ((call.style & DT_CENTER) != 0, c.centred);
        EXPECT_NE(call.style & DT_VCENTER, 0u);
    }
}

TEST_F(OptionTest, GroupMembershipFollowsRenamingAndRemoval) {
    option(u"o2")->SetGroup(u"other");
    option(u"o2")->Selected(true);
    EXPECT_TRUE(option(u"o1")->IsSelected());  // no longer in the same group
    // The group began with o1, o2 and o3. With o2 moved away, o1 and the disabled o3 remain, and
    // removing o1 below leaves one.
    EXPECT_EQ(pm().GetOptionGroup(u"tabs").size(), 2u);
    auto* row = static_cast<CContainerUI*>(pm().FindControl(u"o1")->GetParent());
    row->Remove(pm().FindControl(u"o1"));
    EXPECT_EQ(pm().GetOptionGroup(u"tabs").size(), 1u);
    EXPECT_EQ(pm().FindControl(u"o1"), nullptr);
}

}  // namespace
}  // namespace dui
