// The calibration window over a recording main window: its profile rows, the three states of a
// calibration, what it asks the main window for and what it saves.
#include "editor/mouse_correct_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "device/window_messages.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "profile/json_file.h"
#include "ui/control_factories.h"
#include "ui/skin_test_support.h"

namespace editor {
namespace {

using CorrectWndActions = std::function<void(dui::testing::UiDriver&, CVelmoMoueseCorrectWnd&)>;

// Stands for the main window: records what the calibration window asks of it.
class RecordingMainWnd : public dui::CWindowWnd {
  public:
    // One request as it arrived. For an apply, wParam carries the profile's CorrectMinSq and
    // lParam its CorrectPixThresh, so choosing Glass gives 50 and 60.
    struct Message {
        win::UINT msg;
        win::WPARAM wParam;
        win::LPARAM lParam;
    };
    std::vector<Message> messages;

    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"RecordingMain"; }
    win::LRESULT HandleMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam) override {
        // Only the two calibration requests are kept, so an empty list means that nothing was
        // asked for, whatever other window messages came in. Each message still goes on to the
        // base class.
        if (uMsg == device::UM_MOUSE_CORRECT_START || uMsg == device::UM_MOUSE_CORRECT_APPLY)
            messages.push_back({uMsg, wParam, lParam});
        return dui::CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    // Starts and applies share one list, so a test that cares about one kind counts it here
    // instead of using the list's size.
    [[nodiscard]] int Count(win::UINT msg) const {
        int n = 0;
        for (const Message& m : messages)
            n += m.msg == msg ? 1 : 0;
        return n;
    }
};

// Builds one entry of the CorrectInfo array in the form the window reads from the file and writes
// back.
Json::Value Profile(const char* name, int minSq, int pixThresh, bool chosen) {
    Json::Value p;
    p["CorrectName"] = name;
    p["CorrectMinSq"] = minSq;
    p["CorrectPixThresh"] = pixThresh;
    p["CorrectSelect"] = chosen;
    return p;
}

// Each test starts from a file with three profiles, drives the window through Run and then checks
// two outcomes: the requests recorded by main and the profiles that Saved reads back from the
// file.
class MouseCorrectWndTest : public ui::testing::SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        main.Create(nullptr, u"main", 0, 0, 0, 0, 10, 10);
        path = dui::CDuiString::FromUtf8((home.UserFolder().parent_path() / "gm.json").string());
        // The six numbers all differ, so a value found later in a message or in the file points to
        // exactly one profile and member. Pad, row 1, starts as the chosen one.
        doc["Device"][1]["CorrectInfo"].append(Profile("Desk", 10, 20, false));
        doc["Device"][1]["CorrectInfo"].append(Profile("Pad", 30, 40, true));
        doc["Device"][1]["CorrectInfo"].append(Profile("Glass", 50, 60, false));
        doc["Device"][1]["DPI"] = 800;  // another member the save keeps
        Write();
    }
    void TearDown() override {
        main.Close();
        driver.Pump();
        SkinTest::TearDown();
    }
    void Write() const { ASSERT_EQ(file.WriteJson(path.view(), doc), 0); }
    // Reads the file again on each call instead of looking at doc, which keeps the starting values
    // and would not show what the window wrote.
    [[nodiscard]] Json::Value Saved() const {
        return file.ReadJson(path.view())["Device"][1]["CorrectInfo"];
    }

    // Opens the window over the current file, runs the actions inside its modal loop and returns
    // once it has closed. The actions must therefore close the window themselves as their last
    // step. A test may call this more than once, as each call makes a new window.
    void Run(const CorrectWndActions& actions, int dpi = 96) {
        CVelmoMoueseCorrectWnd wnd;
        ASSERT_NE(wnd.Create(main.GetHWND(), u"CorrectWnd", 0x90000000, 0x80, 0, 0, 800, 572),
                  nullptr);
        // The main window and the target are both set before ShowModal, so the rows are already
        // filled when the actions start.
        wnd.SetMainWindow(main.GetHWND());
        wnd.SetCorrectTarget(file.ReadJson(path.view()), path, dpi);
        // ShowModal does not return until the window closes, so the actions have to be registered
        // ahead of it.
        driver.AnswerModal(u"VelmoMoueseCorrectWnd",
                           [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
                               actions(d, dynamic_cast<CVelmoMoueseCorrectWnd&>(w));
                           });
        wnd.ShowModal();
    }
    // The option that marks a row as chosen is the row's first child. The result is null if the
    // list is not found, or if the row or its child has another type.
    static dui::COptionUI* Check(dui::testing::UiDriver& d, CVelmoMoueseCorrectWnd& w, int row) {
        auto* list = dynamic_cast<dui::CListUI*>(d.FindControl(w.GetHWND(), u"correct_name_list"));
        auto* item =
            list != nullptr ? dynamic_cast<dui::CContainerUI*>(list->GetItemAt(row)) : nullptr;
        return item != nullptr ? dynamic_cast<dui::COptionUI*>(item->GetItemAt(0)) : nullptr;
    }
    // A missing list gives -1, which keeps it apart from a list with no rows.
    static int Rows(dui::testing::UiDriver& d, CVelmoMoueseCorrectWnd& w) {
        auto* list = dynamic_cast<dui::CListUI*>(d.FindControl(w.GetHWND(), u"correct_name_list"));
        return list != nullptr ? list->GetCount() : -1;
    }
    // The page number is what the tests compare with kCorrectReady, kCorrectRunning and
    // kCorrectResult.
    static int StatusPage(dui::testing::UiDriver& d, CVelmoMoueseCorrectWnd& w) {
        return dynamic_cast<dui::CTabLayoutUI*>(d.FindControl(w.GetHWND(), u"correct_status"))
            ->GetCurSel();
    }
    // The button of row `row` (its second child).
    static void Recalibrate(dui::testing::UiDriver& d, CVelmoMoueseCorrectWnd& w, int row) {
        auto* list = dynamic_cast<dui::CListUI*>(d.FindControl(w.GetHWND(), u"correct_name_list"));
        auto* item = dynamic_cast<dui::CContainerUI*>(list->GetItemAt(row));
        // Click finds its control by name, so the button is first reached by its position in the
        // row and then clicked through its own name.
        d.Click(w.GetHWND(), item->GetItemAt(1)->GetName());
    }
    // Plays the part of the sender of a calibration outcome. For a result, a becomes the profile's
    // CorrectMinSq and b its CorrectPixThresh. Pumping afterwards lets the window finish its
    // reaction before the test looks at it.
    static void Answer(dui::testing::UiDriver& d, CVelmoMoueseCorrectWnd& w, win::UINT msg, int a,
                       int b) {
        win::SendMessage(w.GetHWND(), msg, static_cast<win::WPARAM>(a),
                         static_cast<win::LPARAM>(b));
        d.Pump();
    }

    ui::testing::ScopedDataHome home;
    profile::CJsonFile file;
    Json::Value doc;
    dui::CDuiString path;
    RecordingMainWnd main;
};

