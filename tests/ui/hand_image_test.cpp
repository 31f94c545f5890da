// Picture controls and the picture picker: crop strings, dragging, delete icon and results.
#include "ui/hand_image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dui/render/image_cache.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/window_impl_base.h"
#include "skin_test_support.h"
#include "ui/control_factories.h"
#include "ui/hand_select_img_wnd.h"

namespace ui {
namespace {

// Writes a plain PNG of the given size into the test's data folder; answers its absolute path.
CDuiString WritePicture(const std::filesystem::path& folder, const char* name, int w, int h) {
    // The folder need not exist yet, and cairo would not create it when writing the file.
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.2, 0.5, 0.7);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The pixels belong to the surface, so it is written after the drawing context is gone but
    // before it is destroyed itself.
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    // Another test may have loaded a picture from the same path; without this the cache could
    // answer with the old one.
    dui::render::ImageCache::Instance().Forget(CDuiString::FromUtf8(path.string()));
    return CDuiString::FromUtf8(path.string());
}

// The crop frame spans 50 to 350 both ways, so it is 300 by 300 with its centre at (200, 200). The
// expected crop sizes and the starting point of DragBy rest on these numbers. The second control
// lies in the corner, clear of the frame.
class CropWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"CropWnd"; }
    CDuiString GetSkinFile() override {
        return u"<Window size=\"400,400\"><VerticalLayout name=\"root\">"
               u"<HandImgSelectButton name=\"crop\" float=\"true\" pos=\"50,50,350,350\"/>"
               u"<HandImgButton name=\"pic\" float=\"true\" pos=\"0,0,40,40\"/>"
               u"</VerticalLayout></Window>";
    }
};

class HandImageTest : public testing::SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        RegisterUiControls();
        wnd.Create(nullptr, u"crop", win::WS_POPUP | win::WS_VISIBLE, 0);
        driver.Pump();
        crop = static_cast<CHandImgSelectButtonUI*>(wnd.GetPaintManager().FindControl(u"crop"));
        big = WritePicture(home.UserFolder(), "big picture.png", 1000, 800);
    }
    void TearDown() override {
        wnd.Close(0);
        driver.Pump();
        SkinTest::TearDown();
    }
    // Drags the picture by (dx, dy) starting at the frame's centre.
    void DragBy(int dx, int dy) { driver.Drag(wnd.GetHWND(), {200, 200}, {200 + dx, 200 + dy}); }
    // Gives the crop in the order of the source attribute, so it can be compared without the path
    // around it.
    std::u16string Source() const {
        const dui::RECT r = crop->GetCropRect();
        return dui::FormatString(u"%d,%d,%d,%d", r.left, r.top, r.right, r.bottom).str();
    }

    testing::ScopedDataHome home;
    CropWnd wnd;
    CHandImgSelectButtonUI* crop = nullptr;
    CDuiString big;
};

TEST_F(HandImageTest, LargePictureStartsAtTheTopLeftAndFollowsTheDrag) {
    crop->SetHandImage(big);
    // The crop has the size of the frame, in picture pixels: 300 by 300 out of 1000 by 800.
    EXPECT_EQ(crop->GetImageString(), u"file='" + big + u"' source='0,0,300,300'");
    DragBy(-50, -20);
    // Dragging the picture left and up uncovers what lies right and below, so the crop moves
    // against the drag: 0 + 50 and 0 + 20.
    EXPECT_EQ(crop->GetImageString(), u"file='" + big + u"' source='50,20,350,320'");
    // Back right by more than the crop's left edge: it stops at the edge, keeping its width.
    DragBy(20, 0);
    // 50 - 20 = 30 for the left edge; the drag below would give 30 - 50 = -20, which is held at 0
    // with the right edge at 300.
    EXPECT_EQ(Source(), u"30,20,330,320");
    DragBy(50, 0);
    EXPECT_EQ(Source(), u"0,20,300,320");
}

TEST_F(HandImageTest, CropMayEndBeyondThePictureByLessThanOneStep) {
    crop->SetHandImage(big);
    // One long drag, ending far outside the window, brings the right edge to 695 + 300 = 995,
    // still within the picture's 1000.
    DragBy(-695, 0);
    EXPECT_EQ(Source(), u"695,0,995,300");
    // What counts is the right edge before the move: 995 is inside 1000, so the whole step of 20
    // is taken and the crop ends at 1015.
    DragBy(-20, 0);
    EXPECT_EQ(Source(), u"715,0,1015,300");
    DragBy(-20, 0);  // the right edge is past the picture: no further
    EXPECT_EQ(Source(), u"715,0,1015,300");
}

