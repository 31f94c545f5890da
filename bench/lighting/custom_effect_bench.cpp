// Cost of one light tick of a custom effect with documents of 1, 20 and 200 entries (the entry
// count must not matter: a loaded document is read once, not per tick), and of one light-list
// pass over all 126 keyboard LEDs. Each is set against the 2 µs goal of an effect step (goal_x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "lighting/keyboard_custom.h"
#include "lighting/keyboard_effects.h"
#include "lighting/light_list.h"
#include "lighting/mouse_custom.h"

namespace lighting {
namespace {

constexpr double kGoalNs = 2000.0;

CustomEffect Document(int entries, int mode) {
    CustomEffect effect;
    for (int i = 0; i < entries; ++i) {
        CustomEntry e;
        e.mode = static_cast<BYTE>(mode);
        e.brightness = 3;
        e.speed = 2;
        e.multiColor = static_cast<BYTE>(i % 2);
        e.red = 200;
        e.time = 1;  // every tick may move on
        effect.push_back(e);
    }
    return effect;
}

// Runs `tick` for the benchmark and reports one tick's time in goals.
template <typename Tick>
void Measure(benchmark::State& state, Tick&& tick) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        tick();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    state.counters["goal_x"] = spent.count() / static_cast<double>(state.iterations()) / kGoalNs;
}

// Keyboard sweep (pace 0 at Speed 2: it draws all 126 LEDs every tick).
void BM_KeyboardCustomTick(benchmark::State& state) {
    LightInfoRecord setting;
    LightFrame frame{kKeyboardLeds};
    SharedHueCounter hue;
    KeyboardEffects keyboard{setting, frame, hue};
    CustomEffectSlot slot;
    slot.Set(Document(static_cast<int>(state.range(0)), 3));
    KeyboardCustom custom{slot, frame, keyboard};
    Measure(state, [&] { custom.Step(); });
}
BENCHMARK(BM_KeyboardCustomTick)->Arg(1)->Arg(20)->Arg(200);

// Mouse comet: the primitive that builds its ramps afresh on every draw.
void BM_MouseCustomTick(benchmark::State& state) {
    LightFrame frame{kMouseLeds};
    CustomEffectSlot slot;
    CustomEffect effect = Document(static_cast<int>(state.range(0)), 3);
    for (CustomEntry& e : effect)
        e.speed = 2;
    slot.Set(effect);
    MouseCustom custom{slot, frame};
    Measure(state, [&] { custom.Step(); });
}
BENCHMARK(BM_MouseCustomTick)->Arg(1)->Arg(20)->Arg(200);

void BM_KeyboardLightList(benchmark::State& state) {
    LightFrame frame{kKeyboardLeds};
    LightList list(LightList::Device::kKeyboard, frame);
    std::vector<profile::LightListEntry> entries(kKeyboardLeds);
    for (std::size_t led = 0; led < entries.size(); ++led) {
        entries[led].byEffect = static_cast<BYTE>(led % 6);
        entries[led].byBrightness = 3;
        entries[led].byMultiColor = 1;
        entries[led].byPresent = 1;
    }
    list.Load(entries);
    Measure(state, [&] { list.Apply(); });
}
BENCHMARK(BM_KeyboardLightList);

}  // namespace
}  // namespace lighting