// Row 1 is checked from the file's CorrectSelect while the list is being filled. That must not
// count as a choice by the user, or opening the window would already send an apply.
TEST_F(MouseCorrectWndTest, FillingTheListAppliesNothing) {
    Run([&](auto& d, CVelmoMoueseCorrectWnd& w) {
        EXPECT_EQ(Rows(d, w), 3);
        EXPECT_TRUE(Check(d, w, 1)->IsSelected());
        EXPECT_FALSE(d.FindControl(w.GetHWND(), u"correct_status")->IsVisible());
        w.Close(0);
    });
    EXPECT_TRUE(main.messages.empty());
}

TEST_F(MouseCorrectWndTest, ChoosingAndDeletingApplyTheChosenValues) {
    Run([&](auto& d, CVelmoMoueseCorrectWnd& w) {
        Check(d, w, 2)->Selected(true, true);
        d.Pump();
        // Exactly one message: Glass is applied, and Pad losing its mark sends nothing of its own.
        ASSERT_EQ(main.messages.size(), 1u);
        EXPECT_EQ(main.messages[0].wParam, 50u);
        EXPECT_EQ(main.messages[0].lParam, 60);
        // Deleting the chosen row chooses the first one left and applies it.
        d.Click(w.GetHWND(), u"sub_correct_name");
        EXPECT_EQ(Rows(d, w), 2);
        ASSERT_EQ(main.messages.size(), 2u);
        // With Glass deleted, Desk is the first row left, and 10 is its CorrectMinSq. Pad is not
        // chosen again although the file had it marked at the start.
        EXPECT_EQ(main.messages[1].wParam, 10u);
        d.Click(w.GetHWND(), u"closebtn");
    });
    const Json::Value saved = Saved();
    ASSERT_EQ(saved.size(), 2u);
    // The flag follows the choice made by the deletion: Desk has it now, and Pad, which had it in
    // the starting file, does not.
    EXPECT_TRUE(saved[0]["CorrectSelect"].asBool());
    EXPECT_FALSE(saved[1]["CorrectSelect"].asBool());
    EXPECT_EQ(file.ReadJson(path.view())["Device"][1]["DPI"].asInt(), 800);
}

