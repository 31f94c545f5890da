// A layout rendered by the headless display with pixels: background colours, text inside its
// label, a tinted image, and the PNG snapshot of the window.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/render/image_cache.h"
#include "platform/dui/render/pixel_test_support.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/ui_driver.h"

namespace dui {
namespace {

// Renders a small layout in a real window object on a headless display and reads the result back
// as pixels. A test hands the display to a driver, creates the window and pumps, since the
// painting happens during the pump; only then do the display's pixels, paint area or recorded
// calls describe the window. A change to a control is likewise visible after the next pump. One
// test works without a window and drives the window buffers directly, to check how a partial pass
// treats the picture that is already there.
constexpr DWORD kBlue = 0xFF1E90FF;
constexpr DWORD kWhite = 0xFFFFFFFF;

// The rows from the top: the label at 0 to 40, the tinted picture at 40 to 60, the half black
// control at 60 to 80, and the layout's own background from 80 to 120. The probes at y 50, 70 and
// 110 depend on these heights.
constexpr const char16_t* kSkin =
    u"<Window size=\"200,120\">"
    u" <VerticalLayout bkcolor=\"#FF1E90FF\">"
    u"  <Label name=\"caption\" text=\"Hello\" textcolor=\"#FF000000\" bkcolor=\"#FFFFFFFF\""
    u"         height=\"40\" align=\"center\"/>"
    u"  <Control height=\"20\" bkimage=\"file='white.png' tint='#80FF0000'\"/>"
    u"  <Control height=\"20\" bkcolor=\"#80000000\"/>"
    u" </VerticalLayout>"
    u"</Window>";

class LayoutPixels : public ::testing::Test {
  protected:
    void SetUp() override {
        m_oldResourcePath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(m_folder.Path());
        render::ImageCache::Instance().Clear();
        testing::WritePngFile(m_folder.File("white.png"), 4, 4, [](int, int) { return kWhite; });
    }
    void TearDown() override {
        CPaintManagerUI::SetResourcePath(m_oldResourcePath);
        render::ImageCache::Instance().Clear();
    }

