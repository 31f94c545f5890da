// The skin broadcast and the skin popup: choices, "main.ini", placement and closing.
#include "ui/skin_frame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dui/headless_display.h"
#include "platform/dui/layouts.h"
#include "platform/dui/window_impl_base.h"
#include "platform/win/ini.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "skin_test_support.h"
#include "ui/chosen_skin.h"
#include "ui/skin_observer.h"

namespace ui {
namespace {

// A receiver that keeps what it got, tagged with its own name.
class RecordingReceiver : public SkinReceiver {
  public:
    // The log is borrowed, so it must outlive the receiver. Several receivers can share one log,
    // which makes the order of calls between them visible.
    RecordingReceiver(std::vector<std::string>* log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    int Receive(SkinChangedParam param) override {
        m_log->push_back(m_name);
        last = param;
        return 0;
    }
    SkinChangedParam last;

  private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST(SkinObserver, BroadcastsInSubscriptionOrderAndIgnoresNull) {
    SkinObserver observer;
    std::vector<std::string> log;
    // A broadcast with no receivers is valid and answers 0.
    EXPECT_EQ(observer.Broadcast(SkinChangedParam{}), 0);
    RecordingReceiver a(&log, "a");
    RecordingReceiver b(&log, "b");
    RecordingReceiver c(&log, "c");
    // b is subscribed before a, so the expected log can tell subscription order from the order of
    // construction or of names.
    observer.AddReceiver(&b);
    observer.AddReceiver(nullptr);
    observer.AddReceiver(&a);
    observer.AddReceiver(&c);
    // c is dropped again before the broadcast, so its name must not appear in the log.
    observer.RemoveReceiver(&c);
    observer.RemoveReceiver(nullptr);
    SkinChangedParam p;
    p.bColor = true;
    p.bkcolor = 0xFF112233;
    EXPECT_EQ(BroadcastSkinChanged(&observer, p), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(a.last.bColor);
    EXPECT_EQ(a.last.bkcolor, 0xFF112233u);
    // A receiver that removes itself leaves the others subscribed.
    a.RemoveObserver();
    log.clear();
    observer.Broadcast(p);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// The main window stand-in with the skin button.
class OwnerWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"OwnerWnd"; }
    CDuiString GetSkinFile() override {
        return u"<Window size=\"800,572\"><VerticalLayout name=\"root\">"
               u"<Button name=\"skinbtn\" float=\"true\" pos=\"600,10,630,40\"/>"
               u"</VerticalLayout></Window>";
    }
};

// Answers file dialogs the way a real one behaves: it takes the focus from the popup (and the
// popup's messages keep being served) before it answers.
class FocusStealingDisplay : public dui::HeadlessDisplay {
  public:
    // The popup gets WM_KILLFOCUS while its own click handler is still waiting for this call, so
    // it has to stay alive until the handler returns. An empty answer plays the cancelled dialog:
    // the request is still recorded, but the path stays untouched and the result is false.
    bool ShowFileDialog(const dui::FileDialogRequest& request, CDuiString* path) override {
        if (win::HWND popup = win::FindWindowW(u"UISkinFrame", nullptr)) {
            win::SendMessage(popup, win::WM_KILLFOCUS, 0, 0);
            win::ProcessPendingMessages();
        }
        requests.push_back(request);
        if (answer.IsEmpty())
            return false;
        *path = answer;
        return true;
    }
    CDuiString answer;
    std::vector<dui::FileDialogRequest> requests;
};

class SkinFrameTest : public testing::SkinTest {
  protected:
    // The display is put in place before the owner window is created, so that the window and its
    // popup live on the display that answers the file dialogs.
    void SetUp() override {
        SkinTest::SetUp();
        display = std::make_shared<FocusStealingDisplay>();
        scoped = std::make_unique<dui::ScopedDisplay>(display);
        owner.Create(nullptr, u"main", win::WS_POPUP | win::WS_VISIBLE, 0);
        // The placement test relies on this origin of (100, 50): it adds the button's position
        // inside the window to it.
        win::SetWindowPos(owner.GetHWND(), nullptr, 100, 50, 800, 572, win::SWP_NOZORDER);
        driver.Pump();
        SubscribeSkinChanged(GetSkinObserver(), &receiver);
    }
    // The observer is not part of the fixture, so the receiver leaves it before it is destroyed.
    // The popup and the owner are closed and their messages served while the display is still
    // installed.
    void TearDown() override {
        receiver.RemoveObserver();
        if (win::HWND popup = Popup())
            win::DestroyWindow(popup);
        owner.Close(0);
        driver.Pump();
        scoped.reset();
        SkinTest::TearDown();
    }
    win::HWND Popup() const { return win::FindWindowW(u"UISkinFrame", nullptr); }
    // No pointer to the popup is kept. Later steps find it by its window class, which also shows
    // whether it has closed.
    void Open() {
        new CSkinFrame(owner.GetHWND(), owner.GetPaintManager().FindControl(u"skinbtn"));
        driver.Pump();
    }
    std::string IniText() const {
        std::ifstream in(home.UserFolder() / "main.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::u16string Ini(LPCTSTR key) const {
        win::WCHAR buffer[512] = {};
        win::GetPrivateProfileStringW(u"SKINIMAGE", key, u"<none>", buffer, 512,
                                      CSkinFrame::GetIniPath());
        return buffer;
    }
    // Clicks the index-th control of that name in the popup.
    void ClickNth(LPCTSTR name, int index) {
        auto& pm = *driver.Manager(Popup());
        auto all = pm.FindSubControlsByClass(pm.GetRoot(), u"ButtonUI");
        int seen = 0;
        for (dui::CControlUI* c : all) {
            // The counter moves only when the name matches, because && stops at the first false
            // part. Index 2 therefore means the third button of that name, whatever other buttons
            // lie between.
            if (c->GetName() == name && seen++ == index) {
                driver.ClickAt(Popup(), dui::testing::UiDriver::CenterOf(c));
                return;
            }
        }
        // FAIL leaves only this helper; the calling test goes on to its next line.
        FAIL() << "no such control";
    }

    // Declared first, so the temporary data folder exists before the windows are made and goes
    // away after them.
    testing::ScopedDataHome home;
    std::shared_ptr<FocusStealingDisplay> display;
    std::unique_ptr<dui::ScopedDisplay> scoped;
    OwnerWnd owner;
    // Must stay above the receiver, which stores a pointer to it.
    std::vector<std::string> log;
    RecordingReceiver receiver{&log, "main"};
};

TEST_F(SkinFrameTest, OpensUnderItsButtonWithTheTopRightCornerAtTheButtonsCorner) {
    Open();
    ASSERT_NE(Popup(), nullptr);
    dui::RECT rc{};
    win::GetWindowRect(Popup(), &rc);
    // The button ends at (630, 40) inside an owner at (100, 50), so its lower right corner is
    // (730, 90) on the screen.
    EXPECT_EQ(rc.right, 100 + 630);
    EXPECT_EQ(rc.top, 50 + 40);
}

TEST_F(SkinFrameTest, ColourLeavesTheIniFileAndPictureWritesIt) {
    Open();
    // The popup opens on the picture page, so the colour page has to be brought up before one of
    // its buttons is clicked.
    driver.Click(Popup(), u"skin_color");
    ClickNth(u"skin_color_btn", 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(receiver.last.bColor);
    EXPECT_EQ(receiver.last.bkcolor, 0xFF202A36u);
    // The colour was broadcast, yet the key is still missing: a colour lasts only as long as the
    // run.
    EXPECT_EQ(Ini(u"FLAGS"), u"<none>");

    driver.Click(Popup(), u"skin_image");
    ClickNth(u"skin_image_btn", 2);
    EXPECT_FALSE(receiver.last.bColor);
    EXPECT_EQ(receiver.last.bgimage, u"skin/bg_3.png");
    // A picked picture stores FLAGS 1, while the reset below stores 0 along with the default
    // picture.
    EXPECT_EQ(Ini(u"FLAGS"), u"1");
    EXPECT_EQ(Ini(u"IMAGE"), u"skin/bg_3.png");

    driver.Click(Popup(), u"skin_reset");
    EXPECT_EQ(receiver.last.bgimage, u"common/background.png");
    EXPECT_EQ(Ini(u"FLAGS"), u"0");
    EXPECT_EQ(Ini(u"IMAGE"), u"common/background.png");
}

// What a start reads back: the picture chosen last, or nothing to change.
TEST_F(SkinFrameTest, TheChosenPictureIsReadBackWhileItStillLoads) {
    EXPECT_FALSE(ReadChosenSkin().has_value());
    Open();
    ClickNth(u"skin_image_btn", 2);
    std::optional<SkinChangedParam> chosen = ReadChosenSkin();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_FALSE(chosen->bColor);
    EXPECT_EQ(chosen->bgimage, u"skin/bg_3.png");
    driver.Click(Popup(), u"skin_reset");
    chosen = ReadChosenSkin();
    // After a reset the file names the default picture, so the result is a value and not the empty
    // one of a first start.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->bgimage, u"common/background.png");

    // A picture gone since, no picture, or a file that is not one leaves the layout's background.
    for (const char16_t* image : {u"skin/removed.png", u"", u"lan_en.xml"}) {
        // Only IMAGE is replaced; FLAGS keeps the value the reset wrote, so the picture name alone
        // decides the outcome.
        ASSERT_TRUE(win::WritePrivateProfileStringW(u"SKINIMAGE", u"IMAGE", image,
                                                    CSkinFrame::GetIniPath()));
        EXPECT_FALSE(ReadChosenSkin().has_value()) << CDuiString(image).ToUtf8();
    }
}

TEST_F(SkinFrameTest, PageButtonsSwitchTheTab) {
    Open();
    auto* tab = static_cast<dui::CTabLayoutUI*>(driver.FindControl(Popup(), u"skin_tab"));
    driver.Click(Popup(), u"skin_color");
    EXPECT_EQ(tab->GetCurSel(), 1);
    driver.Click(Popup(), u"skin_image");
    EXPECT_EQ(tab->GetCurSel(), 0);
    // Changing the page is not a choice, so the receiver hears nothing.
    EXPECT_TRUE(log.empty());
}

TEST_F(SkinFrameTest, CustomPictureSurvivesTheDialogTakingTheFocus) {
    Open();
    display->answer = u"/home/someone/Pictures/my wall.png";
    driver.Click(Popup(), u"skin_Custom");
    driver.Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"main"}));
    EXPECT_EQ(receiver.last.bgimage, u"/home/someone/Pictures/my wall.png");
    // A picture from the file dialog is broadcast but not stored, unlike the ones offered in the
    // popup.
    EXPECT_EQ(Ini(u"FLAGS"), u"<none>");
    // The focus went to the dialog, so the popup closed once its handler was done.
    EXPECT_EQ(Popup(), nullptr);
    ASSERT_EQ(display->requests.size(), 1u);
    // The dialog is opened without an owner window.
    EXPECT_EQ(display->requests[0].hOwner, nullptr);
}

TEST_F(SkinFrameTest, CancelledDialogBroadcastsNothing) {
    Open();
    // The display's answer is left empty, so the dialog reports a cancel after taking the focus.
    driver.Click(Popup(), u"skin_Custom");
    driver.Pump();
    EXPECT_TRUE(log.empty());
}

TEST_F(SkinFrameTest, LosingTheFocusClosesThePopupAndKeepsTheChoice) {
    Open();
    driver.Click(Popup(), u"skin_color");
    ClickNth(u"skin_color_btn", 0);
    win::SendMessage(Popup(), win::WM_KILLFOCUS, 0, 0);
    driver.Pump();
    EXPECT_EQ(Popup(), nullptr);
    // The single entry comes from the colour click; closing neither repeats the broadcast nor
    // takes it back.
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace ui
