// The cairo render context: fills with alpha, frames, pies without anti-aliasing, ellipses with
// it, and clipping.
#include <gtest/gtest.h>

#include "platform/dui/render/cairo_render_context.h"
#include "platform/dui/render/pixel_test_support.h"

namespace dui {
namespace {

using testing::Canvas;

// Checks the basic shapes and clips of the render context by drawing on a white canvas and reading
// single pixels back. Rectangles include their left and top edges and exclude the right and bottom
// ones, so the probes sit on both sides of an edge. Translucent colours are compared with a small
// tolerance for rounding.
TEST(CairoRenderContext, FillRectBlendsByAlpha) {
    struct Case {
        DWORD colour;
        DWORD expected;  // over white
    };
    const Case cases[] = {
        {0xFF1E90FF, 0xFF1E90FF},
        {0x80000000, 0xFF7F7F7F},
        {0x00FF0000, 0xFFFFFFFF},  // fully transparent draws nothing
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 20);
        CairoRenderContext ctx(canvas.cr.get());
        ctx.FillRect(RECT{5, 5, 15, 15}, c.colour);
        const DWORD got = canvas.At(10, 10);
        EXPECT_NEAR(ArgbRed(got), ArgbRed(c.expected), 1) << std::hex << c.colour;
        EXPECT_NEAR(ArgbBlue(got), ArgbBlue(c.expected), 1) << std::hex << c.colour;
        EXPECT_EQ(canvas.At(4, 4), 0xFFFFFFFFu);
        EXPECT_EQ(canvas.At(15, 15), 0xFFFFFFFFu);  // right and bottom edges are exclusive
    }
}

TEST(CairoRenderContext, FrameLiesInsideTheRectangle) {
    Canvas canvas(20, 20);
    CairoRenderContext ctx(canvas.cr.get());
    // The 2 px frame covers columns and rows 2, 3, 16 and 17, so 4,4 is the first pixel inside it.
    ctx.DrawFrame(RECT{2, 2, 18, 18}, 2, 0xFFFF0000);
    EXPECT_EQ(canvas.At(2, 2), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(3, 10), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(17, 17), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(4, 4), 0xFFFFFFFFu);  // the inside stays
    EXPECT_EQ(canvas.At(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(18, 18), 0xFFFFFFFFu);
}

TEST(CairoRenderContext, PieRunsClockwiseWithoutAntialiasing) {
    Canvas canvas(40, 40);
    CairoRenderContext ctx(canvas.cr.get());
    // A quarter from three o'clock clockwise is the lower right quadrant.
    ctx.FillPie(RECT{0, 0, 40, 40}, 0, 90, 0xFF00FF00);
    EXPECT_EQ(canvas.At(28, 28), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(12, 28), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(28, 12), 0xFFFFFFFFu);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const DWORD p = canvas.At(x, y);
            // A blended edge pixel would be neither colour. ASSERT stops at the first one instead
            // of reporting up to 1600.
            ASSERT_TRUE(p == 0xFF00FF00u || p == 0xFFFFFFFFu) << x << "," << y;
        }
    }
}

TEST(CairoRenderContext, EllipseIsAntialiasedAndHonoursAlpha) {
    Canvas canvas(40, 40);
    CairoRenderContext ctx(canvas.cr.get());
    ctx.FillEllipse(RECT{0, 0, 40, 40}, 0x800000FF);
    const DWORD centre = canvas.At(20, 20);
    EXPECT_NEAR(ArgbRed(centre), 127, 1);
    EXPECT_EQ(ArgbBlue(centre), 0xFF);
    EXPECT_EQ(canvas.At(1, 1), 0xFFFFFFFFu);
    int partial = 0;
    for (int x = 0; x < 20; ++x) {
        const int red = ArgbRed(canvas.At(x, 20));
        // Along the middle row red is about 127 inside and 255 outside, so a value in between is a
        // rim pixel.
        partial += (red > 128 && red < 255) ? 1 : 0;
    }
    EXPECT_GT(partial, 0) << "the rim is blended";
}

TEST(CairoRenderContext, ClipsNestAndUnwind) {
    Canvas canvas(30, 30);
    {
        CairoRenderContext ctx(canvas.cr.get());
        ctx.PushClip(RECT{0, 0, 20, 20});
        // Nested clips intersect: only 10 to 20 is painted, though this one reaches to 30.
        ctx.PushClip(RECT{10, 10, 30, 30});
        ctx.FillRect(RECT{0, 0, 30, 30}, 0xFF000000);
        ctx.PopClip();
        // After the pop only the outer clip applies, so the red is visible.
        ctx.FillRect(RECT{0, 0, 5, 5}, 0xFFFF0000);
        ctx.PushClip(RECT{0, 0, 1, 1});  // left open: the context unwinds it
    }
    EXPECT_EQ(canvas.At(15, 15), 0xFF000000u);
    EXPECT_EQ(canvas.At(25, 25), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(5, 15), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(2, 2), 0xFFFF0000u);
    CairoRenderContext after(canvas.cr.get());
    // Lies outside both earlier clips, so it shows only if the first context left none behind.
    after.FillRect(RECT{25, 25, 30, 30}, 0xFF000000);
    EXPECT_EQ(canvas.At(27, 27), 0xFF000000u);
}

}  // namespace
}  // namespace dui