    testing::ScratchFolder m_folder;
    CDuiString m_oldResourcePath;
};

TEST_F(LayoutPixels, RendersColoursTextAndTintedImages) {
    auto display = std::make_shared<CairoHeadlessDisplay>();
    dui::testing::UiDriver driver(display);
    dui::testing::TestWindow window(kSkin);
    ASSERT_NE(window.CreatePopup(), nullptr);
    win::SetWindowPos(window.GetHWND(), nullptr, 0, 0, 200, 120,
                      win::SWP_NOMOVE | win::SWP_NOZORDER);
    driver.Pump();
    const HWND hwnd = window.GetHWND();

    // The label's white row holds the text and nothing of it spills over.
    render::SurfacePtr picture = display->CopyWindowPicture(hwnd);
    ASSERT_TRUE(picture);
    // Counts the pixels that are not pure white, blended glyph edges included. The low limit
    // proves that text was drawn without depending on the exact font.
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            ink += render::PixelAt(picture.get(), x, y) != kWhite ? 1 : 0;
    EXPECT_GT(ink, 20);
    EXPECT_EQ(display->PixelAt(hwnd, 2, 2), kWhite);     // corner of the label: no text there
    EXPECT_EQ(display->PixelAt(hwnd, 100, 110), kBlue);  // the layout's own background
    // A picture tinted half red: half red over the blue background.
    const DWORD tinted = display->PixelAt(hwnd, 100, 50);
    // Red is 128 + 0x1E * 127 / 255 = 143, or 0x8F; blue is 0xFF * 127 / 255 = 0x7F.
    EXPECT_NEAR(ArgbRed(tinted), 0x8F, 2);
    EXPECT_NEAR(ArgbBlue(tinted), 0x7F, 2);
    // Half black over the blue background.
    const DWORD shaded = display->PixelAt(hwnd, 100, 70);
    EXPECT_NEAR(ArgbBlue(shaded), 0x7F, 2);
    // Black adds nothing, so the background's red is just halved: 0x1E * 127 / 255 is about 0x0F.
    EXPECT_NEAR(ArgbRed(shaded), 0x0F, 2);

    const std::string png = m_folder.File("snap.png");
    EXPECT_TRUE(SaveSnapshot(hwnd, CDuiString::FromUtf8(png)));
    // Read back with cairo itself, so the file is checked as a PNG and not only by the return
    // value.
    render::SurfacePtr loaded(cairo_image_surface_create_from_png(png.c_str()));
    ASSERT_TRUE(render::SurfaceOk(loaded.get()));
    EXPECT_EQ(cairo_image_surface_get_width(loaded.get()), 200);
    EXPECT_EQ(render::PixelAt(loaded.get(), 100, 110), kBlue);
    EXPECT_FALSE(SaveSnapshot(hwnd, u"/nonexistent-folder/snap.png"));

    win::DestroyWindow(hwnd);
    driver.Pump();
    EXPECT_FALSE(SaveSnapshot(hwnd, CDuiString::FromUtf8(png)));  // the picture went with it
}

// A control repainting itself has the next pass draw its own area only; the rest of the
// picture stays as the last pass drew it, and a repaint of the whole window draws everything.
TEST_F(LayoutPixels, AControlsRepaintDrawsItsAreaOnly) {
    auto display = std::make_shared<CairoHeadlessDisplay>();
    dui::testing::UiDriver driver(display);
    dui::testing::TestWindow window(kSkin);
    ASSERT_NE(window.CreatePopup(), nullptr);
    win::SetWindowPos(window.GetHWND(), nullptr, 0, 0, 200, 120,
                      win::SWP_NOMOVE | win::SWP_NOZORDER);
    driver.Pump();
    const HWND hwnd = window.GetHWND();
    CControlUI* caption = window.GetPaintManager().FindControl(u"caption");
    ASSERT_NE(caption, nullptr);

    // No explicit Invalidate: setting the colour has to request the repaint by itself.
    caption->SetBkColor(0xFF00FF00);
    driver.Pump();
    // The last pass was limited to the label. The blue pixel checked below lies outside it and so
    // comes from the first pass.
    EXPECT_EQ(display->PaintArea(hwnd), caption->GetPos());
    EXPECT_EQ(display->PixelAt(hwnd, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(display->PixelAt(hwnd, 100, 110), kBlue);

    window.GetPaintManager().Invalidate();
    driver.Pump();
    // An empty rectangle stands for a pass over the whole window.
    EXPECT_EQ(display->PaintArea(hwnd), RECT{});
    EXPECT_EQ(display->PixelAt(hwnd, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(display->PixelAt(hwnd, 100, 110), kBlue);
    win::DestroyWindow(hwnd);
    driver.Pump();
}

TEST(WindowBuffers, APartialPassKeepsTheRestOfThePicture) {
    constexpr DWORD kRed = 0xFFFF0000;
    render::WindowBuffers buffers;
    // Only a key for the buffers; no window with this handle is created.
    const auto hwnd = reinterpret_cast<HWND>(0x1234);
    buffers.Begin(hwnd, 8, 8).FillRect(RECT{0, 0, 8, 8}, kRed);
    buffers.End(hwnd);

    // Reaches below the 8 px high picture. Begin writes the area back cut to the picture, so 20
    // becomes 8.
    RECT area{2, 2, 4, 20};
    // The fill covers the whole picture, but only columns 2 and 3 may change. The probes at 1 and
    // 5 lie on either side and must keep the red of the first pass.
    buffers.Begin(hwnd, 8, 8, &area).FillRect(RECT{0, 0, 8, 8}, kBlue);
    EXPECT_EQ(area, (RECT{2, 2, 4, 8})) << "within the picture";
    buffers.End(hwnd);
    render::SurfacePtr picture = buffers.Copy(hwnd);
    ASSERT_TRUE(picture);
    EXPECT_EQ(render::PixelAt(picture.get(), 3, 3), kBlue);
    EXPECT_EQ(render::PixelAt(picture.get(), 1, 3), kRed);
    EXPECT_EQ(render::PixelAt(picture.get(), 5, 3), kRed);

    // A different size cannot keep the old picture, so Begin empties the area to tell the caller
    // to draw everything.
    RECT resized{2, 2, 4, 4};
    buffers.Begin(hwnd, 9, 9, &resized);
    EXPECT_EQ(resized, RECT{}) << "a new picture is drawn whole";
    buffers.End(hwnd);
    buffers.Drop(hwnd);
}

TEST_F(LayoutPixels, RecordingStillSeesTheCalls) {
    auto display = std::make_shared<CairoHeadlessDisplay>();
    dui::testing::UiDriver driver(display);
    // Switched on before the window exists, so its first paint is recorded. In this mode the calls
    // are kept and there is no picture to copy.
    display->SetRecording(true);
    dui::testing::TestWindow window(kSkin);
    ASSERT_NE(window.CreatePopup(), nullptr);
    driver.Pump();
    EXPECT_FALSE(display->LastPaint(window.GetHWND()).empty());
    EXPECT_EQ(display->CopyWindowPicture(window.GetHWND()), nullptr);
    win::DestroyWindow(window.GetHWND());
    driver.Pump();
}

}  // namespace
}  // namespace dui
