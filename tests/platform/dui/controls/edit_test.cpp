// Edits: what the user's typing does and notifies, and what code changes do not notify.
#include <gtest/gtest.h>

#include "platform/dui/controls/edit.h"
#include "platform/dui/controls/rich_edit.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/dui/x11/clipboard.h"

namespace dui {
namespace {

using testing::NotifyRecorder;
using testing::TestWindow;
using testing::UiDriver;

// Drives edit controls in a test window with simulated keys, typed text and mouse clicks, then
// checks the text, caret, notifications and clipboard that result. The fixture builds one window
// from the markup below, and its tests pick fields by name, each field carrying the one rule under
// test, such as a length limit or a number range. Input goes in through the driver, while a
// recorder attached to the paint manager lists the notifications that come out. Two parameterized
// suites reuse the fixture for range and paste cases. The tab order test stands apart, with its
// own window and layout.
constexpr const char16_t* kEdits =
    uR"(<Window size="300,200"><VerticalLayout>
  <Edit name="plain" height="30" maxchar="6"/>
  <Edit name="number" height="30" numberonly="true" minnum="200" maxnum="6500"/>
  <Edit name="secret" height="30" password="true" tipvalue="enter password"/>
  <RichEdit name="rich" height="30" multiline="true"/>
  <Edit name="readonly" height="30" readonly="true" text="fixed"/>
  <Edit name="wide" height="30"/>
</VerticalLayout></Window>)";

class EditTest : public ::testing::Test {
  protected:
    // The recorder is attached after the window has been created and pumped, so it holds nothing
    // from that phase and a test may expect an empty list.
    void SetUp() override {
        ASSERT_NE(w.CreatePopup(), nullptr);
        driver.Pump();
        rec = std::make_unique<NotifyRecorder>(&w.GetPaintManager());
    }
    // The name must be one from the markup, since the found control is used at once. The rich edit
    // answers to the same interface name.
    CEditUI* edit(const char16_t* name) {
        return static_cast<CEditUI*>(w.GetPaintManager().FindControl(name)->GetInterface(u"Edit"));
    }
    void Key(UINT vk) { driver.PressKey(w.GetHWND(), vk); }
    // The keys form one chord: modifiers come first and the key they act on comes last, as in Ctrl
    // then C.
    void Keys(std::initializer_list<UINT> keys) { driver.PressKeys(w.GetHWND(), keys); }
    // A failed read gives a marker instead of an empty string, so it cannot pass for a clipboard
    // that holds empty text.
    static CDuiString Clipboard(ClipboardKind kind = ClipboardKind::Clipboard) {
        CDuiString text;
        return GetClipboardText(&text, kind) ? text : CDuiString(u"<none>");
    }

    // Members are destroyed in reverse order: the recorder goes before the window whose paint
    // manager it was given, and the driver goes last.
    UiDriver driver;
    TestWindow w{kEdits};
    std::unique_ptr<NotifyRecorder> rec;
};

TEST_F(EditTest, TextchangedFollowsUserEditsOnlyAndAHandlerMayWriteTheTextBack) {
    int changes = 0;
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"textchanged") {
            ++changes;
            // Handlers clamp by writing back; that must not notify again.
            if (edit(u"plain")->GetText() == CDuiString(u"abc"))
                edit(u"plain")->SetText(u"xyz");
        }
    };
    edit(u"plain")->SetText(u"code");
    EXPECT_TRUE(rec->Events({"textchanged"}).empty());

    // The field must be emptied first. With "code" still in it, the limit of six would refuse the
    // c, and the text would never equal "abc" for the handler to replace.
    edit(u"plain")->SetText(u"");
    ASSERT_TRUE(driver.TypeText(w.GetHWND(), u"plain", u"abc"));
    // The texts "a", "ab" and "abc" give one notification each. The write of "xyz" happens inside
    // the third and adds none; otherwise the count would be 4.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u"xyz"));

    // Backspace works on the handler's text, with the caret after the z, and leaves "xy". Home and
    // Delete then take the x from the front.
    Key(win::VK_BACK);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u"xy"));
    Key(win::VK_HOME);
    Key(win::VK_DELETE);
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u"y"));
    EXPECT_EQ(changes, 5);
}

