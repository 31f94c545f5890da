// Pictures drawn from image strings: formats, source and dest, mask, fade, nine-slice corners
// and holes, tiling, the tint, named images, DPI variants and the cache.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dui/controls/gif_anim.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render/cairo_render_context.h"
#include "platform/dui/render/image_cache.h"
#include "platform/dui/render/image_decode.h"
#include "platform/dui/render/pixel_test_support.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace dui {
namespace {

using testing::Canvas;

// Draws small generated pictures through the cairo render context and compares single canvas
// pixels with the expected colours. The fixture points the resource path at a scratch folder, so
// the bare file names in the image strings resolve there, and each test adds what further pictures
// it needs. An image string says what to draw, and a modify string passed next to it can add or
// override attributes. Pictures are loaded through one shared cache, which lives longer than a
// test and therefore has to be emptied around each of them.
constexpr DWORD kImageRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kImageBlue = 0xFF0000FF;
constexpr DWORD kImageWhite = 0xFFFFFFFF;
constexpr DWORD kBlack = 0xFF000000;

class ImageDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        // Path and cache are global. The old path is kept for TearDown, and the cache is emptied
        // because names such as half.png return in other tests with files of their own, while a
        // cached picture outlives a change of its file.
        m_oldResourcePath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(m_folder.Path());
        render::ImageCache::Instance().Clear();
        // Quadrants: red, green / blue, black.
        testing::WritePngFile(m_folder.File("quad.png"), 4, 4, [](int x, int y) {
            if (y < 2)
                return x < 2 ? kImageRed : kGreen;
            return x < 2 ? kImageBlue : kBlack;
        });
        // A 2 px red border around a blue centre.
        testing::WritePngFile(m_folder.File("frame.png"), 6, 6, [](int x, int y) {
            // Leaves columns and rows 2 and 3 as the blue centre.
            const bool border = x < 2 || y < 2 || x >= 4 || y >= 4;
            return border ? kImageRed : kImageBlue;
        });
    }
    void TearDown() override {
        CPaintManagerUI::SetResourcePath(m_oldResourcePath);
        render::ImageCache::Instance().Clear();
    }
    void WriteBytes(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a draw reads it.
        std::ofstream(m_folder.File(name), std::ios::binary) << bytes;
    }

    // Each test gets its own fixture object and so its own folder, deleted only after TearDown has
    // run.
    testing::ScratchFolder m_folder;
    CDuiString m_oldResourcePath;
};

TEST_F(ImageDraw, SourceDestAndClampsToTheItem) {
    struct Case {
        const char16_t* image;
        POINT probe;
        DWORD expected;
    };
    // The item is as large as quad.png, so without source or dest the pixels map one to one: 13,13
    // shows picture pixel 3,3, which is black. A source is left, top, right, bottom with the last
    // two exclusive. A dest is relative to the item: 2,2,4,4 covers 12 to 14 on the canvas, and
    // 2,2,40,40 is cut at 14, so the probe at 14,14 is the first pixel that must stay white.
    const RECT item{10, 10, 14, 14};
    const Case cases[] = {
        {u"quad.png", {10, 10}, kImageRed},
        {u"quad.png", {13, 13}, kBlack},
        {u"file='quad.png' source='2,0,4,2'", {10, 10}, kGreen},  // one quadrant fills the item
        {u"file='quad.png' source='2,0,4,2'", {13, 13}, kGreen},
        {u"file='quad.png' dest='2,2,4,4'", {11, 11}, kImageWhite},  // outside dest: untouched
        {u"file='quad.png' dest='2,2,4,4'", {12, 12}, kImageRed},
        {u"file='quad.png' dest='2,2,40,40'", {14, 14}, kImageWhite},  // dest never leaves the item
    };
    for (const Case& c : cases) {
        // A new white canvas per case keeps an earlier case's pixels from satisfying a later
        // check.
        Canvas canvas(20, 20);
        CairoRenderContext ctx(canvas.cr.get());
        EXPECT_TRUE(ctx.DrawImage(item, RECT{0, 0, 20, 20}, c.image, {}));
        EXPECT_EQ(canvas.At(c.probe.x, c.probe.y), c.expected)
            << CDuiString(c.image).ToUtf8() << " @" << c.probe.x << "," << c.probe.y;
    }
}

