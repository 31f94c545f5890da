// The pages' lighting: each page class's frame after a few light ticks, the frame pushes (the
// keyboard's device positions, the mouse's DPI and profile LEDs, wireless pages), and frames that
// reach a simulated device through the page's light thread without a silent device ever holding
// the interface thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lighting/color_tables.h"
#include "page_device_test_support.h"
#include "pages/key_index_maps.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/win/clock.h"
#include "sim/device_model.h"
#include "ui/device_key_button.h"
#include "ui/device_option.h"

namespace pages {
namespace {

using lighting::LedColor;
using lighting::Lit;
using lighting::Rgb;

// Checks the pages' lighting in three stages: what the light engine draws after a number of ticks,
// what a frame push adds or darkens, and what reaches a simulated device or the LED buttons. Light
// builds the setting that starts an effect, and LedOf reads the result back from the page's packed
// LED colours. A page needs its device ids and LED count first, then a setting and an effect run,
// and only then a push. The device tests also start the page's light thread, which sends the
// frames while the test thread carries on.
profile::LightInfoRecord Light(int mode, int light = 3, Rgb rgb = {10, 20, 30}) {
    profile::LightInfoRecord info;
    info.byEffect = static_cast<BYTE>(mode);
    info.byBrightness = static_cast<BYTE>(light);
    info.byRed = rgb.r;
    info.byGreen = rgb.g;
    info.byBlue = rgb.b;
    return info;
}

// Unpacks the stored value so that it can be compared with what Lit builds, colour and level
// together.
LedColor LedOf(const CSorvanelUSBDevice& page, int led) {
    return lighting::UnpackLed(page.GetLedColor(led));
}

// The using declaration makes the key map public, so a test can put LEDs at chosen device
// positions without loading a real map.
class ProbeKeyboard : public CSorvanelKeyboardDevice {
  public:
    using CSorvanelKeyboardDevice::m_mapKeyLed;
};

// Opens up the profile the same way, so that a test can pick the active DPI stage directly.
class ProbeMouse : public CSorvanelMouseDevice {
  public:
    using CSorvanelMouseDevice::m_Profile;
};

// ---- each page class's frame after a few ticks

struct TickCase {
    const char* name;
    // A function and not a finished page: test parameters are copied, which a unique_ptr does not
    // allow, and each run needs a fresh page.
    std::function<std::unique_ptr<CSorvanelUSBDevice>()> make;
    int leds;
    profile::LightInfoRecord light;
    int ticks;  // the mode's pace at speed 0: its first step
    // Pairs of LED index and colour. Only the listed LEDs are compared after the step, though all
    // of them must be dark before it.
    std::vector<std::pair<int, LedColor>> expected;
};

// The product id has to be set before PrepareLight runs, because the cases expect a different
// picture from each mouse model.
std::unique_ptr<CSorvanelUSBDevice> Mouse(WORD product) {
    auto mouse = std::make_unique<CSorvanelMouseDevice>();
    mouse->GetChannel()->SetDeviceIds(0x3938, product, 0, 0);
    return mouse;
}

class PageLightTickTest : public ::testing::TestWithParam<TickCase> {
  protected:
    // Declared before the scoped clock that takes it, since members are initialised in the order
    // of declaration.
    std::shared_ptr<win::ManualClock> clock = std::make_shared<win::ManualClock>();
    win::ScopedClock scoped{clock};
};

// Pins down the exact tick of the first step. For KeyboardStatic, with 12 ticks, the loop runs 11
// and every LED must still read 0; the twelfth tick must then give LEDs 0 and 125 the colour 10,
// 20, 30 at level 255. A mode that steps one tick early fails the first check, and one that steps
// late fails the second.
TEST_P(PageLightTickTest, FirstStepComesAtTheModesPace) {
    const TickCase& c = GetParam();
    std::unique_ptr<CSorvanelUSBDevice> page = c.make();
    page->SetLedCount(c.leds);
    page->PrepareLight();
    // Fetched only after PrepareLight, with the ids and LED count already in place.
    lighting::PageLightEngine& engine = *page->GetLightEngine();
    engine.SetSetting(c.light);
    // Starting at 1 leaves exactly one tick of the pace for the call below.
    for (int i = 1; i < c.ticks; ++i)
        engine.Tick();
    for (int led = 0; led < c.leds; ++led)
        ASSERT_EQ(page->GetLedColor(led), 0u) << "before its pace, LED " << led;
    engine.Tick();
    for (const auto& [led, colour] : c.expected)
        EXPECT_EQ(LedOf(*page, led), colour) << "LED " << led;
}

// The same numbers as Light's default colour, so cases that pass no colour can be compared with
// it.
const Rgb kRgb{10, 20, 30};
// The expected levels follow from the brightness given to Light: 3 stands for 255, 2 for 175 and 1
// for 100. Wave cases scale that level by a curve entry, so KeyboardRowWave at brightness 1
// expects Scaled(100, g_WaveCurve[0]). The case name becomes part of the test name and so has to
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageLightTickTest,
    ::testing::Values(TickCase{"KeyboardStatic",
                               [] { return std::make_unique<CSorvanelKeyboardDevice>(); },
                               126,
                               Light(1),
                               12,
                               {{0, Lit(kRgb, 255)}, {125, Lit(kRgb, 255)}}},
                      TickCase{"KeyboardRowWave",
                               [] { return std::make_unique<CSorvanelKeyboardDevice>(); },
                               126,
                               Light(15, 1),
                               2,
                               {{0, Lit(kRgb, lighting::Scaled(100, lighting::g_WaveCurve[0]))}}},
                      TickCase{"Mouse1184Comet",
                               [] { return Mouse(0x1184); },
                               13,
                               Light(4),
                               11,
                               {{3, Lit(kRgb, lighting::Scaled(255, 195))}, {4, Lit(kRgb, 0)}}},
                      TickCase{"Mouse1251Wave",
                               [] { return Mouse(0x1251); },
                               13,
                               Light(0, 2),
                               5,
                               {{0, Lit(kRgb, lighting::Scaled(175, lighting::g_WaveCurve[93]))}}},
                      TickCase{"Mouse1172Spectrum",
                               [] { return Mouse(0x1172); },
                               2,
                               Light(5),
                               7,
                               {{1, Lit(lighting::g_ColorWheel[189], 255)}}},
                      TickCase{"PadWave",
                               [] { return std::make_unique<CSorvanelMousePadDevice>(); },
                               12,
                               Light(3),
                               84,
                               {{0, Lit(kRgb, lighting::Scaled(255, lighting::g_WaveCurve[0]))},
                                {1, Lit(kRgb, lighting::Scaled(255, lighting::g_WaveCurve[7]))}}},
                      TickCase{"PadFourColourBreathing",
                               [] { return std::make_unique<CSorvanelMousePadDevice>(); },
                               12,
                               Light(8),
                               21,
                               {{11, Lit(lighting::g_PresetColors[0], 0)}}}),
    [](const ::testing::TestParamInfo<TickCase>& param) { return std::string(param.param.name); });

// ---- pushes without a device

TEST(PageLightPush, MouseModelsShowTheirDpiAndProfileColoursInEveryMode) {
    struct Case {
        WORD product;
        std::vector<std::pair<int, LedColor>> expected;
    };
    const Rgb dpi{1, 2, 3};
    const Rgb profileColour{0x00, 0x99, 0xFF};  // 0xFF0099FF
    // On the 0x1184, LEDs 1 and 2 take the DPI colour and LED 0 the profile's. On the 0x1251, LED
    // 7 is lit for the active stage, LED 9 has the same colour at level 0, and LED 8 shows the
    // profile. The level 175 comes from brightness 2.
    const Case cases[] = {
        {0x1184, {{1, Lit(dpi, 175)}, {2, Lit(dpi, 175)}, {0, Lit(profileColour, 175)}}},
        {0x1251, {{7, Lit(dpi, 175)}, {9, Lit(dpi, 0)}, {8, Lit(profileColour, 175)}}},
    };
    for (const Case& c : cases) {
        // A wave, a reactive effect and no effect at all: the DPI and profile LEDs must come out
        // the same over each of them.
        for (int mode : {0, 4, 8}) {
            SCOPED_TRACE(::testing::Message() << std::hex << c.product << " mode " << mode);
            auto mouse = std::make_unique<ProbeMouse>();
            mouse->GetChannel()->SetDeviceIds(0x3938, c.product, 0, 0);
            mouse->SetLedCount(13);
            mouse->PrepareLight();
            profile::DPIStageRecord stage;
            stage.byRed = dpi.r;
            stage.byGreen = dpi.g;
            stage.byBlue = dpi.b;
            // Stage 0 is left at its defaults and only stage 1 has the colour, so the expected
            // LEDs have to follow the active stage set on the next line.
            mouse->SetDPIStages({profile::DPIStageRecord{}, stage});
            mouse->m_Profile.SetActiveDPIStage(1);
            mouse->GetLightEffects().SetSetting(Light(mode, 2));
            // The braces make every branch an int, so the conditional has a single type.
            const int effect = mode == 0   ? int{lighting::MousePageEffects::kWave}
                               : mode == 4 ? int{lighting::MousePageEffects::kReactive}
                                           : int{lighting::PAGE_OFF};
            mouse->GetLightEffects().RunEffect(effect);
            mouse->PushLightFrame();
            for (const auto& [led, colour] : c.expected)
                EXPECT_EQ(LedOf(*mouse, led), colour) << "LED " << led;
        }
    }
}

// Three pushes on one page. The first, before the colour is asked for, leaves LED 0 at 0. Once it
// is asked for, LED 1 shows the profile colour at 255. With the wireless flag set, the request
// still stands but the push leaves LED 1 at 0.
TEST(PageLightPush, The1172ShowsItsProfileColourOnlyWhileAskedAndWired) {
    CSorvanelMouseDevice mouse;
    mouse.GetChannel()->SetDeviceIds(0x3938, 0x1172, 0, 0);
    mouse.SetLedCount(2);
    mouse.GetLightEffects().SetSetting(Light(8));
    mouse.PushLightFrame();
    EXPECT_EQ(mouse.GetLedColor(0), 0u);
    mouse.SetProfileColorShown(1);
    mouse.PushLightFrame();
    EXPECT_EQ(LedOf(mouse, 1), Lit({0x00, 0x99, 0xFF}, 255));
    // The previous push coloured LED 1, so the off effect is run again before the wireless push is
    // judged.
    mouse.GetLightEffects().RunEffect(lighting::PAGE_OFF);
    mouse.GetChannel()->m_bWireless = 1;
    mouse.PushLightFrame();
    EXPECT_EQ(mouse.GetLedColor(1), 0u);
}

TEST(PageLightPush, AWirelessMouseKeepsColoursButDarkensTheEffect) {
    CSorvanelMouseDevice mouse;
    mouse.GetChannel()->SetDeviceIds(0x3938, 0x1184, 0, 0);
    mouse.SetLedCount(13);
    mouse.GetLightEffects().SetSetting(Light(3));
    mouse.GetLightEffects().RunEffect(lighting::PAGE_STATIC);
    // Set after the effect has drawn its frame, so the darkening has to happen in the push. LED 5
    // keeps its colour and only its level drops to 0.
    mouse.GetChannel()->m_bWireless = 1;
    mouse.PushLightFrame();
    EXPECT_EQ(LedOf(mouse, 5), Lit({10, 20, 30}, 0));
    EXPECT_EQ(LedOf(mouse, 0).level, 255) << "the profile LED keeps its level";
}

// A zone's own colour goes over the effect's in the pushed frame, unless the device follows the
// synchronised light.
TEST(PageLightPush, ZonesReplaceTheEffectUnlessSynchronised) {
    // A new mouse for each turn, so that no zone or flag carries over from the first to the
    // second.
    for (const bool synchronised : {false, true}) {
        CSorvanelMouseDevice mouse;
        mouse.GetChannel()->SetDeviceIds(0x3938, 0x1184, 0, 0);
        mouse.SetLedCount(13);
        mouse.GetLightEffects().SetSetting(Light(3));
        mouse.GetLightEffects().RunEffect(lighting::PAGE_STATIC);
        // One entry for each of the 13 LEDs. Only entry 5 is given a colour and marked present, so
        // LED 4 beside it must go on showing the effect.
        std::vector<profile::LightListEntry> zones(13);
        zones[5] = Light(1, 3, {40, 50, 60});
        zones[5].byPresent = 1;
        mouse.GetLightEffects().Zones().Load(zones);
        // The zones have to be applied before the push, which lays their colours over the effect's
        // frame.
        mouse.GetLightEffects().Zones().Apply(mouse.GetLightEffects().GetPace());
        mouse.GetChannel()->m_bSynchro = synchronised ? 1 : 0;
        mouse.PushLightFrame();
        EXPECT_EQ(LedOf(mouse, 5), synchronised ? Lit({10, 20, 30}, 255) : Lit({40, 50, 60}, 255))
            << "synchronised " << synchronised;
        EXPECT_EQ(LedOf(mouse, 4), Lit({10, 20, 30}, 255));
    }
}

// LED 0 takes the profile colour on this model whenever a push draws, so its staying at 0 shows
// that the push drew nothing.
TEST(PageLightPush, LightControlOffLeavesTheFrameAlone) {
    CSorvanelMouseDevice mouse;
    mouse.GetChannel()->SetDeviceIds(0x3938, 0x1184, 0, 0);
    mouse.SetLedCount(13);
    mouse.SetLightControl(0);
    mouse.PushLightFrame();
    EXPECT_EQ(mouse.GetLedColor(0), 0u);
}

// ---- frames that reach simulated devices

class PageLightFrameTest : public testing::PageDeviceTest {
  protected:
    PageLightFrameTest() : PageDeviceTest("keyboard,pad") {}

