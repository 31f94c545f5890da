// The page light engine's tick, its seven shared effects and its reactive buffers.
#include "lighting/page_light_engine.h"

#include <algorithm>

#include "lighting/color_tables.h"
#include "lighting/step_counter.h"
#include "platform/win/clock.h"

namespace lighting {

namespace {
// A flash period is the pace value times this unit, so a pace of 5 toggles the light every 1000
// ms.
constexpr DWORD kFlashPeriodUnitMs = 200;
// The flash period comes from this row whatever row the page's mode table gives the flash; that
// other row only sets how often the effect is stepped.
constexpr int kFlashPaceRow = 0;
}  // namespace

PageLightEngine::PageLightEngine(PageLedWords& frame, PageLedWords& zoneColours,
                                 PageZoneEffects::Kind zoneKind, const SequenceModes& sequence)
    : m_Frame(frame), m_Sequence(sequence), m_Zones(zoneKind, zoneColours) {}

void PageLightEngine::SetSetting(const LightInfoRecord& setting) {
    StoreLightInfo(m_Setting, setting);
}

LightInfoRecord PageLightEngine::GetSetting() const {
    return LoadLightInfo(m_Setting);
}

// Each effect calls this once at its start and works from the copy, so one step does not mix two
// settings.
StepSetting PageLightEngine::Step() const {
    return StepSetting::Of(m_Setting);
}

void PageLightEngine::Tick(unsigned ticks) {
    m_nTicks += static_cast<int>(ticks);
    {
        // The mode is read under the lock a load's ClearFrame takes, so a step of the old mode
        // never lands on the frame after the load cleared it.
        std::lock_guard lock(m_csEffect);
        const LightInfoRecord setting = GetSetting();
        PageMode mode{};
        if (!FindMode(setting.byEffect, mode)) {
            // A mode outside the page's table is played as a sequence on every call, with the pace
            // left to the player.
            m_Sequence.Play(m_Pace, m_Frame);
        } else if (m_nTicks >= PaceValue(m_Pace, mode.row, setting.bySpeed)) {
            // Ticks beyond the pace are dropped, not carried over. With pace 5 and single ticks
            // the effect steps on every fifth call; with pace 0, on every call.
            m_nTicks = 0;
            RunEffectLocked(mode.effect);
        }
    }
    // Runs on each call, whatever the effect's pace, which is why TicksToNextWork answers 1 while
    // there are zones.
    m_Zones.Apply(m_Pace);
}

unsigned PageLightEngine::TicksToNextWork(unsigned most) const {
    if (m_Zones.HasZones())
        return 1;
    const LightInfoRecord setting = GetSetting();
    PageMode mode{};
    if (!FindMode(setting.byEffect, mode))
        return 1;
    // Pace 12 with 4 ticks counted leaves 8. The clamp gives at least 1, also when the pace is 0
    // or a faster speed has made the step overdue.
    const int lacking = PaceValue(m_Pace, mode.row, setting.bySpeed) - m_nTicks;
    return static_cast<unsigned>(std::clamp(lacking, 1, static_cast<int>(most)));
}

// Steps the effect at once, ignoring the pace and leaving the tick count alone.
void PageLightEngine::RunEffect(int effect) {
    std::lock_guard lock(m_csEffect);
    RunEffectLocked(effect);
}

// The caller must hold m_csEffect. Numbers outside the seven shared effects go to the page's own
// class.
void PageLightEngine::RunEffectLocked(int effect) {
    switch (effect) {
        case PAGE_BREATHING:
            EffectBreathing();
            break;
        case PAGE_FOUR_COLOR_BREATHING:
            EffectFourColorBreathing();
            break;
        case PAGE_STATIC:
            EffectStatic();
            break;
        case PAGE_SPECTRUM:
            EffectSpectrum();
            break;
        case PAGE_FLASH:
            EffectFlash();
            break;
        case PAGE_FOUR_COLOR_FLASH:
            EffectFourColorFlash();
            break;
        case PAGE_OFF:
            EffectOff();
            break;
        default:
            RunOwnEffect(effect);
            break;
    }
}

void PageLightEngine::SetLed(int led, Rgb colour, int level) {
    StoreLed(m_Frame, led, PackLed(colour, level));
}

void PageLightEngine::SetLedWord(int led, DWORD word) {
    StoreLed(m_Frame, led, word);
}

DWORD PageLightEngine::LedWord(int led) const {
    return LoadLed(m_Frame, led);
}

void PageLightEngine::FillAll(Rgb colour, int level) {
    FillLeds(m_Frame, PackLed(colour, level));
}

void PageLightEngine::EffectBreathing() {
    const StepSetting s = Step();
    m_nPhase = StepCounter(s.bUp, 128, m_nPhase, 2);
    // The colour moves on only when the phase is back at 0, so it does not change in the middle of
    // a breath.
    if (m_nPhase == 0) {
        const int next = m_nColorStep + 16;
        m_nColorStep = static_cast<BYTE>(next > 192 ? 0 : next);
    }
    FillAll(s.bMultiColor ? g_ColorWheel[m_nColorStep] : s.rgb,
            Scaled(s.nLevel, g_BreathCurve[m_nPhase % 128]));
}

void PageLightEngine::EffectFourColorBreathing() {
    const StepSetting s = Step();
    // Steps of 1 where plain breathing takes 2, so a breath lasts twice as many steps.
    m_nPhase = StepCounter(s.bUp, 128, m_nPhase, 1);
    // The colour step may stand anywhere a plain breathing left it.
    if (m_nPhase == 0)
        m_nColorStep = static_cast<BYTE>(m_nColorStep + 1 > 3 ? 0 : m_nColorStep + 1);
    FillAll(PresetColor(m_nColorStep), Scaled(s.nLevel, g_BreathCurve[m_nPhase % 128]));
}

void PageLightEngine::EffectStatic() {
    const StepSetting s = Step();
    FillAll(s.rgb, s.nLevel);
}

void PageLightEngine::EffectSpectrum() {
    const StepSetting s = Step();
    m_nPhase = StepCounter(s.bUp, 192, m_nPhase, 3);
    FillAll(g_ColorWheel[m_nPhase], s.nLevel);
}

bool PageLightEngine::ToggleFlash(DWORD periodMs) {
    const DWORD now = win::GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 is
    // 512 ms.
    if (now - m_dwFlashTick < periodMs)
        return false;
    m_bFlashOn = !m_bFlashOn;
    // The time is taken from now, so a late step delays the following toggles instead of bunching
    // them. Both flash effects share this state.
    m_dwFlashTick = now;
    return true;
}

void PageLightEngine::EffectFlash() {
    const StepSetting s = Step();
    // The colour moves on at each toggle, off as well as on, so successive lit colours are 28
    // wheel places apart. At 182 the next step would be 196, so it returns to 0.
    if (ToggleFlash(static_cast<DWORD>(PaceValue(m_Pace, kFlashPaceRow, s.nSpeed)) *
                    kFlashPeriodUnitMs))
        m_nPhase = static_cast<BYTE>(m_nPhase + 14 >= 192 ? 0 : m_nPhase + 14);
    if (m_bFlashOn)
        FillAll(s.ColourAt(m_nPhase), s.nLevel);
    else
        FillLeds(m_Frame, 0);
}

void PageLightEngine::EffectFourColorFlash() {
    const StepSetting s = Step();
    // A phase left high by another effect, say 100, drops to 0 at the first toggle and then counts
    // 0 to 3.
    if (ToggleFlash(static_cast<DWORD>(PaceValue(m_Pace, kFlashPaceRow, s.nSpeed)) *
                    kFlashPeriodUnitMs))
        m_nPhase = static_cast<BYTE>(m_nPhase + 1 > 3 ? 0 : m_nPhase + 1);
    if (m_bFlashOn)
        FillAll(PresetColor(m_nPhase), s.nLevel);
    else
        FillLeds(m_Frame, 0);
}

void PageLightEngine::EffectOff() {
    FillLeds(m_Frame, 0);
}

// A full glow fades 255, 195, 135, 75, 0. Values below 35 go more gently: 34 falls by fives to 4,
// then by ones to 0.
BYTE PageLightEngine::DecayedGlow(BYTE glow) {
    if (glow >= 128)
        return static_cast<BYTE>(glow - 60);
    if (glow >= 35)
        return 0;
    if (glow >= 5)
        return static_cast<BYTE>(glow - 5);
    return glow > 0 ? static_cast<BYTE>(glow - 1) : 0;
}

void PageLightEngine::DecayKeyGlow(int index) {
    if (index >= 0 && index < kPageMaxLeds) {
        BYTE& glow = m_Glow[static_cast<std::size_t>(index)];
        glow = DecayedGlow(glow);
    }
}

// Unlit cells leave their glow alone, so a place the head has left goes on fading. The count is
// capped at the ring's 23 cells.
void PageLightEngine::GlowRingKeys(int count) {
    count = std::clamp(count, 0, kPageRingCells);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        if (m_Ring[i] != 0)
            m_Glow[i] = 255;
    }
}