TEST_F(ImageDraw, PaintRectangleLimitsTheDrawing) {
    Canvas canvas(20, 20);
    CairoRenderContext ctx(canvas.cr.get());
    // The paint rectangle ends at 12, so only 10 to 12 of the item is drawn. Pixel 13,13 would be
    // black without that limit.
    EXPECT_TRUE(ctx.DrawImage(RECT{10, 10, 14, 14}, RECT{0, 0, 12, 12}, u"quad.png", {}));
    EXPECT_EQ(canvas.At(11, 11), kImageRed);
    EXPECT_EQ(canvas.At(13, 13), kImageWhite);
}

TEST_F(ImageDraw, MaskFadeAndModifyString) {
    Canvas canvas(20, 20);
    CairoRenderContext ctx(canvas.cr.get());
    EXPECT_TRUE(
        ctx.DrawImage(RECT{0, 0, 4, 4}, RECT{0, 0, 20, 20}, u"quad.png", u"mask='#FF0000'"));
    EXPECT_EQ(canvas.At(0, 0), kImageWhite);  // the mask colour is transparent
    EXPECT_EQ(canvas.At(3, 0), kGreen);
    // Both strings set a fade and the modify string's wins. With 255 the pixel would be plain
    // black; with 128 it is 255 * 127 / 255 = 127.
    EXPECT_TRUE(ctx.DrawImage(RECT{10, 10, 14, 14}, RECT{0, 0, 20, 20},
                              u"file='quad.png' fade='255'", u"fade='128'"));
    const DWORD faded = canvas.At(13, 13);  // black at half strength over white
    EXPECT_NEAR(ArgbRed(faded), 127, 2);
}

TEST_F(ImageDraw, CornersKeepTheirSizeAndHoleSkipsTheMiddle) {
    // The 6x6 frame is drawn at 24x24 with 2 px corners, so its 2x2 centre grows to cover 2 to 22.
    // Pixel 12,2 is the centre's first row and 22,12 the right edge's first column. Scaling the
    // picture as a whole would make the border 8 px thick and 12,2 red. With the hole the centre
    // is left out and the white canvas shows.
    for (bool hole : {false, true}) {
        Canvas canvas(30, 30);
        CairoRenderContext ctx(canvas.cr.get());
        const CDuiString image = hole ? u"file='frame.png' corner='2,2,2,2' hole='true'"
                                      : u"file='frame.png' corner='2,2,2,2'";
        EXPECT_TRUE(ctx.DrawImage(RECT{0, 0, 24, 24}, RECT{0, 0, 30, 30}, image, {}));
        EXPECT_EQ(canvas.At(1, 1), kImageRed);
        EXPECT_EQ(canvas.At(12, 1), kImageRed);  // top edge stretched, still 2 px high
        EXPECT_EQ(canvas.At(12, 2), hole ? kImageWhite : kImageBlue);
        EXPECT_EQ(canvas.At(22, 12), kImageRed);
        EXPECT_EQ(canvas.At(12, 12), hole ? kImageWhite : kImageBlue);
    }
}

TEST_F(ImageDraw, TilesInsteadOfStretching) {
    testing::WritePngFile(m_folder.File("stripe.png"), 2, 1,
                          [](int x, int) { return x == 0 ? kImageRed : kImageBlue; });
    Canvas canvas(8, 2);
    CairoRenderContext ctx(canvas.cr.get());
    EXPECT_TRUE(
        ctx.DrawImage(RECT{0, 0, 8, 1}, RECT{0, 0, 8, 2}, u"file='stripe.png' xtiled='true'", {}));
    // Four copies of the 2 px picture alternate red and blue. Stretching would give red in columns
    // 0 to 3 and blue in 4 to 7.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(canvas.At(x, 0), x % 2 == 0 ? kImageRed : kImageBlue) << x;
}