    // Real time: the send hub hands the frame over on its own thread.
    static bool WaitFor(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Asks once more after the loop, so a condition that came true just at the deadline still
        // counts.
        return done();
    }
};

TEST_F(PageLightFrameTest, KeyboardFramesGoToTheDevicesPositionsAndNeverPastTheTransfer) {
    ProbeKeyboard page;
    // The channel has to be open before the light thread starts, or the frame would have no device
    // to go to.
    Bind(page, "keyboard");
    page.SetLedCount(126);
    page.StartLightThread();
    page.GetLightEffects().SetSetting(Light(1, 3, {255, 128, 1}));
    page.GetLightEffects().RunEffect(lighting::PAGE_STATIC);
    // LED 0 at 4, LED 1 nowhere, LED 2 past the transfer, LED 3 at 169 (the last that fits),
    // LED 4 at 170 (its bytes would cross byte 511).
    page.m_mapKeyLed = {4, kNoKeyLed, 200, 169, 170};
    page.PushLightFrame();
    // The push only hands the frame over. The model's memory may be read once the sent count shows
    // that the frame has left the page.
    ASSERT_TRUE(WaitFor([&] { return page.SentLightFrames() > 0; }));
    const std::vector<sim::Byte> frame = set.Model("keyboard")->LightFrame();
    // 3 bytes for each map entry; the keyboard's light memory is dark beyond them.
    std::vector<sim::Byte> expected(frame.size(), 0);
    // Five map entries of 3 bytes make a transfer of 15 bytes. Only LED 0's position 4 lies inside
    // it, at bytes 12 to 14. LED 3's position 169 would start at byte 507, so its place must stay
    // dark here. The blue byte, 1 x 255 / 256, comes to 0, which is why byte 14 is not set.
    ASSERT_GE(expected.size(), 15u);
    expected[12] = 254;  // position 4: 255 x 255 / 256
    expected[13] = 127;
    EXPECT_EQ(frame, expected);
    // The 15 bytes go out as a single chunk.
    EXPECT_EQ(set.Model("keyboard")->LightChunkCount(), 1u);
    page.StopLightThread();
}

TEST_F(PageLightFrameTest, LedButtonsShowTheirLedAndNothingWhenItIsDark) {
    auto page = testing::BuildPage<CSorvanelMousePadDevice>(u"XML\\DeviceXml\\mousepaddevice.xml");
    ASSERT_NE(page, nullptr);
    page->SetLayoutFile(u"XML\\DeviceXml\\mousepaddevice.xml");
    page->SetLedCount(12);
    page->BindControls();
    ASSERT_NE(page->GetLedButtons()[1], nullptr);
    // Sets one LED directly, without an effect. LED 2 is never set, which is why its button must
    // show no light.
    page->SetLedColor(1, lighting::PackLed({0x11, 0x22, 0x33}, 200));
    page->PushLightFrame();
    // The button keeps its colour in another byte order: green 0x22 on top, blue 0x33 in the
    // middle and red 0x11 at the bottom. The LED's level of 200 becomes the alpha value.
    const ui::CDeviceKeyButtonUI* lit = page->GetLedButtons()[1];
    EXPECT_EQ(lit->GetLightColor(), 0x223311u);
    EXPECT_EQ(lit->GetLightAlpha(), 200);
    EXPECT_TRUE(lit->IsLightShown());
    EXPECT_FALSE(page->GetLedButtons()[2]->IsLightShown());
}

// The buttons are painted only while they can be seen: an entry that is not the selected one
// hides them; the frame still goes out, and the first push they can be seen paints it.
TEST_F(PageLightFrameTest, LedButtonsArePaintedOnlyWhileTheirPageCanBeSeen) {
    auto page = testing::BuildPage<CSorvanelMousePadDevice>(u"XML\\DeviceXml\\mousepaddevice.xml");
    ASSERT_NE(page, nullptr);
    page->SetLayoutFile(u"XML\\DeviceXml\\mousepaddevice.xml");
    page->SetLedCount(12);
    page->BindControls();
    // A fresh option is not selected, so handing it to the page as its entry hides the buttons.
    ui::CDeviceOptionUI unselected;
    page->SetOptionUI(&unselected);
    page->SetLedColor(1, lighting::PackLed({0x11, 0x22, 0x33}, 200));
    // The result tells whether buttons were painted, not whether a frame was made.
    EXPECT_FALSE(page->PushLightFrame());
    EXPECT_NE(page->GetLedButtons()[1]->GetLightColor(), 0x223311u);

    // Without an entry the page counts as visible. The colour has not changed since the hidden
    // push, so painting it now shows that a push nobody could see does not mark it as shown.
    page->SetOptionUI(nullptr);
    EXPECT_TRUE(page->PushLightFrame());
    EXPECT_EQ(page->GetLedButtons()[1]->GetLightColor(), 0x223311u);
    EXPECT_FALSE(page->PushLightFrame()) << "nothing new to show";
}

TEST_F(PageLightFrameTest, ASilentPadNeverHoldsTheInterfaceThread) {
    CSorvanelMousePadDevice page;
    Bind(page, "pad");
    page.SetLedCount(12);
    // Keeps the pad from replying, so a push that waited for an answer would show up in the
    // measured time.
    set.Device("pad")->Commands().AddFault({sim::Fault::Kind::kNoReply, 0, 0, 0x12});
    page.StartLightThread();
    page.GetLightEffects().SetSetting(Light(1));
    auto longest = std::chrono::steady_clock::duration::zero();
    for (int push = 0; push < 50; ++push) {
        const auto start = std::chrono::steady_clock::now();
        page.PushLightFrame();
        // Keeps the slowest single push. A total or an average over the 50 could hide one that
        // blocked.
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    EXPECT_LT(longest, std::chrono::milliseconds(100));
    // Stopped while the page and the simulated pad still exist.
    page.StopLightThread();
}

}  // namespace
}  // namespace pages