TEST_F(EditTest, KeysThatChangeNothingDoNotNotify) {
    edit(u"plain")->SetText(u"");
    // Keys are sent to the window, not to a control, so the focus decides which field receives
    // them.
    edit(u"plain")->SetFocus();
    Key(win::VK_BACK);
    Key(win::VK_DELETE);
    // Control characters come as keys; their WM_CHAR twins must not edit again.
    driver.TypeText(w.GetHWND(), u"plain", u"\b\r\t");
    edit(u"readonly")->SetFocus();
    driver.TypeText(w.GetHWND(), u"readonly", u"x");
    Key(win::VK_BACK);
    // The recorder is not cleared between the two halves, so this one check covers both the empty
    // field and the read-only one.
    EXPECT_TRUE(rec->Events({"textchanged"}).empty());
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u""));
    EXPECT_EQ(edit(u"readonly")->GetText(), CDuiString(u"fixed"));
}

TEST_F(EditTest, MaxCharLimitsTypingButNotCode) {
    driver.TypeText(w.GetHWND(), u"plain", u"12345678");
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u"123456"));
    // Eight characters were typed, but the 7 and the 8 were refused, and a refused character sends
    // no notification.
    EXPECT_EQ(rec->Events({"textchanged"}).size(), 6u);
    // Typing over a selection replaces it even when the field is full.
    edit(u"plain")->SetSel(0, 2);
    // The selection covers "12". Replacing it takes the text from six characters to five, so the
    // limit has to be applied after the selection is removed.
    driver.TypeText(w.GetHWND(), u"plain", u"x");
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u"x3456"));
    edit(u"plain")->SetText(u"longer than six");
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u"longer than six"));
}

TEST_F(EditTest, DigitsOnlyRejectsOtherCharacters) {
    // Each character is judged alone: the a, the minus and the space are dropped while the digits
    // around them stay. A paste is treated differently and is refused as a whole.
    driver.TypeText(w.GetHWND(), u"number", u"1a2-3 4");
    EXPECT_EQ(edit(u"number")->GetText(), CDuiString(u"1234"));
    EXPECT_EQ(rec->Events({"textchanged"}).size(), 4u);
}

// The typed text is put into the number field twice, once for each way of leaving it, and both
// must end in the same clamped text for the range 200 to 6500.
struct RangeCase {
    const char16_t* typed;
    const char16_t* after;
};

class EditRangeTest : public EditTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(EditRangeTest, TheRangeAppliesWhenTheFocusLeavesAndBeforeReturn) {
    const RangeCase& c = GetParam();
    // Intermediate values below the minimum stay while typing.
    driver.TypeText(w.GetHWND(), u"number", c.typed);
    EXPECT_EQ(edit(u"number")->GetText(), CDuiString(c.typed));

    // Starts empty, so the comparison fails if the handler never runs. Reading the text inside the
    // handler shows that the clamp comes before the notification, not just before the key is done.
    CDuiString textAtReturn;
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == u"return")
            textAtReturn = msg.pSender->GetText();
    };
    Key(win::VK_RETURN);
    EXPECT_EQ(textAtReturn, CDuiString(c.after));

    // Return has already clamped the text, so the raw value is put back for the second path. Code
    // is not held to the range, and the focus is still in this field, so the next line makes it
    // leave.
    edit(u"number")->SetText(c.typed);
    edit(u"plain")->SetFocus();
    EXPECT_EQ(edit(u"number")->GetText(), CDuiString(c.after));
    EXPECT_EQ(rec->Events({"return", "killfocus"}),
              (std::vector<std::string>{"return:number", "killfocus:number"}));
}

