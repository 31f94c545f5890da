// The message box: buttons per mode, the result of each way out, texts and the DPI rule.
#include "ui/msg_wnd.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/dui/label.h"
#include "platform/dui/render.h"
#include "platform/win/constants.h"
#include "platform/win/system_message_box.h"
#include "platform/win/window.h"
#include "skin_test_support.h"

namespace ui {
namespace {

using dui::testing::UiDriver;

// A plain window standing for the program's other windows.
class OtherWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"OtherWnd"; }
    CDuiString GetSkinFile() override {
        return u"<Window size=\"200,100\"><VerticalLayout name=\"root\"/></Window>";
    }
};

// Ways to leave the box. CloseBtn clicks the layout's own closebtn control, while SystemClose
// sends the window the system close command, so the two reach the box by different paths and are
// tested apart.
enum class Action { Confirm, Cancel, CloseBtn, SystemClose, Escape };

// One row of the table: the mode passed to ShowMsgWnd, the way out taken, the value it must return
// (1 for confirm, 0 for the rest) and whether cancel_btn shows.
struct ModeCase {
    int mode;
    Action action;
    UINT result;
    bool cancelVisible;
};

class MsgWndModeTest : public testing::SkinTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MsgWndModeTest, ResultAndButtons) {
    const ModeCase c = GetParam();
    bool confirmVisible = false;
    bool cancelVisible = false;
    // The answer is registered before ShowMsgWnd because that call returns only once the box is
    // closed. Visibility is copied out here, while the controls still exist.
    driver.AnswerModal(u"MsgWnd", [&](UiDriver& d, dui::CWindowWnd& w) {
        // Both buttons are looked up in each mode and used without a null check, so a mode must
        // hide cancel_btn rather than remove it from the layout.
        confirmVisible = d.FindControl(w, u"confirm_btn")->IsVisible();
        cancelVisible = d.FindControl(w, u"cancel_btn")->IsVisible();
        switch (c.action) {
            case Action::Confirm:
                d.Click(w, u"confirm_btn");
                break;
            case Action::Cancel:
                d.Click(w, u"cancel_btn");
                break;
            case Action::CloseBtn:
                d.Click(w, u"closebtn");
                break;
            case Action::SystemClose:
                w.SendMessage(win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
                break;
            case Action::Escape:
                d.PressKey(w, win::VK_ESCAPE);
                break;
        }
    });
    EXPECT_EQ(ShowMsgWnd(nullptr, u"", u"message_text_22", 96, 1, c.mode), c.result);
    EXPECT_TRUE(confirmVisible);
    EXPECT_EQ(cancelVisible, c.cancelVisible);
    EXPECT_TRUE(driver.UnansweredModals().empty());
    // By the time the result is back no window of this class may remain, or a later case could
    // find the old box.
    EXPECT_EQ(driver.FindWindow(u"MsgWnd"), nullptr);
}

// In confirm-only mode, closing by the button or the system command still gives 0, so a caller can
// tell it from a click on confirm, which gives 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, MsgWndModeTest,
    ::testing::Values(ModeCase{MSGWND_CONFIRM, Action::Confirm, 1, false},
                      ModeCase{MSGWND_CONFIRM, Action::CloseBtn, 0, false},
                      ModeCase{MSGWND_CONFIRM, Action::SystemClose, 0, false},
                      ModeCase{MSGWND_CONFIRM_CANCEL, Action::Confirm, 1, true},
                      ModeCase{MSGWND_CONFIRM_CANCEL, Action::Cancel, 0, true},
                      ModeCase{MSGWND_CONFIRM_CANCEL, Action::CloseBtn, 0, true},
                      ModeCase{MSGWND_CONFIRM_CANCEL, Action::Escape, 0, true},
                      // Other modes keep the layout's buttons (both shown).
                      ModeCase{5, Action::Cancel, 0, true}));

using MsgWndTest = testing::SkinTest;

