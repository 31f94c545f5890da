// Key buttons and the rubber band of the selection panel.
#include "ui/select_panel.h"

#include <gtest/gtest.h>

#include "platform/dui/render.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/window_impl_base.h"
#include "skin_test_support.h"
#include "ui/control_factories.h"
#include "ui/device_key_button.h"

namespace ui {
namespace {

// A 300 x 200 panel with three keys in a row and one key inside a nested group.
class PanelWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"PanelWnd"; }
    // The row of keys covers y 10 to 50 with gaps of 60 between keys, and the group starts at y
    // 120. The bands in the tests stay at y 100 or above, so they never reach the nested key.
    CDuiString GetSkinFile() override {
        return u"<Window size=\"300,200\"><SelectPanel name=\"panel\">"
               u"<DeviceKeyButton name=\"key_0\" float=\"true\" pos=\"10,10,50,50\"/>"
               u"<DeviceKeyButton name=\"key_1\" float=\"true\" pos=\"110,10,150,50\"/>"
               u"<DeviceKeyButton name=\"key_2\" float=\"true\" pos=\"210,10,250,50\"/>"
               u"<HorizontalLayout name=\"group\" float=\"true\" pos=\"0,120,300,200\">"
               u"<DeviceKeyButton name=\"key_nested\" width=\"40\"/></HorizontalLayout>"
               u"</SelectPanel></Window>";
    }
};

class SelectPanelTest : public testing::SkinTest {
  protected:
    // The controls must be registered before Create, since the layout names SelectPanel and
    // DeviceKeyButton. The recorder comes last so that notifications from building the window are
    // not counted.
    void SetUp() override {
        SkinTest::SetUp();
        RegisterUiControls();
        wnd.Create(nullptr, u"panel", win::WS_POPUP | win::WS_VISIBLE, 0);
        driver.Pump();
        recorder = std::make_unique<dui::testing::NotifyRecorder>(&wnd.GetPaintManager());
    }
    // Undone in reverse: the recorder points at the window's paint manager and has to go before
    // the window closes. The pump lets the close finish while the base fixture is still up.
    void TearDown() override {
        recorder.reset();
        wnd.Close(0);
        driver.Pump();
        SkinTest::TearDown();
    }
    // Unchecked cast: the name must belong to a DeviceKeyButton of the layout above.
    CDeviceKeyButtonUI* Key(LPCTSTR name) {
        return static_cast<CDeviceKeyButtonUI*>(wnd.GetPaintManager().FindControl(name));
    }
    // "1" or "0" per key, left to right.
    std::string Marks() {
        std::string out;
        for (LPCTSTR name : {u"key_0", u"key_1", u"key_2"})
            out += Key(name)->IsSelected() ? '1' : '0';
        return out;
    }
    // Pumps after the drag so that queued notifications have arrived before a test reads marks or
    // events.
    void Band(dui::POINT from, dui::POINT to) {
        driver.Drag(wnd.GetHWND(), from, to);
        driver.Pump();
    }

    PanelWnd wnd;
    std::unique_ptr<dui::testing::NotifyRecorder> recorder;
};

TEST_F(SelectPanelTest, BandMarksKeysItTouchesInEitherDirection) {
    // The band spans x 5 to 120 and y 5 to 60. It holds key_0 whole and overlaps key_1, which
    // starts at 110, by ten pixels; key_2 starts at 210. Touching is enough, hence "110".
    Band({5, 60}, {120, 5});
    EXPECT_EQ(Marks(), "110");
    EXPECT_EQ(recorder->Events({"click_select_end"}),
              (std::vector<std::string>{"click_select_end:panel"}));
    // Lower right to upper left gives the same band.
    Band({260, 60}, {120, 5});
    // Now x runs from 120 to 260: key_1 (110 to 150) and key_2 are touched. key_0 ends at 50 and
    // loses its earlier mark, so a band replaces the selection instead of adding to it.
    EXPECT_EQ(Marks(), "011");
}