// A tinted picture is its shape in the tint colour, the tint's alpha its opacity: an LED at
// level 0 shows nothing of its picture, at full level its colour alone.
TEST_F(ImageDraw, TintDrawsThePicturesShapeInItsColour) {
    testing::WritePngFile(m_folder.File("half.png"), 4, 1,
                          [](int x, int) { return x < 2 ? kImageWhite : 0x00000000u; });
    struct Case {
        const char16_t* tint;
        int blue;  // over black
    };
    // The expected blue over black is the tint's alpha: 0x80 gives 128 and 0xFF gives 255. With
    // alpha 0 the tint's colour makes no difference, so even white leaves the canvas black.
    const Case cases[] = {{u"tint='#800000FF'", 128},
                          {u"tint='#FF0000FF'", 255},
                          {u"tint='#000000FF'", 0},
                          {u"tint='#00FFFFFF'", 0}};
    for (const Case& c : cases) {
        Canvas canvas(4, 1, kBlack);
        CairoRenderContext ctx(canvas.cr.get());
        EXPECT_TRUE(ctx.DrawImage(RECT{0, 0, 4, 1}, RECT{0, 0, 4, 1}, u"half.png", c.tint));
        const DWORD tinted = canvas.At(0, 0);
        // The picture itself is white, so any red or green here would mean that its own colour
        // came through.
        EXPECT_EQ(ArgbRed(tinted), 0) << CDuiString(c.tint).ToUtf8();
        EXPECT_EQ(ArgbGreen(tinted), 0) << CDuiString(c.tint).ToUtf8();
        EXPECT_NEAR(ArgbBlue(tinted), c.blue, 2) << CDuiString(c.tint).ToUtf8();
        EXPECT_EQ(canvas.At(3, 0), kBlack);  // transparent picture pixels stay untouched
    }
    // The tint is found behind other attributes, but its name must match as a whole: xtint does
    // not count, and 0 stands for no tint.
    EXPECT_EQ(ParseTint(u"fade='3' tint='#FF102030'"), 0xFF102030u);
    EXPECT_EQ(ParseTint(u"xtint='#FF102030'"), 0u);

    // The colour changer's tint reaches the picture directly and wins over the modify string's.
    Canvas changed(4, 1, kBlack);
    CairoRenderContext changer(changed.cr.get());
    // The last two arguments are the colour and its opacity: full blue at 0x80 over black gives
    // 128. Green stays 0 because the modify string's tint is not used.
    EXPECT_TRUE(changer.DrawImageTinted(RECT{0, 0, 4, 1}, RECT{0, 0, 4, 1}, u"half.png",
                                        u"tint='#FF00FF00'", 0xFF0000FF, 0x80));
    EXPECT_EQ(ArgbGreen(changed.At(0, 0)), 0);
    EXPECT_NEAR(ArgbBlue(changed.At(0, 0)), 128, 2);
    EXPECT_EQ(changed.At(3, 0), kBlack);
    // An empty image string has nothing to draw and reports failure, whatever the tint.
    EXPECT_FALSE(changer.DrawImageTinted(RECT{0, 0, 4, 1}, RECT{0, 0, 4, 1}, {}, {}, 0, 0x80));
}

