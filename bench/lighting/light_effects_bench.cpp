// Cost of one effect step of every built-in effect at its device's LED count, and of one
// synchronised step that also reaches five flagged device pages. Each step is set against the
// 2 µs goal (goal_x) and against a plain loop that only fills 126 colours (fill_x), timed in the
// same run.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "lighting/main_light_engine.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"

namespace lighting {
namespace {

constexpr double kEffectsGoalNs = 2000.0;

// Nanoseconds of one plain fill of 126 colours.
double PlainFillNs() {
    static const double ns = [] {
        std::array<LedColor, kKeyboardLeds> frame{};
        constexpr int kRounds = 1 << 20;
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round) {
            const LedColor colour{static_cast<BYTE>(round), 20, 30, 255};
            for (LedColor& led : frame)
                led = colour;
            benchmark::DoNotOptimize(frame.data());
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double, std::nano> spent =
            std::chrono::steady_clock::now() - start;
        return spent.count() / kRounds;
    }();
    return ns;
}

template <typename Step>
void MeasureSteps(benchmark::State& state, Step&& step) {
    const double fillNs = PlainFillNs();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        step();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double ns = spent.count() / static_cast<double>(state.iterations());
    state.counters["goal_x"] = ns / kEffectsGoalNs;
    state.counters["fill_x"] = ns / fillNs;
}

// A setting with every feature on, so the costlier branch of each step runs.
void UseSetting(LightInfoRecord& setting, int effect) {
    LightInfoRecord info;
    info.byEffect = static_cast<BYTE>(effect);
    info.byBrightness = 3;
    info.bySpeed = 2;
    info.byDirection = 1;
    info.byMultiColor = 1;
    info.byRed = 200;
    info.byGreen = 100;
    info.byBlue = 50;
    StoreLightInfo(setting, info);
}

struct Engine {
    std::atomic<win::BOOL> flag{1};
    CMainLightEngine engine{SynchroFlags{&flag, &flag, &flag, &flag, &flag, &flag}};
    Engine() {
        engine.m_Keyboard.SetStepWait([](DWORD) {});  // the flash steps' 100 ms wait is not work
        engine.m_Keyboard.SeedKeyRainbow();
        engine.m_Keyboard.SeedAutoRipple();
        engine.m_Mouse.RequestRingReset();
    }
};

void BM_PlainFill126(benchmark::State& state) {
    std::array<LedColor, kKeyboardLeds> frame{};
    BYTE n = 0;
    MeasureSteps(state, [&] {
        const LedColor colour{n++, 20, 30, 255};
        for (LedColor& led : frame)
            led = colour;
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_PlainFill126);

void BM_KeyboardStep126(benchmark::State& state) {
    Engine e;
    const int effect = static_cast<int>(state.range(0));
    UseSetting(g_kbLightInfo, effect);
    // Key presses keep the reactive buffers busy for the ripple and key-fade steps.
    e.engine.m_Keyboard.TriggerWaveKey(52);
    e.engine.m_Keyboard.SpreadKeyFade(52, kKeyPressed);
    MeasureSteps(state, [&] { e.engine.m_Keyboard.Step(effect); });
}
BENCHMARK(BM_KeyboardStep126)->DenseRange(0, KB_LIGHT_BUILTIN_COUNT - 1);

void BM_MouseStep26(benchmark::State& state) {
    Engine e;
    const int effect = static_cast<int>(state.range(0));
    UseSetting(g_msLightInfo, effect);
    MeasureSteps(state, [&] { e.engine.m_Mouse.Step(effect); });
}
BENCHMARK(BM_MouseStep26)->DenseRange(0, MS_LIGHT_BUILTIN_COUNT - 1);

void BM_MousePadStep15(benchmark::State& state) {
    Engine e;
    const int effect = static_cast<int>(state.range(0));
    UseSetting(g_mpLightInfo, effect);
    MeasureSteps(state, [&] { e.engine.m_MousePad.Step(effect); });
}
BENCHMARK(BM_MousePadStep15)->DenseRange(0, MP_LIGHT_BUILTIN_COUNT - 1);

void BM_HubStep12(benchmark::State& state) {
    Engine e;
    const int effect = static_cast<int>(state.range(0));
    UseSetting(g_hubLightInfo, effect);
    MeasureSteps(state, [&] { e.engine.m_Hub.Step(effect); });
}
BENCHMARK(BM_HubStep12)->DenseRange(0, HUB_LIGHT_BUILTIN_COUNT - 1);

void BM_HeadsetStep1(benchmark::State& state) {
    Engine e;
    const int effect = static_cast<int>(state.range(0));
    UseSetting(g_hdLightInfo, effect);
    MeasureSteps(state, [&] { e.engine.m_Headset.Step(effect); });
}
BENCHMARK(BM_HeadsetStep1)->DenseRange(0, HD_LIGHT_BUILTIN_COUNT - 1);

// Every main-window frame flagged, and five flagged pages: three mice (13 LEDs), a mouse pad
// (12) and a keyboard (126), reached through their virtual SetLedColor.
void BM_SynchroStepFivePages(benchmark::State& state) {
    std::vector<std::unique_ptr<pages::CSorvanelMouseDevice>> mice;
    std::vector<pages::CSorvanelMouseDevice*> mousePages;
    for (int i = 0; i < 3; ++i) {
        mice.push_back(std::make_unique<pages::CSorvanelMouseDevice>());
        mice.back()->SetLedCount(13);
        mousePages.push_back(mice.back().get());
    }
    pages::CSorvanelMousePadDevice pad;
    pad.SetLedCount(12);
    pages::CSorvanelKeyboardDevice keyboard;
    keyboard.SetLedCount(126);
    const std::vector<pages::CSorvanelMousePadDevice*> padPages{&pad};
    const std::vector<pages::CSorvanelKeyboardDevice*> keyboardPages{&keyboard};
    for (auto* page : mousePages)
        page->GetChannel()->m_bSynchro = 1;
    pad.GetChannel()->m_bSynchro = 1;
    keyboard.GetChannel()->m_bSynchro = 1;

    std::atomic<win::BOOL> flag{1};
    CMainLightEngine engine{SynchroFlags{&flag, &flag, &flag, &flag, &flag, &flag},
                            [&](BYTE r, BYTE g, BYTE b, BYTE level) {
                                PushSynchroColorToPages(PackSynchroColor(r, g, b, level),
                                                        mousePages, padPages, keyboardPages);
                            }};
    const int effect = static_cast<int>(state.range(0));
    UseSetting(g_SynchroLightInfo, effect);
    MeasureSteps(state, [&] { engine.m_Synchro.Step(effect); });
}
BENCHMARK(BM_SynchroStepFivePages)->DenseRange(0, SYNCHRO_LIGHT_BUILTIN_COUNT - 1);

}  // namespace
}  // namespace lighting