// Recalibrating profile 2: the result goes into profile 2 only, which becomes the chosen one.
TEST_F(MouseCorrectWndTest, ARecalibrationChangesItsOwnProfileOnly) {
    Run([&](auto& d, CVelmoMoueseCorrectWnd& w) {
        Recalibrate(d, w, 2);
        EXPECT_EQ(main.Count(device::UM_MOUSE_CORRECT_START), 1);
        EXPECT_EQ(StatusPage(d, w), kCorrectRunning);
        // The list is locked during a calibration, so the row being calibrated cannot be changed
        // or deleted before its result arrives.
        EXPECT_FALSE(d.FindControl(w.GetHWND(), u"correct_name_list")->IsEnabled());
        Answer(d, w, device::UM_MOUSE_CORRECT_RESULT, 77, 88);
        EXPECT_EQ(StatusPage(d, w), kCorrectRunning) << "the result shows after 100 ms";
        // Moves the driver's clock by the window's timer period, so the test does not wait in real
        // time.
        d.AdvanceClock(kCorrectTimerMs);
        EXPECT_EQ(StatusPage(d, w), kCorrectResult);
        d.Click(w.GetHWND(), u"save_correct_name_btn");
        EXPECT_TRUE(d.FindControl(w.GetHWND(), u"correct_name_list")->IsEnabled());
        w.Close(0);
    });
    const Json::Value saved = Saved();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0]["CorrectMinSq"].asInt(), 10);
    EXPECT_EQ(saved[1]["CorrectMinSq"].asInt(), 30);
    // Only one profile is chosen at a time, so Pad gives up its mark when Glass takes it.
    EXPECT_FALSE(saved[1]["CorrectSelect"].asBool());
    EXPECT_EQ(saved[2]["CorrectMinSq"].asInt(), 77);
    EXPECT_EQ(saved[2]["CorrectPixThresh"].asInt(), 88);
    EXPECT_TRUE(saved[2]["CorrectSelect"].asBool());
}