TEST_F(SelectPanelTest, EmptyBandUnmarksAllButNestedKeysAndStillNotifies) {
    Key(u"key_nested")->SetSelected(true);
    Band({5, 60}, {260, 5});
    EXPECT_EQ(Marks(), "111");
    // This band lies between the row and the group and touches no key. It clears the three direct
    // children, but the nested key keeps the mark set by hand.
    Band({60, 70}, {100, 100});
    EXPECT_EQ(Marks(), "000");
    EXPECT_TRUE(Key(u"key_nested")->IsSelected());
    EXPECT_EQ(recorder->Events({"click_select_end"}).size(), 2u);
}

// Without a mouse move there is no band: the marks stay and nothing is sent.
TEST_F(SelectPanelTest, PressAndReleaseWithoutMoveSelectsNothing) {
    Band({5, 60}, {260, 5});
    recorder->Clear();
    driver.ClickAt(wnd.GetHWND(), {80, 80});
    EXPECT_EQ(Marks(), "111");
    EXPECT_TRUE(recorder->Events({"click_select_end"}).empty());
    // A move onto the pressed point counts as a drag with an empty band.
    const win::HWND h = wnd.GetHWND();
    // The messages are sent one by one to control the move exactly. It has zero length, yet it
    // turns the press into a drag, so the release clears the marks and notifies once.
    driver.Deliver(h, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(80, 80));
    driver.Deliver(h, win::WM_MOUSEMOVE, win::MK_LBUTTON, win::MAKELPARAM(80, 80));
    driver.Deliver(h, win::WM_LBUTTONUP, 0, win::MAKELPARAM(80, 80));
    driver.Pump();
    EXPECT_EQ(Marks(), "000");
    EXPECT_EQ(recorder->Events({"click_select_end"}).size(), 1u);
}

TEST_F(SelectPanelTest, DoubleClickOnAKeySendsDbclickThenClick) {
    // A double click arrives as press, release, double-click message, release. The second release
    // counts as a click too, so a handler of both events sees click, dbclick, click.
    driver.DoubleClick(wnd.GetHWND(), u"key_1");
    // The first press and release are an ordinary click.
    EXPECT_EQ(recorder->Events({"dbclick", "click"}),
              (std::vector<std::string>{"click:key_1", "dbclick:key_1", "click:key_1"}));
}

TEST_F(SelectPanelTest, KeyOverlaysFollowTheirFlags) {
    CDeviceKeyButtonUI* key = Key(u"key_0");
    key->SetAttribute(u"LightImage", u"file='keys/light.png'");
    key->SetAttribute(u"keysetimage", u"file='keys/keyset.png'");
    key->SetAttribute(u"gmnametextcolor", u"#FF00FF00");
    dui::RecordingRenderContext rc;
    // Paints into a recording context and returns the pictures drawn, in order. Clearing first
    // keeps an earlier paint out of the list.
    auto images = [&] {
        rc.Clear();
        key->PaintStatusImage(dui::ToHdc(&rc));
        std::vector<std::pair<std::u16string, win::DWORD>> out;
        for (const auto& call : rc.Calls()) {
            if (call.op == dui::RecordingRenderContext::Op::DrawImage)
                out.emplace_back(call.text.str(), call.argb);
        }
        return out;
    };
    // Naming the pictures is not enough to show them; each waits for its flag.
    EXPECT_TRUE(images().empty());
    // The light picture needs the light switched on, the key-set picture a key that is not at its
    // default. With both, the light is drawn first and the key-set mark over it.
    key->SetLightColor(0x00FF0000, 120, true);
    key->SetKeyDefault(false);
    const auto drawn = images();
    // Must stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].first, u"file='keys/light.png'");
    EXPECT_EQ(drawn[1].first, u"file='keys/keyset.png'");
    EXPECT_EQ(key->GetLightAlpha(), 120);
    key->SetLightColor(0x00FF0000, 120, false);
    key->SetKeyDefault(true);
    EXPECT_TRUE(images().empty());
}

}  // namespace
}  // namespace ui