TEST_F(ImageDraw, TintedPictureFollowsEachPlaceAndSize) {
    // Tinted drawing keeps the picture's scaled cover between paints; each size and place must
    // still get its own.
    testing::WritePngFile(m_folder.File("half.png"), 4, 1,
                          [](int x, int) { return x < 2 ? kImageWhite : 0x00000000u; });
    struct Case {
        RECT item;
        int lit;   // a pixel inside the picture's opaque half
        int dark;  // a pixel inside its transparent half
    };
    // The left half of the picture is opaque. At 2 to 10 it is drawn twice as wide, so 2 to 6 is
    // lit and 6 to 10 dark. The third case has the size of the first again but starts one pixel
    // further right, so a cover reused for its size must still be moved.
    const Case cases[] = {{{0, 0, 4, 1}, 0, 3}, {{2, 0, 10, 1}, 3, 9}, {{1, 0, 5, 1}, 1, 4}};
    for (const Case& c : cases) {
        Canvas canvas(10, 1, kBlack);
        CairoRenderContext ctx(canvas.cr.get());
        EXPECT_TRUE(
            ctx.DrawImageTinted(c.item, RECT{0, 0, 10, 1}, u"half.png", {}, 0xFF0000FF, 0xFF));
        EXPECT_EQ(canvas.At(c.lit, 0), kImageBlue) << c.item.left << "," << c.item.right;
        EXPECT_EQ(canvas.At(c.dark, 0), kBlack) << c.item.left << "," << c.item.right;
    }
}

TEST_F(ImageDraw, ReadsBmpJpgAndGif) {
    // 2x1: red, blue.
    const unsigned char rgb[] = {255, 0, 0, 0, 0, 255};
    std::string bmp;
    std::string jpg;
    // The encoder may hand over its output in several pieces, so each call appends. The size is
    // passed on because the bytes can contain zeros. The lambda captures nothing, as it has to
    // convert to a plain C function pointer; the target string arrives through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
    };
    ASSERT_TRUE(stbi_write_bmp_to_func(sink, &bmp, 2, 1, 3, rgb));
    const unsigned char grey[] = {128, 128, 128, 128};
    ASSERT_TRUE(stbi_write_jpg_to_func(sink, &jpg, 2, 2, 1, grey, 100));
    // 1x1 GIF whose only pixel is colour 0 (red).
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0,    1, 0, 0x80, 0,
                                 0,   255, 0,   0,   0,   0,   0, 0x2C, 0, 0, 0,    0,
                                 1,   0,   1,   0,   0,   2,   2, 0x44, 1, 0, 0x3B};
    WriteBytes("a.bmp", bmp);
    WriteBytes("a.jpg", jpg);
    // The length is given explicitly, since the data contains zero bytes that would end a C string
    // early.
    WriteBytes("a.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
    Canvas canvas(10, 10);
    CairoRenderContext ctx(canvas.cr.get());
    EXPECT_TRUE(ctx.DrawImage(RECT{0, 0, 2, 1}, RECT{0, 0, 10, 10}, u"a.bmp", {}));
    EXPECT_EQ(canvas.At(0, 0), kImageRed);
    EXPECT_EQ(canvas.At(1, 0), kImageBlue);
    EXPECT_TRUE(ctx.DrawImage(RECT{0, 2, 2, 4}, RECT{0, 0, 10, 10}, u"a.jpg", {}));
    // JPEG is lossy, hence a tolerance here, while the BMP and GIF pixels are compared exactly.
    EXPECT_NEAR(ArgbGreen(canvas.At(1, 3)), 128, 3);
    EXPECT_TRUE(ctx.DrawImage(RECT{0, 5, 1, 6}, RECT{0, 0, 10, 10}, u"a.gif", {}));
    EXPECT_EQ(canvas.At(0, 5), kImageRed);
}