TEST_F(HandImageTest, SmallPictureGivesTheBarePathAndDoesNotMove) {
    // 200 by 150 is smaller than the frame in both directions.
    const CDuiString small = WritePicture(home.UserFolder(), "small.png", 200, 150);
    crop->SetHandImage(small);
    EXPECT_EQ(crop->GetImageString(), small);
    DragBy(-40, -40);
    // Once a drag has been tried the answer carries a source part. It stays at the origin with the
    // frame's size, 300 by 300, which is more than the picture holds.
    EXPECT_EQ(crop->GetImageString(), u"file='" + small + u"' source='0,0,300,300'");
    DragBy(40, 40);
    EXPECT_EQ(Source(), u"0,0,300,300");
}

TEST_F(HandImageTest, UnreadablePictureLeavesTheCropEmpty) {
    crop->SetHandImage(u"/no/such/picture.png");
    EXPECT_TRUE(crop->GetImageString().IsEmpty());
}

TEST_F(HandImageTest, CursorNamesAndDeleteIconHit) {
    crop->SetAttribute(u"cursor", u"SizeAll");
    EXPECT_EQ(crop->GetCursor(), 32646);
    crop->SetAttribute(u"cursor", u"size");
    EXPECT_EQ(crop->GetCursor(), 32640);
    // An unknown name leaves the cursor set before it in place.
    crop->SetAttribute(u"cursor", u"bogus");
    EXPECT_EQ(crop->GetCursor(), 32640);

    auto* pic = static_cast<CHandImgButtonUI*>(wnd.GetPaintManager().FindControl(u"pic"));
    EXPECT_EQ(pic->GetDeleteRect(), (dui::RECT{10, 11, 30, 31}));
    dui::testing::NotifyRecorder rec(&wnd.GetPaintManager());
    // The same point, inside the delete icon, is clicked twice. While the control counts as having
    // no image this is a plain click; after SetNoImage(false) it asks for deletion. The third
    // click, at (5, 5), misses the icon and is plain again.
    driver.ClickAt(wnd.GetHWND(), {20, 20});
    pic->SetNoImage(false);
    driver.ClickAt(wnd.GetHWND(), {20, 20});
    driver.ClickAt(wnd.GetHWND(), {5, 5});
    EXPECT_EQ(rec.Events({"click", "click_handdelete"}),
              (std::vector<std::string>{"click:pic", "click_handdelete:pic", "click:pic"}));
}

TEST_F(HandImageTest, PickerAnswersTheCropOnOk) {
    CHandSelectImgWnd picker;
    picker.Create(wnd.GetHWND(), u"HandSelectImgWnd", win::WS_POPUP | win::WS_VISIBLE,
                  win::WS_EX_TOOLWINDOW, 0, 0, 400, 460);
    picker.SetImageData(big, 144, wnd.GetHWND());
    picker.CenterWindow();
    // The answer has to be set up before ShowModal, which does not return until the picker is
    // closed.
    driver.AnswerModal(u"HandSelectImgWnd", [](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        auto* frame = d.FindControl(w, u"handimgbtn");
        const dui::POINT c = dui::testing::UiDriver::CenterOf(frame);
        d.Drag(w, c, {c.x - 50, c.y - 20});
        d.Click(w, u"okbtn");
    });
    EXPECT_EQ(picker.ShowModal(), 1u);
    // The same drag as in the first test gives the same source, so the picker's frame must also
    // crop 300 by 300.
    EXPECT_EQ(picker.GetImageString(), u"file='" + big + u"' source='50,20,350,320'");
    EXPECT_EQ(picker.GetDPI(), 144);
}

struct CloseCase {
    const char* what;
    bool systemClose;
};

TEST_F(HandImageTest, PickerCancelsOnCloseButtonAndSystemCloseWithoutEndingTheProgram) {
    for (const CloseCase c : {CloseCase{"close button", false}, CloseCase{"system close", true}}) {
        // Each round needs its own picker, since the one before has been closed.
        CHandSelectImgWnd picker;
        picker.Create(wnd.GetHWND(), u"HandSelectImgWnd", win::WS_POPUP | win::WS_VISIBLE,
                      win::WS_EX_TOOLWINDOW, 0, 0, 400, 460);
        picker.SetImageData(big, 100, wnd.GetHWND());
        // 100 comes back as 96, whereas the 144 of the test above is kept.
        EXPECT_EQ(picker.GetDPI(), 96) << c.what;
        driver.AnswerModal(u"HandSelectImgWnd", [c](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            // This is the message Windows sends for Close in the system menu and for Alt+F4; it
            // does not pass through the button.
            if (c.systemClose)
                w.SendMessage(win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
            else
                d.Click(w, u"closebtn");
        });
        EXPECT_EQ(picker.ShowModal(), 0u) << c.what;
        // A quit message left in the queue would end the program's message loop, so cancelling may
        // close the picker only and must leave its owner standing.
        EXPECT_FALSE(driver.QuitPosted()) << c.what;
        EXPECT_TRUE(win::IsWindow(wnd.GetHWND())) << c.what;
    }
}

}  // namespace
}  // namespace ui
