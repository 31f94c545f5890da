// Options and check boxes: notification order, groups, tab binding, and what does not notify.
#include <gtest/gtest.h>

#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"
#include "test_window.h"

namespace dui {
namespace {

using testing::NotifyRecorder;
using testing::TestWindow;
using testing::UiDriver;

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
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        rec = std::make_unique<NotifyRecorder>(&pm());
    }
    CPaintManagerUI& pm() { return w.GetPaintManager(); }
    COptionUI* option(const char16_t* name) {
        return static_cast<COptionUI*>(pm().FindControl(name)->GetInterface(u"Option"));
    }

    UiDriver driver;
    TestWindow w{kOptions};
    std::unique_ptr<NotifyRecorder> rec;
};

TEST_F(OptionTest, CheckclickComesFirstThenTheGroupIsClearedThenTheNewOptionNotifies) {
    int tabAtSelectChanged = -1;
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
    check->SetCheck(true, false);
    check->SetCheck(true);  // no change: no notification
    EXPECT_TRUE(rec->Events().empty());
    option(u"o2")->Selected(true);  // from code, with its notification, synchronously
    EXPECT_EQ(rec->Events({"selectchanged"}),
              (std::vector<std::string>{"selectchanged:o1", "selectchanged:o2"}));
    // Space on the focused option activates it like a click.
    rec->Clear();
    check->SetFocus();
    driver.PressKey(w.GetHWND(), win::VK_SPACE);
    EXPECT_FALSE(check->GetCheck());
}

TEST_F(OptionTest, GroupMembershipFollowsRenamingAndRemoval) {
    option(u"o2")->SetGroup(u"other");
    option(u"o2")->Selected(true);
    EXPECT_TRUE(option(u"o1")->IsSelected());  // no longer in the same group
    EXPECT_EQ(pm().GetOptionGroup(u"tabs").size(), 2u);
    auto* row = static_cast<CContainerUI*>(pm().FindControl(u"o1")->GetParent());
    row->Remove(pm().FindControl(u"o1"));
    EXPECT_EQ(pm().GetOptionGroup(u"tabs").size(), 1u);
    EXPECT_EQ(pm().FindControl(u"o1"), nullptr);
}

}  // namespace
}  // namespace dui