// The cases are a value below the range, both limits, one step above it, and twenty digits. The
// last is too large for a 64-bit integer and must still end at 6500 instead of wrapping or being
// rejected.
INSTANTIATE_TEST_SUITE_P(Cases, EditRangeTest,
                         ::testing::Values(RangeCase{u"5", u"200"}, RangeCase{u"200", u"200"},
                                           RangeCase{u"6500", u"6500"}, RangeCase{u"6501", u"6500"},
                                           RangeCase{u"99999999999999999999", u"6500"}));

// Empty is not treated as zero: a zero would have been raised to 200 when the focus left.
TEST_F(EditTest, EmptyRangeFieldStaysEmpty) {
    edit(u"number")->SetFocus();
    edit(u"plain")->SetFocus();
    EXPECT_EQ(edit(u"number")->GetText(), CDuiString(u""));
}

TEST_F(EditTest, PasswordModeMasksTheDisplayButKeepsTheText) {
    driver.TypeText(w.GetHWND(), u"secret", u"pw1");
    EXPECT_EQ(edit(u"secret")->GetText(), CDuiString(u"pw1"));
    EXPECT_EQ(edit(u"secret")->GetDisplayText(), CDuiString(u"***"));
}

TEST_F(EditTest, TipShowsOnlyWhileEmptyAndUnfocused) {
    driver.Display().SetRecording(true);
    // Each call forces a fresh paint and collects only the texts drawn in it, so results from an
    // earlier focus state do not mix in.
    auto paintedTexts = [&] {
        w.GetPaintManager().Invalidate();
        driver.Pump();
        std::vector<CDuiString> texts;
        for (const auto& call : driver.Display().LastPaint(w.GetHWND())) {
            if (call.op == RecordingRenderContext::Op::DrawText)
                texts.push_back(call.text);
        }
        return texts;
    };
    auto has = [](const std::vector<CDuiString>& texts, const char16_t* t) {
        return std::find(texts.begin(), texts.end(), CDuiString(t)) != texts.end();
    };
    EXPECT_TRUE(has(paintedTexts(), u"enter password"));
    edit(u"secret")->SetFocus();
    EXPECT_FALSE(has(paintedTexts(), u"enter password"));
    driver.TypeText(w.GetHWND(), u"secret", u"ab");
    edit(u"plain")->SetFocus();
    // One paint is kept for the three checks. The field is unfocused again, so only its content
    // hides the tip, and that content must appear as two asterisks.
    const auto texts = paintedTexts();
    EXPECT_FALSE(has(texts, u"enter password"));
    EXPECT_FALSE(has(texts, u"ab"));
    EXPECT_TRUE(has(texts, u"**"));
}

TEST_F(EditTest, CaretMovesAndInsertsWhereItIs) {
    edit(u"plain")->SetText(u"ac");
    // Setting the text leaves the caret after the last character. Left then moves it from 2 to 1,
    // which puts the b between a and c.
    EXPECT_EQ(edit(u"plain")->GetCaret(), 2);
    edit(u"plain")->SetFocus();
    Key(win::VK_LEFT);
    driver.TypeText(w.GetHWND(), u"plain", u"b");
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u"abc"));
    Key(win::VK_END);
    EXPECT_EQ(edit(u"plain")->GetCaret(), 3);
    // A start of -1 selects nothing from the front: the selection start still reads 3, where End
    // left the caret.
    edit(u"plain")->SetSel(-1, 0);
    EXPECT_EQ(edit(u"plain")->GetSelStart(), 3);
    edit(u"plain")->SetSelAll();
    Key(win::VK_BACK);
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u""));
}

TEST_F(EditTest, RichEditIsAPlainEditWithItsOwnClass) {
    CControlUI* rich = w.GetPaintManager().FindControl(u"rich");
    EXPECT_EQ(CDuiString(rich->GetClass()), CDuiString(u"RichEditUI"));
    ASSERT_NE(rich->GetInterface(u"Edit"), nullptr);
    driver.TypeText(w.GetHWND(), u"rich", u"hi");
    // The field is marked multiline, yet Return adds no line break. The text stays "hi" and the
    // key is reported as a notification.
    Key(win::VK_RETURN);
    EXPECT_EQ(rich->GetText(), CDuiString(u"hi"));
    EXPECT_EQ(rec->Events({"textchanged", "return"}),
              (std::vector<std::string>{"textchanged:rich", "textchanged:rich", "return:rich"}));
}

