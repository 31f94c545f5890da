// The animated picture: frame timing on the manual clock, play, pause, stop and hiding.
#include <gtest/gtest.h>

#include "platform/dui/controls/gif_anim.h"
#include "platform/dui/test_window.h"
#include "platform/dui/testing/ui_driver.h"

namespace dui {
namespace {

using testing::TestWindow;
using testing::UiDriver;

// Checks how an animated picture moves through its frames as the driver advances a manual clock. A
// substitute frame source supplies the delays by image name, so no picture files are needed. It
// must be installed before Build creates the window, because the control asks for its frames from
// then on. The tests then compare the current frame, the playing state and the recorded drawing
// calls.
class GifAnimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The source is shared beyond this fixture, so the old one is kept and put back in
        // TearDown. Unknown names give no frames, which stands for a missing picture.
        previous = SetAnimationFrameSource([](const CDuiString& image) {
            if (image == CDuiString(u"spin.gif"))
                return AnimationFrames{{100, 0, 300}};  // a zero delay shows for 100 ms
            if (image == CDuiString(u"still.gif"))
                return AnimationFrames{{100}};
            return AnimationFrames{};
        });
    }
    void TearDown() override { SetAnimationFrameSource(previous); }

    // The attributes are pasted into the markup as they are, so callers must supply the quotes.
    // The result is null if the window cannot be created.
    CGifAnimUI* Build(const char16_t* attrs) {
        skin =
            CDuiString(uR"(<Window size="100,100"><GifAnim name="anim" )") + attrs + u"/></Window>";
        w = std::make_unique<TestWindow>(skin);
        if (w->CreatePopup() == nullptr)
            return nullptr;
        driver.Pump();
        return static_cast<CGifAnimUI*>(
            w->GetPaintManager().FindControl(u"anim")->GetInterface(u"GifAnim"));
    }

    AnimationFrameSource previous;
    UiDriver driver;
    // Declared before the window, so the markup outlives the window built from it.
    CDuiString skin;
    std::unique_ptr<TestWindow> w;
};

TEST_F(GifAnimTest, FramesAdvanceWithTheirOwnDelaysAndLoop) {
    CGifAnimUI* anim = Build(u"bkimage=\"spin.gif\"");
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(anim->GetFrameCount(), 3);
    // Frame changes fall at 100, 200 and 500 ms. The steps stop at 90 and 490 to show that no
    // change comes early, and the one at 500 wraps to frame 0.
    driver.AdvanceClock(90);
    EXPECT_EQ(anim->GetCurrentFrame(), 0);
    driver.AdvanceClock(10);
    EXPECT_EQ(anim->GetCurrentFrame(), 1);
    driver.AdvanceClock(100);
    EXPECT_EQ(anim->GetCurrentFrame(), 2);
    driver.AdvanceClock(290);
    EXPECT_EQ(anim->GetCurrentFrame(), 2);
    driver.AdvanceClock(10);
    EXPECT_EQ(anim->GetCurrentFrame(), 0);
}

TEST_F(GifAnimTest, PauseHoldsStopRewindsPlayResumes) {
    CGifAnimUI* anim = Build(u"bkimage=\"spin.gif\" autoplay=\"false\"");
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->IsPlaying());
    driver.AdvanceClock(500);
    EXPECT_EQ(anim->GetCurrentFrame(), 0);
    anim->PlayGif();
    driver.AdvanceClock(100);
    EXPECT_EQ(anim->GetCurrentFrame(), 1);
    anim->PauseGif();
    driver.AdvanceClock(1000);
    EXPECT_EQ(anim->GetCurrentFrame(), 1);
    anim->StopGif();
    EXPECT_EQ(anim->GetCurrentFrame(), 0);
    anim->PlayGif();
    // The picture is playing when it is hidden, so hiding alone has to stop it.
    anim->SetVisible(false);  // hidden pictures do not animate
    EXPECT_FALSE(anim->IsPlaying());
    driver.AdvanceClock(1000);
    EXPECT_EQ(anim->GetCurrentFrame(), 0);
}

TEST_F(GifAnimTest, StillOrMissingPicturesDoNotStartATimer) {
    CGifAnimUI* anim = Build(u"bkimage=\"still.gif\"");
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->IsPlaying());
    anim->SetAnimationImage(u"missing.gif");
    anim->PlayGif();
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->GetFrameCount(), 0);
    // Setting a picture with several frames starts it without another call to PlayGif.
    anim->SetAnimationImage(u"spin.gif");
    EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(GifAnimTest, EachFrameIsDrawnAsTheImageWithItsFrameNumber) {
    CGifAnimUI* anim = Build(u"bkimage=\"spin.gif\"");
    ASSERT_NE(anim, nullptr);
    driver.Display().SetRecording(true);
    // Moves to the second frame. Frame numbers count from zero, so it is drawn with number 1, and
    // just once in that paint.
    driver.AdvanceClock(100);
    std::vector<CDuiString> modifies;
    for (const auto& call : driver.Display().LastPaint(w->GetHWND())) {
        if (call.op == RecordingRenderContext::Op::DrawImage &&
            call.text == CDuiString(u"spin.gif"))
            modifies.push_back(call.modify);
    }
    EXPECT_EQ(modifies, std::vector<CDuiString>{CDuiString(u"frame='1'")});
}

}  // namespace
}  // namespace dui
