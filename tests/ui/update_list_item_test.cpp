// The update row: the state table, progress text, version and the no-op of an unchanged state.
#include "ui/update_list_item.h"

#include <gtest/gtest.h>

#include "platform/dui/dialog_builder.h"
#include "platform/dui/option.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/window_impl_base.h"
#include "skin_test_support.h"
#include "ui/control_factories.h"

namespace ui {
namespace {

// Drives one row of the update list inside a real window and reads the outcome back from the row's
// named child controls. The fixture registers the controls, opens a window whose markup holds one
// list, builds a row from the skin's XML and adds it to that list. The tests then call the row's
// setters in a chosen order, because a state that is already set is ignored and what an earlier
// state left behind matters to the next check.
class UpdateWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"UpdateWnd"; }
    CDuiString GetSkinFile() override {
        return u"<Window size=\"700,200\"><List name=\"device_update_list_info\"/></Window>";
    }
};

class UpdateListItemTest : public testing::SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        RegisterUiControls();
        wnd.Create(nullptr, u"update", win::WS_POPUP | win::WS_VISIBLE, 0);
        driver.Pump();
        row = AddRow();
        // A fatal failure in SetUp makes googletest skip the test body but still run TearDown, so
        // no test works with a null row.
        ASSERT_NE(row, nullptr);
    }
    void TearDown() override {
        wnd.Close(0);
        driver.Pump();
        SkinTest::TearDown();
    }
    CUpdateInfoListItemUI* AddRow() {
        dui::CDialogBuilder builder;
        // The result is null both when the markup cannot be built and when its root is another
        // type. AddRow passes that null on, and SetUp asserts on it.
        auto* added = dynamic_cast<CUpdateInfoListItemUI*>(
            builder.Create(u"XML\\CustomControlXML\\device_Update_list_item.xml", nullptr, nullptr,
                           &wnd.GetPaintManager()));
        auto* list = static_cast<dui::IContainerUI*>(wnd.GetPaintManager()
                                                         .FindControl(u"device_update_list_info")
                                                         ->GetInterface(u"IContainer"));
        if (added != nullptr)
            list->Add(added);
        return added;
    }
    // Searches under r alone, so a second row with the same child names does not get mixed up with
    // it.
    dui::CControlUI* Sub(CUpdateInfoListItemUI* r, LPCTSTR name) {
        return wnd.GetPaintManager().FindSubControlByName(r, name);
    }
    dui::CCheckBoxUI* Check(CUpdateInfoListItemUI* r) {
        return static_cast<dui::CCheckBoxUI*>(Sub(r, u"check_name_select"));
    }

    UpdateWnd wnd;
    CUpdateInfoListItemUI* row = nullptr;
};

struct StateCase {
    int state;
    const char16_t* key;
    bool progress;
    bool ok;
    bool enabled;
    win::DWORD text;
    win::DWORD disabled;
};

TEST_F(UpdateListItemTest, EachStateAppliesItsRow) {
    // All cases run in turn on the same row, so each one also proves that the last one was
    // cleared: 4 shows the progress parts, 5 must hide them and show the ok mark, 6 must swap them
    // back. Neighbouring cases need different states, or SetState would do nothing.
    const StateCase cases[] = {
        {1, u"NeedUpdateText", false, false, true, 0xFF00AEC7, 0xFF0078C8},
        {0, u"LessUpdateText", false, false, false, 0xFFFFFFFF, 0xFF666666},
        {2, u"NeedUpdateText", false, false, true, 0xFF00AEC7, 0xFF0078C8},
        {3, u"DownloadWaitText", false, false, false, 0xFF00AEC7, 0xFF0078C8},
        {4, u"DownloadIngText", true, false, false, 0xFF00AEC7, 0xFF0078C8},
        {5, u"DownloadOkText", false, true, false, 0xFF00AEC7, 0xFF0078C8},
        {6, u"UpdateIngText", true, false, false, 0xFF00AEC7, 0xFF0078C8},
        {7, u"UpdateOkText", false, false, false, 0xFFFFFFFF, 0xFF666666},
        {8, u"UpdateFailText", false, false, true, 0xFF00AEC7, 0xFF0078C8},
        {9, u"CheckFailText", false, false, false, 0xFFFFFFFF, 0xFF666666},
    };
    for (const StateCase& c : cases) {
        row->SetState(c.state);
        EXPECT_EQ(row->GetState(), c.state);
        EXPECT_EQ(Sub(row, u"update_status_text")->GetText(),
                  dui::CResourceManager::GetInstance()->GetText(c.key))
            << c.state;
        EXPECT_EQ(Sub(row, u"update_status_ing")->IsVisible(), c.progress) << c.state;
        EXPECT_EQ(Sub(row, u"update_progress_value")->IsVisible(), c.progress) << c.state;
        EXPECT_EQ(Sub(row, u"update_status_ok")->IsVisible(), c.ok) << c.state;
        EXPECT_EQ(Check(row)->IsEnabled(), c.enabled) << c.state;
        EXPECT_EQ(Check(row)->GetTextColor(), c.text) << c.state;
        // Ticking the box must not recolour its text, so the selected colour is checked against
        // the normal one.
        EXPECT_EQ(Check(row)->GetSelectedTextColor(), c.text) << c.state;
        EXPECT_EQ(Check(row)->GetDisabledTextColor(), c.disabled) << c.state;
    }
}