// The fifth argument is the key flag. With 1, message_text_22 is looked up in the language table;
// with 0 the same string is shown literally. An empty title falls back to the text of
// message_title_text.
TEST_F(MsgWndTest, TextIsTranslatedOnlyWithTheKeyFlag) {
    CDuiString keyed;
    CDuiString literal;
    CDuiString title;
    // Two answers are queued up front and used in order, one per ShowMsgWnd call: the first fills
    // keyed, the second literal. Both write title, so it has to be checked between the two calls.
    driver.AnswerModal(u"MsgWnd", [&](UiDriver& d, dui::CWindowWnd& w) {
        keyed = d.FindControl(w, u"MessageText")->GetText();
        title = d.FindControl(w, u"MessageTitle")->GetText();
        d.Click(w, u"confirm_btn");
    });
    driver.AnswerModal(u"MsgWnd", [&](UiDriver& d, dui::CWindowWnd& w) {
        literal = d.FindControl(w, u"MessageText")->GetText();
        title = d.FindControl(w, u"MessageTitle")->GetText();
        d.Click(w, u"confirm_btn");
    });
    ShowMsgWnd(nullptr, u"", u"message_text_22", 96, 1, MSGWND_CONFIRM);
    EXPECT_EQ(keyed, dui::CResourceManager::GetInstance()->GetText(u"message_text_22"));
    // The comparison above would also hold if the lookup handed the key back unchanged; this rules
    // that out.
    EXPECT_NE(keyed, u"message_text_22");
    EXPECT_EQ(title, dui::CResourceManager::GetInstance()->GetText(u"message_title_text"));

    ShowMsgWnd(nullptr, u"Title here", u"message_text_22", 96, 0, MSGWND_CONFIRM);
    EXPECT_EQ(literal, u"message_text_22");
    EXPECT_EQ(title, u"Title here");
}

// A box's DPI applies to the box alone.
TEST_F(MsgWndTest, DpiRuleAcrossWindows) {
    OtherWnd other;
    other.Create(nullptr, u"other", win::WS_POPUP | win::WS_VISIBLE, 0);
    driver.Pump();
    other.GetPaintManager().SetDPI(144);

    struct Case {
        int dpi;
        int expectBox;
    };
    // The box takes an accepted value, keeps its 96 for 0 and turns an unsupported one into 96;
    // whatever it takes, the other windows keep their own DPI.
    for (const Case c : {Case{96, 96}, Case{0, 96}, Case{100, 96}, Case{120, 120}, Case{48, 48}}) {
        // Set again on each turn, so that a change leaking from one case can't affect the next.
        other.GetPaintManager().SetDPI(144);
        // No case expects 0, so an answer that never ran fails the check below.
        int boxDpi = 0;
        driver.AnswerModal(u"MsgWnd", [&boxDpi](UiDriver& d, dui::CWindowWnd& w) {
            // The cast is unchecked: it relies on the window of class MsgWnd being a CMsgWnd.
            boxDpi = static_cast<CMsgWnd&>(w).GetPaintManager().GetDPIObj()->GetDPI();
            d.Click(w, u"confirm_btn");
        });
        ShowMsgWnd(other.GetHWND(), u"", u"message_text_22", c.dpi, 1, MSGWND_CONFIRM);
        EXPECT_EQ(boxDpi, c.expectBox) << c.dpi;
        EXPECT_EQ(other.GetPaintManager().GetDPIObj()->GetDPI(), 144) << c.dpi;
    }
    // The close is pumped through before the function ends, since the window object lives on this
    // stack frame.
    other.Close(0);
    driver.Pump();
}

// A message that runs longer than the layout holds (a file named with its folder) grows the box
// until it all shows; a short one keeps the layout's size.
TEST_F(MsgWndTest, TheBoxGrowsToShowALongMessageWhole) {
    std::u16string longText;
    // Each turn adds six characters, such as "worda ", giving 480 in all. The spaces matter: word
    // wrapping needs places to break.
    for (int i = 0; i < 80; ++i)
        longText += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" ";
    for (const std::u16string& text : {std::u16string(u"Short."), longText}) {
        int height = 0;
        int textHeight = 0;
        int needed = 0;
        driver.AnswerModal(u"MsgWnd", [&](UiDriver& d, dui::CWindowWnd& w) {
            win::RECT rc{};
            win::GetWindowRect(w.GetHWND(), &rc);
            height = rc.bottom - rc.top;
            auto* message = dynamic_cast<dui::CLabelUI*>(d.FindControl(w, u"MessageText"));
            const win::RECT pos = message->GetPos();
            textHeight = pos.bottom - pos.top;
            // The width is fixed to the label's and the height starts at 0. DT_CALCRECT measures
            // without drawing and moves the bottom edge down to fit the wrapped text, so no device
            // context is passed and bottom minus top is the height needed.
            win::RECT calc{0, 0, pos.right - pos.left, 0};
            dui::CRenderEngine::DrawText(nullptr, d.Manager(w.GetHWND()), calc, text.c_str(), 0,
                                         message->GetFont(),
                                         win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_CENTER);
            needed = calc.bottom - calc.top;
            d.Click(w, u"confirm_btn");
        });
        EXPECT_EQ(ShowMsgWnd(nullptr, u"", text.c_str(), 96, 0, MSGWND_CONFIRM), 1u);
        // At least, not exactly: a short text leaves spare room in the label, and the long one
        // must not be cut off.
        EXPECT_GE(textHeight, needed) << text.size();
        // 220 is the box's height at 96 DPI with nothing to grow for. The short text must keep
        // exactly that, which catches a box that grows without need.
        if (text == longText)
            EXPECT_GT(height, 220);
        else
            EXPECT_EQ(height, 220);
    }
}

