// How controls look on the headless pixels: round corners cut the background and the frame,
// the colour changer colours a control without a picture, and a disabled control (or one in a
// disabled layout) shows greyed unless its skin gives a disabled look of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/render/image_cache.h"
#include "platform/dui/render/pixel_test_support.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/ui_driver.h"

namespace dui {
namespace {

constexpr DWORD kLookPage = 0xFF202020;
constexpr DWORD kLookWhite = 0xFFFFFFFF;
constexpr DWORD kLookRed = 0xFFFF0000;

// Rows of 40 px: a round mark, a framed panel, two changer marks, then the disabled cases.
constexpr const char16_t* kLookSkin =
    u"<Window size=\"200,360\">"
    u" <VerticalLayout bkcolor=\"#FF202020\">"
    u"  <HorizontalLayout height=\"40\">"
    u"   <Control name=\"round\" width=\"40\" bkcolor=\"#FFFFFFFF\" borderround=\"20,20\"/>"
    u"   <Control name=\"square\" width=\"40\" bkcolor=\"#FFFFFFFF\"/>"
    u"   <Control name=\"framed\" width=\"40\" bordersize=\"2\" bordercolor=\"#FFFF0000\""
    u"            borderround=\"10,10\"/>"
    u"  </HorizontalLayout>"
    u"  <HorizontalLayout height=\"40\">"
    u"   <Control name=\"mark_on\" width=\"40\" bkcolor=\"#FFFFFFFF\"/>"
    u"   <Control name=\"mark_off\" width=\"40\" bkcolor=\"#FFFFFFFF\"/>"
    u"  </HorizontalLayout>"
    u"  <Slider name=\"slider\" height=\"40\" bkcolor=\"#FFFF0000\" min=\"0\" max=\"10\""
    u"          value=\"0\"/>"
    u"  <HorizontalLayout name=\"row\" height=\"40\">"
    u"   <Slider name=\"held\" bkcolor=\"#FFFF0000\" min=\"0\" max=\"10\" value=\"0\"/>"
    u"  </HorizontalLayout>"
    u"  <Button name=\"skinned\" height=\"40\" bkcolor=\"#FFFF0000\""
    u"          disabledimage=\"file='white.png'\"/>"
    u"  <Label name=\"text\" height=\"40\" bkcolor=\"#FFFF0000\" disabledtextcolor=\"#FF808080\"/>"
    u" </VerticalLayout>"
    u"</Window>";

// How far a colour is from grey: the spread of its channels.
int Saturation(DWORD c) {
    const int r = ArgbRed(c), g = ArgbGreen(c), b = ArgbBlue(c);
    return std::max({r, g, b}) - std::min({r, g, b});
}

class ControlLook : public ::testing::Test {
  protected:
    void SetUp() override {
        m_oldResourcePath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(m_folder.Path());
        render::ImageCache::Instance().Clear();
        testing::WritePngFile(m_folder.File("white.png"), 4, 4,
                              [](int, int) { return kLookWhite; });
        ASSERT_NE(m_window.CreatePopup(), nullptr);
        win::SetWindowPos(m_window.GetHWND(), nullptr, 0, 0, 200, 360,
                          win::SWP_NOMOVE | win::SWP_NOZORDER);
        m_driver.Pump();
    }
    void TearDown() override {
        win::DestroyWindow(m_window.GetHWND());
        CPaintManagerUI::SetResourcePath(m_oldResourcePath);
        render::ImageCache::Instance().Clear();
    }
    CControlUI* Find(LPCTSTR name) { return m_driver.FindControl(m_window.GetHWND(), name); }
    // The pixel at (dx, dy) from the control's top left corner, after a repaint.
    DWORD At(LPCTSTR name, int dx, int dy) {
        m_window.GetPaintManager().Invalidate();
        m_driver.Pump();
        const RECT rc = Find(name)->GetPos();
        return m_display->PixelAt(m_window.GetHWND(), rc.left + dx, rc.top + dy);
    }

    testing::ScratchFolder m_folder;
    CDuiString m_oldResourcePath;
    std::shared_ptr<CairoHeadlessDisplay> m_display = std::make_shared<CairoHeadlessDisplay>();
    dui::testing::UiDriver m_driver{m_display};
    dui::testing::TestWindow m_window{kLookSkin};
};

TEST_F(ControlLook, RoundCornersCutTheBackgroundAndTheFrame) {
    // A 40 px square with radii of 20 is a circle: its corners show the page.
    EXPECT_EQ(At(u"round", 20, 20), kLookWhite);
    EXPECT_EQ(At(u"round", 2, 2), kLookPage);
    EXPECT_EQ(At(u"round", 37, 37), kLookPage);
    EXPECT_EQ(At(u"round", 20, 1), kLookWhite);  // the edge's middle is inside
    EXPECT_EQ(At(u"square", 1, 1), kLookWhite);
    // The frame runs round the corner: its straight part is there, the corner itself is not.
    EXPECT_EQ(At(u"framed", 20, 0), kLookRed);
    EXPECT_EQ(At(u"framed", 0, 0), kLookPage);
    EXPECT_EQ(At(u"framed", 20, 20), kLookPage);
}

TEST_F(ControlLook, TheChangerColoursAControlWithoutAPicture) {
    // Colour words run red, blue, green: 0x99FF00 is green 0x99 and blue 0xFF.
    CControlUI* on = Find(u"mark_on");
    on->SetChangerColor(0x99FF00);
    on->SetChangerAlpha(255);
    on->SetIsChangerColor(true);
    EXPECT_EQ(At(u"mark_on", 20, 20), 0xFF0099FFu);
    // At alpha 0 the changer is fully transparent, as it is over pictures.
    CControlUI* off = Find(u"mark_off");
    off->SetChangerAlpha(0);
    off->SetIsChangerColor(true);
    EXPECT_EQ(At(u"mark_off", 20, 20), kLookPage);
}

TEST_F(ControlLook, DisabledControlsShowGreyedUnlessTheSkinGivesTheirLook) {
    EXPECT_EQ(At(u"slider", 20, 20), kLookRed);
    Find(u"slider")->SetEnabled(false);
    const DWORD slider = At(u"slider", 20, 20);
    EXPECT_LT(Saturation(slider), 8) << std::hex << slider;
    EXPECT_NE(slider, kLookPage);

    // A disabled layout greys what it holds; the control keeps its own setting.
    EXPECT_EQ(At(u"held", 20, 20), kLookRed);
    Find(u"row")->SetEnabled(false);
    EXPECT_LT(Saturation(At(u"held", 20, 20)), 8);
    EXPECT_TRUE(Find(u"held")->IsEnabled());
    Find(u"row")->SetEnabled(true);
    EXPECT_EQ(At(u"held", 20, 20), kLookRed);

    // A disabled image or text colour from the skin is its look: drawn as it is.
    Find(u"skinned")->SetEnabled(false);
    EXPECT_EQ(At(u"skinned", 20, 20), kLookWhite);
    Find(u"text")->SetEnabled(false);
    EXPECT_EQ(At(u"text", 20, 20), kLookRed);
}

}  // namespace
}  // namespace dui