// Only the first `length` cells turn; the rest stay put. With length 8, forward moves cell 3 to 4
// and cell 7 to 0, while backward moves cell 0 to 7. The lower bound of 2 keeps both rotations
// inside the range.
void PageLightEngine::RotateReactiveRing(bool forward, int length) {
    const auto end = m_Ring.begin() + std::clamp(length, 2, kPageRingCells);
    if (forward)
        std::rotate(m_Ring.begin(), end - 1, end);
    else
        std::rotate(m_Ring.begin(), m_Ring.begin() + 1, end);
}

void PageLightEngine::ClearReactiveBuffers(bool seedRing) {
    std::lock_guard lock(m_csEffect);
    m_Glow.fill(0);
    m_Ring.fill(0);
    // Rotation only moves cells about, so without this one lit cell the ring would never light
    // anything.
    if (seedRing)
        m_Ring[0] = 1;
}

void PageLightEngine::ClearFrame() {
    std::lock_guard lock(m_csEffect);
    FillLeds(m_Frame, 0);
    // The next effect starts from phase 0, but the colour step, glows and ring keep their values;
    // ClearReactiveBuffers resets the last two.
    m_nPhase = 0;
}

BYTE PageLightEngine::GetPhase() const {
    std::lock_guard lock(m_csEffect);
    return m_nPhase;
}