TEST_F(MsgWndTest, OwnerIsDisabledWhileOpenAndEnabledAfter) {
    OtherWnd owner;
    owner.Create(nullptr, u"owner", win::WS_POPUP | win::WS_VISIBLE, 0);
    driver.Pump();
    // Starts as true so that the test fails if the answer never runs.
    bool enabledWhileOpen = true;
    driver.AnswerModal(u"MsgWnd", [&](UiDriver& d, dui::CWindowWnd& w) {
        // Has to be read inside the answer, since the owner is enabled again by the time
        // ShowMsgWnd returns.
        enabledWhileOpen = win::IsWindowEnabled(owner.GetHWND()) != win::FALSE;
        d.Click(w, u"confirm_btn");
    });
    EXPECT_EQ(ShowMsgWnd(owner.GetHWND(), u"", u"message_text_22", 0, 1, MSGWND_CONFIRM), 1u);
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_NE(win::IsWindowEnabled(owner.GetHWND()), win::FALSE);
    owner.Close(0);
    driver.Pump();
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// With the resources dropped the box can't be built. The call must then return 0, the same value
// as a cancel, instead of waiting for input; hence no answer is registered.
TEST_F(MsgWndTest, BoxWithoutItsLayoutAnswersZero) {
    dui::CResourceManager::GetInstance()->ResetResourceMap();
    EXPECT_EQ(ShowMsgWnd(nullptr, u"", u"message_text_22", 96, 1, MSGWND_CONFIRM), 0u);
    EXPECT_EQ(driver.FindWindow(u"MsgWnd"), nullptr);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// The system's box, as the program installs it, is this box on screen.
TEST_F(MsgWndTest, TheSystemsBoxIsShownOnScreenOnlyOnTheInterfaceThread) {
    // The service installed before is kept and put back at the end, because the installation is
    // shared by the process and would otherwise carry over to later tests.
    const std::shared_ptr<win::MessageBoxService> previous = InstallOnScreenMessageBox();
    struct Case {
        win::UINT type;
        const char16_t* button;
        int answer;
        bool cancelShown;
    };
    // The box knows only confirm or not, so the answer depends on the type as well. Closing an
    // MB_YESNO box gives IDNO and cancelling MB_OKCANCEL gives IDCANCEL, but closing an MB_OK box
    // still gives IDOK, its one possible answer.
    for (const Case& c : {Case{win::MB_OK, u"confirm_btn", win::IDOK, false},
                          Case{win::MB_OK, u"closebtn", win::IDOK, false},
                          Case{win::MB_OKCANCEL, u"cancel_btn", win::IDCANCEL, true},
                          Case{win::MB_YESNO, u"confirm_btn", win::IDYES, true},
                          Case{win::MB_YESNO, u"closebtn", win::IDNO, true}}) {
        CDuiString text;
        bool cancelShown = false;
        driver.AnswerModal(u"MsgWnd", [&](UiDriver& d, dui::CWindowWnd& w) {
            text = d.FindControl(w, u"MessageText")->GetText();
            cancelShown = d.FindControl(w, u"cancel_btn")->IsVisible();
            d.Click(w, c.button);
        });
        EXPECT_EQ(win::MessageBoxW(nullptr, u"Update failed!", nullptr, c.type), c.answer);
        EXPECT_EQ(text, u"Update failed!");  // shown as it stands, never as a language key
        EXPECT_EQ(cancelShown, c.cancelShown);
    }
    // Another thread has no window loop to run a box in: it answers as the plain box does.
    int elsewhere = 0;
    // Joined at once, so elsewhere is written before it is read and the captured reference stays
    // valid. No answer is registered: a box shown here would have nobody to close it.
    std::thread([&] {
        elsewhere = win::MessageBoxW(nullptr, u"x", nullptr, win::MB_YESNO);
    }).join();
    EXPECT_EQ(elsewhere, win::IDYES);
    EXPECT_EQ(driver.FindWindow(u"MsgWnd"), nullptr);
    win::InstallMessageBox(previous);
}

}  // namespace
}  // namespace ui