TEST_F(EditTest, ShiftSelectsAndTheClipboardKeysCopyCutAndPaste) {
    constexpr UINT kCtrl = win::VK_CONTROL;
    constexpr UINT kShift = win::VK_SHIFT;
    driver.TypeText(w.GetHWND(), u"wide", u"hello world");
    // The caret starts at 11, after the last letter. Two steps left with Shift bring it to 9,
    // which selects "ld".
    Keys({kShift, win::VK_LEFT});
    Keys({kShift, win::VK_LEFT});
    Keys({kCtrl, 'C'});
    EXPECT_EQ(Clipboard(), CDuiString(u"ld"));
    // The selection keeps the end it started from.
    Keys({kShift, win::VK_HOME});
    Keys({kCtrl, 'C'});
    EXPECT_EQ(Clipboard(), CDuiString(u"hello world"));
    // The fixed end is still 11 and the caret moves from 0 to 1, so the selection shrinks at its
    // left side.
    Keys({kShift, win::VK_RIGHT});
    Keys({kCtrl, 'C'});
    EXPECT_EQ(Clipboard(), CDuiString(u"ello world"));
    // A baseline, so that the later check counts only the cut and the pastes. Each of them counts
    // as one change, whatever its length.
    const std::size_t typed = rec->Events({"textchanged"}).size();

    Keys({kCtrl, 'A'});
    Keys({kCtrl, 'X'});
    EXPECT_EQ(edit(u"wide")->GetText(), CDuiString(u""));
    EXPECT_EQ(Clipboard(), CDuiString(u"hello world"));
    Keys({kCtrl, 'V'});
    Keys({kCtrl, 'V'});
    EXPECT_EQ(edit(u"wide")->GetText(), CDuiString(u"hello worldhello world"));
    EXPECT_EQ(rec->Events({"textchanged"}).size(), typed + 3) << "cut and two pastes";

    // Without Shift an arrow ends the selection; a plain key is typed, not taken as a command.
    Keys({kShift, win::VK_HOME});
    // The selection spans all 22 characters with the caret at 0. Right goes to the selection's
    // right end, not to position 1, so the A lands last. Had the selection survived, the A would
    // have replaced everything.
    Key(win::VK_RIGHT);
    driver.TypeText(w.GetHWND(), u"wide", u"A");
    EXPECT_EQ(edit(u"wide")->GetText(), CDuiString(u"hello worldhello worldA"));
}

struct PasteCase {
    const char16_t* name;
    const char16_t* clipboard;
    const char16_t* before;
    const char16_t* after;
};

class EditPasteTest : public EditTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(EditPasteTest, APasteIsOneLineWithinTheFieldsRules) {
    const PasteCase& c = GetParam();
    ASSERT_TRUE(SetClipboardText(c.clipboard));
    // This also puts the caret at the end, so the paste is appended: ">" becomes ">first".
    edit(c.name)->SetText(c.before);
    edit(c.name)->SetFocus();
    Keys({win::VK_CONTROL, 'V'});
    EXPECT_EQ(edit(c.name)->GetText(), CDuiString(c.after));
}

// A line break ends the pasted text, so "second" is lost. A tab or a delete character is only left
// out, and the b after the tab is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditPasteTest,
    ::testing::Values(PasteCase{u"wide", u"first\r\nsecond", u">", u">first"},
                      PasteCase{u"wide", u"a\tb\x7F", u"", u"ab"},
                      PasteCase{u"plain", u"1234567890", u"ab", u"ab1234"},  // six at most
                      PasteCase{u"number", u"12a", u"7", u"7"},  // not digits: refused whole
                      PasteCase{u"number", u"250", u"", u"250"},
                      PasteCase{u"readonly", u"x", u"fixed", u"fixed"}));

