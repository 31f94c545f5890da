// CustomEngine: the timing every device's custom effect shares. Each light tick it takes a new
// loaded effect, paces the current entry's primitive by the device's table of modes, and moves from
// entry to entry by time. The device classes draw the primitives into their frames.
#pragma once

#include <memory>
#include <span>

#include "lighting/custom_effect.h"
#include "lighting/pace_tables.h"

namespace lighting {

// One LEDREGMode of a device's custom engine.
struct CustomMode {
    int primitive = 0;  // the device class's own primitive number
    PaceTable pace;
    int paceRow = 0;  // unpaced modes: the row at which the tick counter goes back to 0 (-1: never)
    bool unpaced = false;  // the primitive runs every tick
    int phaseStep = 1;
    int phaseLimit = 0;   // the phase goes to 0 once it is above this
    int colourStep = 0;   // when the phase goes to 0 the colour position moves on (0: never)
    int colourLimit = 0;  // ... and goes to 0 once it is above this
};

// How a device's engine moves on.
struct CustomEngineRules {
    std::span<const CustomMode> modes;
    // Keyboard and mouse: an entry runs CyleTime + 1 times; the others move on after one run.
    bool bCountRuns = false;
    // Mouse, mouse pad and headset: the tick counter goes back to 0 at 255.
    bool bWrapTickAt255 = false;
};

class CustomEngine {
  public:
    virtual ~CustomEngine() = default;
    CustomEngine(const CustomEngine&) = delete;
    CustomEngine& operator=(const CustomEngine&) = delete;

    // One light tick of the custom effect (the light thread's, while the device's setting selects
    // a custom effect).
    void Step();

    // State, for tests.
    [[nodiscard]] int GetEntryIndex() const { return m_nIndex; }
    [[nodiscard]] int GetPhase() const { return m_nPhase; }
    [[nodiscard]] BYTE GetColourPosition() const { return m_nColourPosition; }

  protected:
    CustomEngine(const CustomEffectSlot& slot, const CustomEngineRules& rules)
        : m_Slot(slot), m_Rules(rules) {}
    // Draws `primitive` of the entry at `phase`.
    virtual void Play(int primitive, const CustomEntry& entry, int phase) = 0;
    // A new effect was taken (the mouse traces it).
    virtual void OnNewEffect() {}

    BYTE m_nColourPosition = 0;

  private:
    void Advance(const CustomMode& mode);
    void MoveOn(const CustomEntry& entry, DWORD now);

    const CustomEffectSlot& m_Slot;
    CustomEngineRules m_Rules;
    std::shared_ptr<const CustomEffect> m_pEffect;
    unsigned m_nVersion = 0;
    int m_nIndex = 0;
    int m_nRuns = 0;
    int m_nPhase = 0;
    unsigned m_nTick = 0;
    DWORD m_dwRunStart = 0;
    bool m_bStarted = false;
};

// The flash primitive's own clock: it toggles once `periodMs` passed since the last toggle and then
// takes the colour position b + 14 (0 from 192).
struct CustomFlashClock {
    bool bOn = false;
    BYTE nPosition = 0;
    DWORD dwToggled = 0;
    void Tick(int phase, DWORD periodMs);
};

// The breathing primitive's curve position: forward b + 1 (0 at 128), backward 128 − b (127 at 0).
constexpr int CustomBreathPosition(int phase, bool backward) {
    if (backward)
        return phase == 0 ? 127 : 128 - phase;
    return phase + 1 >= 128 ? 0 : phase + 1;
}

// The wave primitives' start: forward b + 1 (0 at 192), backward 192 − b (191 at 0).
constexpr int CustomWavePosition(int phase, bool backward) {
    if (backward)
        return phase == 0 ? 191 : 192 - phase;
    return phase + 1 >= 192 ? 0 : phase + 1;
}

// The entry's colour, or the wheel's at `position` with MultiColor.
Rgb CustomColour(const CustomEntry& entry, int position);
// The entry's own colour.
constexpr Rgb EntryRgb(const CustomEntry& entry) {
    return Rgb{entry.red, entry.green, entry.blue};
}
// The entry's level (g_LightLevels by its brightness).
int CustomLevel(const CustomEntry& entry);

// The primitives every device fills its whole frame with alike.
// Breathing: `colour` at the entry's level scaled by the breath curve at `position`.
LedColor CustomBreath(Rgb colour, const CustomEntry& entry, int position);
// Static: the entry's own colour at its level.
LedColor CustomStatic(const CustomEntry& entry);
// Flash: ticks `flash` every `pace` units of 200 ms; lit in the flash's colour or dark.
LedColor CustomFlash(CustomFlashClock& flash, const CustomEntry& entry, int phase, DWORD pace);
// Spectrum: the wheel's colour at the phase.
LedColor CustomSpectrum(const CustomEntry& entry, int phase);

}  // namespace lighting
