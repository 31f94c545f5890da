// PageLightEngine: what every device page's light engine shares: the page's light setting, the
// seven effects every page class runs, the reactive buffers of the key-reactive and ring effects,
// the per-LED zone effects and the custom light sequence. A page class adds its own effects and
// its table of light modes; the page's light thread calls Tick once per light tick.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <span>
#include <vector>

#include "lighting/color_tables.h"
#include "lighting/light_settings.h"
#include "lighting/pace_tables.h"
#include "lighting/page_frame.h"
#include "lighting/page_sequence_player.h"
#include "lighting/page_zone_effects.h"
#include "lighting/step_setting.h"

namespace lighting {

// A page wave's LED word at `index`: the wheel's colour with MultiColor (index 0-191), else the
// light colour dimmed by the wave curve (index 0-95).
inline DWORD WaveWord(const StepSetting& s, int index) {
    const auto i = static_cast<std::size_t>(index);
    return s.bMultiColor ? PackLed(g_ColorWheel[i], s.nLevel)
                         : PackLed(s.rgb, Scaled(s.nLevel, g_WaveCurve[i]));
}

// A light mode's built-in effect and its pace row.
struct PageMode {
    int effect;
    int row;
};

class PageLightEngine {
  public:
    PageLightEngine(PageLedWords& frame, PageLedWords& zoneColours, PageZoneEffects::Kind zoneKind,
                    const SequenceModes& sequence);
    virtual ~PageLightEngine() = default;
    PageLightEngine(const PageLightEngine&) = delete;
    PageLightEngine& operator=(const PageLightEngine&) = delete;

    // The setting the effects read (any thread; each byte is read and written atomically).
    void SetSetting(const LightInfoRecord& setting);
    [[nodiscard]] LightInfoRecord GetSetting() const;
    // The page's pace table (before the light thread runs).
    void SetPace(PaceTable pace) { m_Pace = pace; }
    [[nodiscard]] PaceTable GetPace() const { return m_Pace; }

    // Light thread, once per light tick: counts the tick and runs the mode's effect once the
    // count reached its pace, or plays the sequence for a mode past the built-in ones; then the
    // zones. `ticks` counts that many ticks at once, which TicksToNextWork allows.
    void Tick(unsigned ticks = 1);
    // Light thread: how many ticks (1 to `most`) may pass before the next one that does
    // anything: 1 while the sequence or zones run on every tick, else what the count lacks of
    // the mode's pace.
    [[nodiscard]] unsigned TicksToNextWork(unsigned most) const;
    // Runs built-in effect `effect` once, under the effect lock (tests and benchmarks step
    // through it).
    void RunEffect(int effect);

    // The seven effects every page runs.
    void EffectBreathing();
    void EffectFourColorBreathing();
    void EffectStatic();
    void EffectSpectrum();
    void EffectFlash();
    void EffectFourColorFlash();
    void EffectOff();

    // Zeroes the glow of every LED and the ring; the mouse and pad pages then seed ring cell 0.
    virtual void ClearReactiveBuffers(bool seedRing);
    // Every LED dark and the phase back to 0 (a new light state was loaded).
    void ClearFrame();

    [[nodiscard]] PageSequencePlayer& Sequence() { return m_Sequence; }
    [[nodiscard]] PageZoneEffects& Zones() { return m_Zones; }

    // State, for tests.
    [[nodiscard]] BYTE GetPhase() const;
    [[nodiscard]] BYTE GetColorStep() const;
    [[nodiscard]] BYTE GetGlow(int index) const;
    [[nodiscard]] BYTE GetRingCell(int cell) const;
    void SetGlow(int index, BYTE glow);
    void SetRingCell(int cell, BYTE value);
    void SetPhase(BYTE phase);
    [[nodiscard]] int GetTicks() const { return m_nTicks; }

    // The reactive helpers (callers hold the effect lock).
    static BYTE DecayedGlow(BYTE glow);
    void DecayKeyGlow(int index);
    // Cells 0 .. count − 1 of the ring light their glow.
    void GlowRingKeys(int count);
    // Rotates the first `length` ring cells (2..23) by one: forward moves the last to the first.
    void RotateReactiveRing(bool forward, int length);

  protected:
    // The mode's effect and row; false for a mode past the built-in ones.
    [[nodiscard]] virtual bool FindMode(int mode, PageMode& found) const = 0;
    // Runs built-in effect `effect` (the caller holds the effect lock).
    void RunEffectLocked(int effect);
    // Runs a page class's own effect number (the base ones are handled before).
    virtual void RunOwnEffect(int effect) = 0;

    [[nodiscard]] int LedCount() const { return static_cast<int>(m_Frame.size()); }
    void SetLed(int led, Rgb colour, int level);
    void SetLedWord(int led, DWORD word);
    [[nodiscard]] DWORD LedWord(int led) const;
    void FillAll(Rgb colour, int level);
    [[nodiscard]] StepSetting Step() const;
    // Flash state moves once the period passed since the last toggle; true when it toggled.
    bool ToggleFlash(DWORD periodMs);

    // Guards the effect state below against key reactions (sync thread) and resets (interface
    // thread); the light thread holds it for one effect step.
    mutable std::mutex m_csEffect;
    PageLedWords& m_Frame;
    mutable LightInfoRecord m_Setting;
    PaceTable m_Pace;
    BYTE m_nPhase = 0;
    BYTE m_nColorStep = 0;
    bool m_bFlashOn = false;
    DWORD m_dwFlashTick = 0;
    std::array<BYTE, kPageMaxLeds> m_Glow{};
    std::array<BYTE, kPageRingCells> m_Ring{};

  private:
    int m_nTicks = 0;
    PageSequencePlayer m_Sequence;
    PageZoneEffects m_Zones;
};

// Base effect numbers every page class's table names.
enum PageBaseEffect : int {
    PAGE_BREATHING = 0,
    PAGE_FOUR_COLOR_BREATHING,
    PAGE_STATIC,
    PAGE_SPECTRUM,
    PAGE_FLASH,
    PAGE_FOUR_COLOR_FLASH,
    PAGE_OFF,
    PAGE_OWN_EFFECTS,  // a page class's own effects are numbered from here
};

}  // namespace lighting