TEST_F(MouseCorrectWndTest, ANewProfileNeedsAFreeName) {
    // Registered up front for the message box that the refused duplicate opens near the end of the
    // test.
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    Run([&](auto& d, CVelmoMoueseCorrectWnd& w) {
        d.Click(w.GetHWND(), u"add_correct_name");
        dui::CControlUI* status = d.FindControl(w.GetHWND(), u"correct_status");
        dui::CControlUI* hint = d.FindControl(w.GetHWND(), u"message_tishi");
        EXPECT_FALSE(status->IsEnabled()) << "no name yet";
        // Differs from the existing Glass only in its first letter's case, so the name check has
        // to ignore case.
        d.TypeText(w.GetHWND(), u"correct_name_edit", u"glass");
        EXPECT_FALSE(status->IsEnabled());
        EXPECT_EQ(hint->GetText(), dui::CDuiString(u"This name is already taken."));
        // Empties the edit so that the next name typed is just Mat and not a continuation of the
        // refused one.
        d.FindControl(w.GetHWND(), u"correct_name_edit")->SetText(u"");
        d.TypeText(w.GetHWND(), u"correct_name_edit", u"Mat");
        EXPECT_TRUE(status->IsEnabled());
        EXPECT_TRUE(hint->GetText().IsEmpty());
        d.Click(w.GetHWND(), u"start_correct_name_btn");
        Answer(d, w, device::UM_MOUSE_CORRECT_RESULT, 5, 6);
        d.AdvanceClock(kCorrectTimerMs);
        d.Click(w.GetHWND(), u"save_correct_name_btn");
        EXPECT_EQ(Rows(d, w), 4);
        // The new profile was applied at once.
        ASSERT_FALSE(main.messages.empty());
        // The start request was recorded earlier, so the last message is the one to look at. Its 5
        // is the first value of the answer above.
        EXPECT_EQ(main.messages.back().msg, device::UM_MOUSE_CORRECT_APPLY);
        EXPECT_EQ(main.messages.back().wParam, 5u);

        // A duplicate that reaches the save is refused with the message box.
        d.Click(w.GetHWND(), u"add_correct_name");
        // Sets the text directly instead of typing it. MAT matches the Mat saved just before
        // except for case, so the row count has to stay at 4.
        d.FindControl(w.GetHWND(), u"correct_name_edit")->SetText(u"MAT");
        d.Click(w.GetHWND(), u"save_correct_name_btn");
        EXPECT_EQ(Rows(d, w), 4);
        w.Close(0);
    });
    EXPECT_TRUE(driver.UnansweredModals().empty());
    const Json::Value saved = Saved();
    ASSERT_EQ(saved.size(), 4u);
    // A new profile goes to the end, at index 3 after the three from SetUp.
    EXPECT_EQ(saved[3]["CorrectName"].asString(), "Mat");
    EXPECT_EQ(saved[3]["CorrectPixThresh"].asInt(), 6);
}

// The failure's timer fires while its message box is still open.
TEST_F(MouseCorrectWndTest, AFailureShowsItsMessageAndReturnsToReady) {
    // Stays -1 if the message box never opens, so the check on the page also proves that the
    // handler ran.
    int pageUnderBox = -1;
    // The box's handler is registered before the window exists. The pointer is filled in as the
    // first action, ahead of the failure message that leads to the box.
    CVelmoMoueseCorrectWnd* window = nullptr;
    driver.AnswerModal(u"MsgWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& box) {
        // Fires the timer from inside the box's own modal loop, so the page is read while the box
        // still covers the window.
        d.AdvanceClock(kCorrectTimerMs);
        pageUnderBox = StatusPage(d, *window);
        dynamic_cast<dui::WindowImplBase&>(box).Close(1);
    });
    Run([&](auto& d, CVelmoMoueseCorrectWnd& w) {
        window = &w;
        Recalibrate(d, w, 0);
        Answer(d, w, device::UM_MOUSE_CORRECT_FAIL, 0, 0);
        // The box has opened and closed again by the time Answer returns, so the page noted by its
        // handler can be checked here.
        EXPECT_EQ(pageUnderBox, kCorrectReady);
        EXPECT_TRUE(d.FindControl(w.GetHWND(), u"correct_status")->IsEnabled());
        // A close by the system command saves nothing.
        win::SendMessage(w.GetHWND(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    });
    // Pad is still the chosen profile and Desk still has its 10, although Desk was the one being
    // recalibrated.
    EXPECT_TRUE(Saved()[1]["CorrectSelect"].asBool());
    EXPECT_EQ(Saved()[0]["CorrectMinSq"].asInt(), 10);
}

// A value of 100 falls back to 96, while 144 is kept as given.
TEST_F(MouseCorrectWndTest, AnUnknownDpiBecomes96) {
    Run(
        [&](auto&, CVelmoMoueseCorrectWnd& w) {
            EXPECT_EQ(w.GetDpi(), 96);
            w.Close(0);
        },
        100);
    Run(
        [&](auto&, CVelmoMoueseCorrectWnd& w) {
            EXPECT_EQ(w.GetDpi(), 144);
            w.Close(0);
        },
        144);
}

}  // namespace
}  // namespace editor