TEST_F(EditTest, APasswordNeverLeavesThroughTheClipboard) {
    // Both clipboards get known texts first. Selecting, copying or cutting the password would
    // overwrite one of them and show up below.
    ASSERT_TRUE(SetClipboardText(u"kept"));
    ASSERT_TRUE(SetClipboardText(u"kept too", ClipboardKind::Primary));
    driver.TypeText(w.GetHWND(), u"secret", u"hunter2");
    Keys({win::VK_CONTROL, 'A'});
    Keys({win::VK_CONTROL, 'C'});
    Keys({win::VK_CONTROL, 'X'});
    EXPECT_EQ(Clipboard(), CDuiString(u"kept"));
    EXPECT_EQ(Clipboard(ClipboardKind::Primary), CDuiString(u"kept too"));
    // The refused cut must not delete either, or the text would be lost without a copy.
    EXPECT_EQ(edit(u"secret")->GetText(), CDuiString(u"hunter2"));
}

TEST_F(EditTest, SelectedTextIsThePrimarySelectionThatTheMiddleButtonPastes) {
    driver.TypeText(w.GetHWND(), u"wide", u"picked");
    Keys({win::VK_CONTROL, 'A'});
    EXPECT_EQ(Clipboard(ClipboardKind::Primary), CDuiString(u"picked"));
    edit(u"plain")->SetText(u"");
    // "picked" has exactly six letters, so it fits the limit of this field. The click also has to
    // move the focus here.
    ASSERT_TRUE(driver.MiddleClick(w.GetHWND(), u"plain"));
    EXPECT_EQ(edit(u"plain")->GetText(), CDuiString(u"picked"));
    EXPECT_TRUE(edit(u"plain")->IsFocused());
    ASSERT_TRUE(driver.MiddleClick(w.GetHWND(), u"readonly"));
    EXPECT_EQ(edit(u"readonly")->GetText(), CDuiString(u"fixed"));
}

// Between the first field and the password come a label, a hidden field and a disabled one, which
// Tab must pass over. The password sits in a nested layout, so the walk must also go into
// containers.
constexpr const char16_t* kFields =
    uR"(<Window size="300,200"><VerticalLayout>
  <Edit name="user" height="30"/>
  <Label height="20" text="not a field"/>
  <Edit name="hidden" height="30" visible="false"/>
  <Edit name="off" height="30" enabled="false"/>
  <HorizontalLayout height="30"><Edit name="password" password="true"/></HorizontalLayout>
  <Button name="go" height="30" text="Sign in"/>
</VerticalLayout></Window>)";

TEST(TabOrder, TabWalksTheFieldsInLayoutOrderAndShiftTabWalksBack) {
    UiDriver driver;
    TestWindow w{kFields};
    ASSERT_NE(w.CreatePopup(), nullptr);
    driver.Pump();
    CPaintManagerUI& pm = w.GetPaintManager();
    // Gives a dash when nothing has the focus, which avoids a null access and shows up plainly in
    // a failed comparison.
    const auto focused = [&] {
        return pm.GetFocus() != nullptr ? pm.GetFocus()->GetName() : CDuiString(u"-");
    };
    pm.FindControl(u"user")->SetFocus();
    std::vector<CDuiString> walk;
    // Three steps from "user" visit the two other stops and wrap round to the start.
    for (int i = 0; i < 3; ++i) {
        driver.PressKey(w.GetHWND(), win::VK_TAB);
        walk.push_back(focused());
    }
    EXPECT_EQ(walk, (std::vector<CDuiString>{u"password", u"go", u"user"}));
    driver.PressKeys(w.GetHWND(), {win::VK_SHIFT, win::VK_TAB});
    EXPECT_EQ(focused(), CDuiString(u"go"));
    // The Tab's typed twin does not reach the field it moved to.
    driver.PressKeys(w.GetHWND(), {win::VK_SHIFT, win::VK_TAB});
    driver.TypeText(w.GetHWND(), u"password", u"\t");
    EXPECT_EQ(pm.FindControl(u"password")->GetText(), CDuiString(u""));
}

}  // namespace
}  // namespace dui
