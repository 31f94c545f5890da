/*
 * Plays a custom effect one step at a time. Each Step takes a changed effect from the slot, picks
 * the current entry, advances the phase at the pace of its mode, has Play draw it, and lets MoveOn
 * decide whether the next step plays another entry. The free functions below turn an entry and a
 * phase into a colour.
 */
#include "lighting/custom_engine.h"

#include "lighting/color_tables.h"
#include "platform/win/clock.h"

namespace lighting {

void CustomEngine::Step() {
    const DWORD now = win::GetTickCount();
    if (!m_bStarted) {
        m_bStarted = true;
        m_dwRunStart = now;
    }
    if (m_Slot.TakeIfChanged(m_nVersion, m_pEffect)) {
        m_nIndex = 0;
        m_nRuns = 0;
        m_dwRunStart = now;
        OnNewEffect();
    }
    const int count = m_pEffect ? static_cast<int>(m_pEffect->size()) : 0;
    if (m_nIndex >= count)
        m_nIndex = 0;
    // No entry plays as an entry of zeros: breathing of black.
    const CustomEntry entry =
        count > 0 ? (*m_pEffect)[static_cast<std::size_t>(m_nIndex)] : CustomEntry{};
    ++m_nTick;
    // A mode past the table draws nothing, but its time still runs and MoveOn still leaves it.
    if (entry.mode < m_Rules.modes.size()) {
        const CustomMode& mode = m_Rules.modes[entry.mode];
        // An unpaced mode advances and draws on each step; its pace only resets the tick.
        if (mode.unpaced) {
            Advance(mode);
            Play(mode.primitive, entry, m_nPhase);
            if (mode.paceRow >= 0 &&
                m_nTick >= static_cast<unsigned>(PaceValue(mode.pace, mode.paceRow, entry.speed)))
                m_nTick = 0;
        } else if (m_nTick >=
                   static_cast<unsigned>(PaceValue(mode.pace, mode.paceRow, entry.speed))) {
            Advance(mode);
            m_nTick = 0;
            Play(mode.primitive, entry, m_nPhase);
        }
    }
    if (m_Rules.bWrapTickAt255 && m_nTick == 255)
        m_nTick = 0;
    MoveOn(entry, now);
}

// The phase runs from 0 to phaseLimit, and the colour moves only when it wraps. The sum is an int,
// so 250 + 10 is compared as 260 before it is narrowed to a byte.
void CustomEngine::Advance(const CustomMode& mode) {
    m_nPhase += mode.phaseStep;
    if (m_nPhase <= mode.phaseLimit)
        return;
    m_nPhase = 0;
    if (mode.colourStep != 0) {
        const int next = m_nColourPosition + mode.colourStep;
        m_nColourPosition = static_cast<BYTE>(next > mode.colourLimit ? 0 : next);
    }
}

void CustomEngine::MoveOn(const CustomEntry& entry, DWORD now) {
    // Unsigned subtraction stays right when the tick count wraps to 0.
    if (now - m_dwRunStart <= entry.time)
        return;
    m_dwRunStart = now;
    if (entry.cyle != 0)
        return;
    // With cyleTime 2 the counts 1 and 2 repeat the entry and 3 moves on: three runs in all.
    if (m_Rules.bCountRuns && ++m_nRuns <= entry.cyleTime)
        return;
    m_nRuns = 0;
    const int count = m_pEffect ? static_cast<int>(m_pEffect->size()) : 0;
    m_nIndex = m_nIndex + 1 >= count ? 0 : m_nIndex + 1;
}

void CustomFlashClock::Tick(int phase, DWORD periodMs) {
    const DWORD now = win::GetTickCount();
    if (now - dwToggled < periodMs)
        return;
    bOn = !bOn;
    dwToggled = now;
    // Phase 177 gives position 191; phase 178 would reach 192 and gives 0.
    nPosition = static_cast<BYTE>(phase + 14 >= 192 ? 0 : phase + 14);
}

Rgb CustomColour(const CustomEntry& entry, int position) {
    if (entry.multiColor != 0)
        return g_ColorWheel[static_cast<std::size_t>(position) & 255];
    return Rgb{entry.red, entry.green, entry.blue};
}

int CustomLevel(const CustomEntry& entry) {
    return LightLevel(entry.brightness);
}

// The position is not masked here, so it must lie within the curve's 0 to 127.
LedColor CustomBreath(Rgb colour, const CustomEntry& entry, int position) {
    return Lit(colour,
               Scaled(CustomLevel(entry), g_BreathCurve[static_cast<std::size_t>(position)]));
}

LedColor CustomStatic(const CustomEntry& entry) {
    return Lit(EntryRgb(entry), CustomLevel(entry));
}

LedColor CustomFlash(CustomFlashClock& flash, const CustomEntry& entry, int phase, DWORD pace) {
    constexpr DWORD kFlashUnitMs = 200;
    // A pace of 3 toggles the light every 600 ms at the earliest.
    flash.Tick(phase, pace * kFlashUnitMs);
    return flash.bOn ? Lit(CustomColour(entry, flash.nPosition), CustomLevel(entry)) : LedColor{};
}

LedColor CustomSpectrum(const CustomEntry& entry, int phase) {
    return Lit(g_ColorWheel[static_cast<std::size_t>(phase) & 255], CustomLevel(entry));
}

}  // namespace lighting