TEST_F(ImageDraw, UnreadablePicturesDrawNothing) {
    // Starts with the real 8 byte PNG signature, followed by text that is no PNG data. The 17
    // bytes include the literal's closing zero.
    WriteBytes("broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    WriteBytes("text.jpg", "not a picture");
    Canvas canvas(4, 4);
    CairoRenderContext ctx(canvas.cr.get());
    for (const char16_t* image : {u"missing.png", u"broken.png", u"text.jpg", u"file=''", u""}) {
        EXPECT_FALSE(ctx.DrawImage(RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, image, {}))
            << CDuiString(image).ToUtf8();
    }
    // Checked once after the loop: the canvas is shared by the failing draws, so a mark left by
    // one of them would be counted.
    EXPECT_EQ(canvas.CountNot(kImageWhite, 0, 0, 4, 4), 0);
    EXPECT_EQ(render::DecodeImage({}, 0), nullptr);
}

TEST_F(ImageDraw, NamedImagesAndDpiVariants) {
    // The two files differ in colour, so a probe tells which one was drawn.
    testing::WritePngFile(m_folder.File("v.png"), 2, 2, [](int, int) { return kImageBlue; });
    testing::WritePngFile(m_folder.File("v@150.png"), 3, 3, [](int, int) { return kGreen; });
    CPaintManagerUI pm;
    pm.AddImage(u"logo", u"file='quad.png' mask='#FF0000'");
    {
        Canvas canvas(10, 10);
        // The context needs the paint manager here, both to look up the name logo and to learn the
        // DPI.
        CairoRenderContext ctx(canvas.cr.get(), &pm);
        EXPECT_TRUE(ctx.DrawImage(RECT{0, 0, 4, 4}, RECT{0, 0, 10, 10}, u"logo", {}));
        EXPECT_EQ(canvas.At(0, 0), kImageWhite);  // the named image's mask applies
        EXPECT_EQ(canvas.At(3, 0), kGreen);
        // A name given as the file can be combined with further attributes: the source picks the
        // black quadrant of quad.png, which then fills the item.
        EXPECT_TRUE(ctx.DrawImage(RECT{0, 0, 4, 4}, RECT{0, 0, 10, 10},
                                  u"file='logo' source='2,2,4,4'", {}));
        EXPECT_EQ(canvas.At(0, 0), kBlack);
        // The colour changer's tint survives the lookup of the named image.
        EXPECT_TRUE(ctx.DrawImageTinted(RECT{6, 6, 10, 10}, RECT{0, 0, 10, 10}, u"logo", {},
                                        kImageBlue, 0xFF));
        EXPECT_EQ(canvas.At(6, 6), kImageWhite);  // masked
        // Picture pixel 3,0 is green in the file, so blue proves that the tint was applied.
        EXPECT_EQ(canvas.At(9, 6), kImageBlue);
    }
    pm.SetDPI(144);
    Canvas canvas(10, 10);
    CairoRenderContext ctx(canvas.cr.get(), &pm);
    // dest is in 96-DPI units: 2x2 becomes 3x3, filled by the 150 % variant.
    EXPECT_TRUE(
        ctx.DrawImage(RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10}, u"file='v.png' dest='0,0,2,2'", {}));
    EXPECT_EQ(canvas.At(2, 2), kGreen);
    EXPECT_EQ(canvas.At(3, 3), kImageWhite);
    // Without a variant the plain picture is scaled.
    EXPECT_TRUE(ctx.DrawImage(RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10},
                              u"file='quad.png' dest='4,4,6,6'", {}));
    // At 144 DPI the dest 4,4,6,6 becomes 6,6,9,9, so 6,6 is its first pixel and 8,8 its last.
    EXPECT_EQ(canvas.At(6, 6), kImageRed);
    EXPECT_EQ(canvas.At(8, 8), kBlack);
    // The suffix goes before the extension. A dot in a folder name does not start one, so a.b/c
    // gets the suffix at its end.
    EXPECT_EQ(render::VariantName(u"a.b/c", 150), CDuiString(u"a.b/c@150"));
    EXPECT_EQ(render::VariantName(u"skin\\x.png", 200), CDuiString(u"skin\\x@200.png"));
}