// State 1 enables the tick box, so switching it off by hand leaves a trace: had the second
// SetState(1) been applied, the box would be enabled again. State 10 lies past the table's 0 to 9
// and is stored without touching the box.
TEST_F(UpdateListItemTest, SameStateChangesNothingAndUnknownStateOnlyStores) {
    row->SetState(1);
    row->EnableCheck(false);
    row->SetState(1);
    EXPECT_FALSE(Check(row)->IsEnabled());
    row->SetState(10);
    EXPECT_EQ(row->GetState(), 10);
    EXPECT_FALSE(Check(row)->IsEnabled());
}

TEST_F(UpdateListItemTest, ProgressAndVersions) {
    // The 100 left over from state 6 must be gone when state 4 begins, hence the expected 0%.
    row->SetState(6);
    row->SetProgress(100);
    row->SetState(4);
    EXPECT_EQ(Sub(row, u"update_progress_value")->GetText(), u"0%");
    row->SetProgress(57);
    EXPECT_EQ(Sub(row, u"update_progress_value")->GetText(), u"57%");
    EXPECT_EQ(row->GetProgress(), 57);

    // An empty version hides its label and the next non-empty one has to bring it back.
    row->SetNewVersion(u"");
    EXPECT_FALSE(Sub(row, u"updateRev")->IsVisible());
    row->SetNewVersion(u"V1.2.3");
    EXPECT_TRUE(Sub(row, u"updateRev")->IsVisible());
    EXPECT_EQ(row->GetNewVersion(), u"V1.2.3");
    row->SetOldVersion(u"V1.0.0");
    EXPECT_EQ(Sub(row, u"OldRev")->GetText(), u"V1.0.0");
    row->SetItemName(u"Mouse");
    EXPECT_EQ(Check(row)->GetText(), u"Mouse");
}

TEST_F(UpdateListItemTest, CheckNotifiesAndRowWithoutProgressValueStillChangesState) {
    // Recording starts before the first change, so the single expected event also shows that
    // SetState(1) sends no selectchanged of its own.
    dui::testing::NotifyRecorder rec(&wnd.GetPaintManager());
    row->SetState(1);
    row->SetChecked(true);
    EXPECT_TRUE(row->IsChecked());
    EXPECT_EQ(rec.Events({"selectchanged"}),
              (std::vector<std::string>{"selectchanged:check_name_select"}));

    // Made without the XML, this row has none of the named children. Setting a state must still
    // store it, and IsChecked must answer false without a tick box.
    auto* bare = new CUpdateInfoListItemUI;
    static_cast<dui::IContainerUI*>(
        wnd.GetPaintManager().FindControl(u"device_update_list_info")->GetInterface(u"IContainer"))
        ->Add(bare);
    bare->SetState(4);
    EXPECT_EQ(bare->GetState(), 4);
    EXPECT_FALSE(bare->IsChecked());
}

}  // namespace
}  // namespace ui
