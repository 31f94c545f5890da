// Cost of one effect step of each device page class at its LED count (keyboard page 126 LEDs,
// the page mice 13 and 2, the mouse pad 12), the heaviest of each class's modes, and of one whole
// light tick of the keyboard page with a zone on every LED. Each is set against the 2 µs goal of
// an effect step (goal_x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "lighting/keyboard_page_effects.h"
#include "lighting/mouse_page_effects.h"

namespace lighting {
namespace {

constexpr double kPageGoalNs = 2000.0;

LightInfoRecord Setting(int mode, int multiColor) {
    LightInfoRecord info;
    info.byEffect = static_cast<BYTE>(mode);
    info.byBrightness = 3;
    info.byDirection = 1;
    info.byMultiColor = static_cast<BYTE>(multiColor);
    info.byRed = 200;
    info.byGreen = 100;
    return info;
}

template <typename Step>
void MeasurePage(benchmark::State& state, Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        step();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    state.counters["goal_x"] =
        spent.count() / static_cast<double>(state.iterations()) / kPageGoalNs;
}

// The keyboard page's ripple show (every key decayed and written, fronts moved) and its key
// fade; argument: the effect.
void BM_KeyboardPageStep(benchmark::State& state) {
    PageLedWords frame(kKeyboardLeds);
    PageLedWords zones(kKeyboardLeds);
    KeyboardPageEffects engine{frame, zones};
    engine.SetSetting(Setting(10, 1));
    const int effect = static_cast<int>(state.range(0));
    MeasurePage(state, [&] { engine.RunEffect(effect); });
}
BENCHMARK(BM_KeyboardPageStep)
    ->Arg(KeyboardPageEffects::kRippleShow)
    ->Arg(KeyboardPageEffects::kRipple)
    ->Arg(KeyboardPageEffects::kWave);

// A whole light tick of the keyboard page in static mode with all 126 zones breathing.
void BM_KeyboardPageTickWithZones(benchmark::State& state) {
    PageLedWords frame(kKeyboardLeds);
    PageLedWords zones(kKeyboardLeds);
    KeyboardPageEffects engine{frame, zones};
    engine.SetPace(g_LightPaceKeyboard);
    engine.SetSetting(Setting(1, 0));
    std::vector<profile::LightListEntry> list(kKeyboardLeds, Setting(0, 1));
    for (auto& zone : list)
        zone.byPresent = 1;
    engine.Zones().Load(list);
    MeasurePage(state, [&] { engine.Tick(); });
}
BENCHMARK(BM_KeyboardPageTickWithZones);

// The mouse pages' comet; argument: the product id (0x1184, 0x1251, 0x1172 on 2 LEDs).
void BM_MousePageStep(benchmark::State& state) {
    const auto product = static_cast<win::WORD>(state.range(0));
    const std::size_t leds = product == 0x1172 ? 2 : 13;
    PageLedWords frame(leds);
    PageLedWords zones(leds);
    MousePageEffects engine{frame, zones};
    engine.SetProductId(product);
    engine.ClearReactiveBuffers(true);
    engine.SetSetting(Setting(4, 1));
    MeasurePage(state, [&] { engine.RunEffect(MousePageEffects::kReactive); });
}
BENCHMARK(BM_MousePageStep)->Arg(0x1184)->Arg(0x1251)->Arg(0x1172);

// The mouse pad's ring over every LED.
void BM_PadPageStep(benchmark::State& state) {
    PageLedWords frame(12);
    PageLedWords zones(12);
    PadPageEffects engine{frame, zones};
    engine.ClearReactiveBuffers(true);
    engine.SetSetting(Setting(6, 1));
    MeasurePage(state, [&] { engine.RunEffect(PadPageEffects::kMode6); });
}
BENCHMARK(BM_PadPageStep);

}  // namespace
}  // namespace lighting