TEST_F(ImageDraw, AnimatedGifFramesAndDelays) {
    // Two 1x1 frames (red for 100 ms, blue for 200 ms) over a red/blue colour table.
    const unsigned char gif[] = {
        'G', 'I', 'F',  '8',  '9', 'a',  1,  0, 1,    0,    0x80, 0,    0,  255, 0,   0, 0,
        0,   255, 0x21, 0xF9, 4,   0,    10, 0, 0,    0,    0x2C, 0,    0,  0,   0,   1, 0,
        1,   0,   0,    2,    2,   0x44, 1,  0, 0x21, 0xF9, 4,    0,    20, 0,   0,   0, 0x2C,
        0,   0,   0,    0,    1,   0,    1,  0, 0,    2,    2,    0x4C, 1,  0,   0x3B};
    WriteBytes("anim.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
    EXPECT_EQ(render::ImageCache::Instance().FrameDelays(u"anim.gif"),
              (std::vector<int>{100, 200}));
    Canvas canvas(3, 1);
    CairoRenderContext ctx(canvas.cr.get());
    // Without a frame attribute the first frame is drawn. Frames count from 0, so a GIF of two
    // frames has 0 and 1; frame 2 fails and leaves its pixel white instead of wrapping round.
    EXPECT_TRUE(ctx.DrawImage(RECT{0, 0, 1, 1}, RECT{0, 0, 3, 1}, u"anim.gif", {}));
    EXPECT_TRUE(ctx.DrawImage(RECT{1, 0, 2, 1}, RECT{0, 0, 3, 1}, u"anim.gif", u"frame='1'"));
    EXPECT_FALSE(ctx.DrawImage(RECT{2, 0, 3, 1}, RECT{0, 0, 3, 1}, u"anim.gif", u"frame='2'"));
    EXPECT_EQ(canvas.At(0, 0), kImageRed);
    EXPECT_EQ(canvas.At(1, 0), kImageBlue);
    EXPECT_EQ(canvas.At(2, 0), kImageWhite);

    // The animation controls learn the frames through the installed source.
    InstallImageFrameSource();
    // Setting a new source returns the previous one. That hands the installed source to the test
    // and also takes it out again, so it does not stay behind for other tests.
    AnimationFrameSource source = SetAnimationFrameSource(nullptr);
    ASSERT_TRUE(source);
    EXPECT_EQ(source(u"file='anim.gif'").delaysMs, (std::vector<UINT>{100, 200}));
    EXPECT_TRUE(source(u"quad.png").delaysMs.empty());  // a still picture
    EXPECT_TRUE(source(u"missing.gif").delaysMs.empty());
    // As with the tint, the whole attribute name must match. Without a frame attribute the result
    // is 0, the first frame.
    EXPECT_EQ(ParseFrame(u"file='a' frame='3'"), 3);
    EXPECT_EQ(ParseFrame(u"keyframe='3'"), 0);
}

TEST_F(ImageDraw, ForgetPicksUpAReplacedFile) {
    auto& cache = render::ImageCache::Instance();
    testing::WritePngFile(m_folder.File("p.png"), 1, 1, [](int, int) { return kImageBlue; });
    // Loads the blue version into the cache before the file is overwritten. Without this the first
    // draw would already read the green one.
    ASSERT_TRUE(cache.Get(u"p.png", 0, 96));
    testing::WritePngFile(m_folder.File("p.png"), 1, 1, [](int, int) { return kGreen; });
    Canvas canvas(1, 1);
    CairoRenderContext ctx(canvas.cr.get());
    ctx.DrawImage(RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}, u"p.png", {});
    EXPECT_EQ(canvas.At(0, 0), kImageBlue);  // cached
    // Drops the cached picture, so the next draw reads the file again.
    cache.Forget(u"p.png");
    ctx.DrawImage(RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}, u"p.png", {});
    EXPECT_EQ(canvas.At(0, 0), kGreen);
    EXPECT_FALSE(cache.Get(u"nothing.png", 0, 96));
}

}  // namespace
}  // namespace dui