BYTE PageLightEngine::GetColorStep() const {
    std::lock_guard lock(m_csEffect);
    return m_nColorStep;
}

// An index outside the buffer reads as 0, and SetGlow ignores one. Both take the lock because the
// light thread changes the glows while it steps.
BYTE PageLightEngine::GetGlow(int index) const {
    std::lock_guard lock(m_csEffect);
    return index >= 0 && index < kPageMaxLeds ? m_Glow[static_cast<std::size_t>(index)] : 0;
}

BYTE PageLightEngine::GetRingCell(int cell) const {
    std::lock_guard lock(m_csEffect);
    return cell >= 0 && cell < kPageRingCells ? m_Ring[static_cast<std::size_t>(cell)] : 0;
}

void PageLightEngine::SetGlow(int index, BYTE glow) {
    std::lock_guard lock(m_csEffect);
    if (index >= 0 && index < kPageMaxLeds)
        m_Glow[static_cast<std::size_t>(index)] = glow;
}

void PageLightEngine::SetRingCell(int cell, BYTE value) {
    std::lock_guard lock(m_csEffect);
    if (cell >= 0 && cell < kPageRingCells)
        m_Ring[static_cast<std::size_t>(cell)] = value;
}

void PageLightEngine::SetPhase(BYTE phase) {
    std::lock_guard lock(m_csEffect);
    m_nPhase = phase;
}

}  // namespace lighting
