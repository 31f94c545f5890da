// The keyboard's built-in effect steps. Each step rewrites all 126 LEDs of the keyboard frame.
#include "lighting/keyboard_effects.h"

#include "lighting/pace_tables.h"
#include "lighting/step_counter.h"
#include "platform/win/clock.h"

namespace lighting {

namespace {
constexpr DWORD kFlashStepWaitMs = 100;
constexpr DWORD kKeyboardFlashUnitMs = 50;
constexpr int kKeyboardFlashPaceRow = 2;
constexpr LedColor kKeyboardDark{};
}  // namespace

KeyboardEffects::KeyboardEffects(LightInfoRecord& setting, LightFrame& frame, SharedHueCounter& hue)
    : m_Setting(setting), m_Frame(frame), m_Hue(hue) {}

// The effect number is the index into kSteps, so the order of the table is part of the setting's
// meaning and must not change. A number outside the table returns false and leaves the frame as it
// was.
bool KeyboardEffects::Step(int effect) {
    using StepFn = void (KeyboardEffects::*)();
    static constexpr std::array<StepFn, KB_LIGHT_BUILTIN_COUNT> kSteps = {
        &KeyboardEffects::Breathing,    &KeyboardEffects::Static,
        &KeyboardEffects::Flash,        &KeyboardEffects::Ripple,
        &KeyboardEffects::Sweep,        &KeyboardEffects::Wave,
        &KeyboardEffects::KeyFade,      &KeyboardEffects::Spectrum,
        &KeyboardEffects::KeyRainbow,   &KeyboardEffects::AutoRipple,
        &KeyboardEffects::RippleShow,   &KeyboardEffects::BreathingPresets,
        &KeyboardEffects::FlashPresets, &KeyboardEffects::Off,
    };
    if (effect < 0 || effect >= KB_LIGHT_BUILTIN_COUNT)
        return false;
    (this->*kSteps[static_cast<std::size_t>(effect)])();
    return true;
}

// Without a wait callback the time is only noted in m_dwDeferredWaitMs, and a later call replaces
// it rather than adding to it.
void KeyboardEffects::WaitInStep(DWORD ms) {
    if (m_StepWait)
        m_StepWait(ms);
    else
        m_dwDeferredWaitMs = ms;
}

// Takes no lock itself, as Wave calls it with m_csKeys already held. The phase is shared with both
// breathing effects and the ripple show, so one effect can start from the value another left.
BYTE KeyboardEffects::AdvanceKeyboardPhase(bool up, int limit) {
    m_nPhase = StepCounter(up, limit, m_nPhase, 1);
    return m_nPhase;
}

void KeyboardEffects::Breathing() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    m_nPhase = StepCounter(s.bUp, 128, m_nPhase, 1);
    // The colour moves on at the steps that land on phase 0, so one colour lasts a whole breath.
    if (m_nPhase == 0)
        m_nSevenColorIndex = StepCounter(true, 7, m_nSevenColorIndex, 1);
    const Rgb colour = s.bMultiColor ? g_SevenColors[m_nSevenColorIndex % 7] : s.rgb;
    // The remainder keeps the curve index within 0 to 127 whatever the shared phase holds: 150
    // would read entry 22.
    FillAll(Lit(colour, Scaled(s.nLevel, g_BreathCurve[m_nPhase % 128])));
}

// No lock is taken, since this step uses none of the key, phase or flash state.
void KeyboardEffects::Static() {
    const StepSetting s = StepSetting::Of(m_Setting);
    FillAll(Lit(s.rgb, s.nLevel));
}

// The wait comes before the lock, so m_csKeys is not held while the step sleeps.
void KeyboardEffects::Flash() {
    WaitInStep(kFlashStepWaitMs);
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    const DWORD now = win::GetTickCount();
    const DWORD period =
        static_cast<DWORD>(PaceValue(g_LightPaceKeyboard, kKeyboardFlashPaceRow, s.nSpeed)) *
        kKeyboardFlashUnitMs;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms. With a pace value of 4 the period is 4 × 50 = 200 ms.
    if (now - m_dwFlashTime >= period) {
        m_bFlashOn = !m_bFlashOn;
        m_dwFlashTime = now;
        // The position moves at both toggles, so successive lit spells lie 28 apart except across
        // the wrap, where 182 + 14 = 196 goes to 0.
        const int next = m_nFlashPosition + 14;
        m_nFlashPosition = static_cast<BYTE>(next >= 192 ? 0 : next);
    }
    FillAll(m_bFlashOn ? Lit(s.ColourAt(m_nFlashPosition), s.nLevel) : kKeyboardDark);
}

// Bright keys fall fast and dim ones slowly: 255, 225, 195, 165, 135, 105, 85, 65, 45, 35, 25, 20,
// 15, 11, 7, 0, which is 15 steps. No branch takes more than the smallest glow that reaches it, so
// the byte cannot wrap.
void KeyboardEffects::DecayReactiveKey(BYTE& glow) {
    if ((glow & 0x80) != 0)
        glow = static_cast<BYTE>(glow - 30);
    else if ((glow & 0x40) != 0)
        glow = static_cast<BYTE>(glow - 20);
    else if ((glow & 0x20) != 0)
        glow = static_cast<BYTE>(glow - 10);
    else if (glow > 16)
        glow = static_cast<BYTE>(glow - 5);
    else if (glow > 8)
        glow = static_cast<BYTE>(glow - 4);
    else
        glow = 0;
}

// Decay comes before drawing, so a key just set to 255 is shown at 225. The callers hold m_csKeys.
void KeyboardEffects::PaintReactiveKeys(const StepSetting& s) {
    for (int led = 0; led < kKeyboardLeds; ++led) {
        BYTE& glow = m_KeyGlow[static_cast<std::size_t>(led)];
        DecayReactiveKey(glow);
        m_Frame.Set(
            led, Lit(s.ColourAt(m_KeyHue[static_cast<std::size_t>(led)]), Scaled(s.nLevel, glow)));
    }
}

// The planes are merged first, so a cell where fronts cross is lit once and takes one hue from the
// shared counter. Rows stop at kMatrixRows, which leaves out the carried bits 6 and 7.
void KeyboardEffects::LightWavePlanes(const StepSetting& s) {
    for (std::size_t c = 0; c < kMatrixColumns; ++c) {
        const BYTE bits =
            m_WavePlanes[0][c] | m_WavePlanes[1][c] | m_WavePlanes[2][c] | m_WavePlanes[3][c];
        if (bits == 0)
            continue;
        for (std::size_t r = 0; r < kMatrixRows; ++r) {
            const BYTE led = g_KeyMatrix[c][r];
            if ((bits & (1u << r)) == 0 || led >= kNoLed)
                continue;
            m_KeyGlow[led] = 255;
            if (s.bMultiColor)
                m_KeyHue[led] = m_Hue.Advance();
        }
    }
}

void KeyboardEffects::ShiftWavePlanes() {
    ShiftRipplePlanes(m_WavePlanes);
}

// Lighting comes before shifting so that a newly set cell lights its own key before the front
// moves away. Painting last shows the result in the same step.
void KeyboardEffects::Ripple() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    LightWavePlanes(s);
    ShiftWavePlanes();
    PaintReactiveKeys(s);
}

void KeyboardEffects::Sweep() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    // This effect counts opposite to the step counter: Direction 0 runs forward.
    if (!s.bUp)
        m_nSweepPosition =
            static_cast<BYTE>(m_nSweepPosition + 1 >= kSweepPositions ? 0 : m_nSweepPosition + 1);
    else
        m_nSweepPosition = static_cast<BYTE>(
            m_nSweepPosition == 0 || m_nSweepPosition >= kSweepPositions ? kSweepPositions - 1
                                                                         : m_nSweepPosition - 1);
    // The head restarts its LEDs at full glow and hue 0. The loop below ages them in the same
    // step, so the head is drawn at glow 250 and hue 3.
    for (const BYTE led : g_SweepPattern[m_nSweepPosition]) {
        if (led < kNoLed) {
            m_SweepGlow[led] = 255;
            m_SweepHue[led] = 0;
        }
    }
    for (std::size_t led = 0; led < kKeyboardLeds; ++led) {
        BYTE& glow = m_SweepGlow[led];
        BYTE& hue = m_SweepHue[led];
        if (glow != 0)
            glow = static_cast<BYTE>(glow - 5);
        if (hue != 255)
            hue = static_cast<BYTE>(hue + 3);
        // With MultiColor the trail comes from the hue alone at the full level, and glow counts
        // only for a single colour.
        m_Frame.Set(static_cast<int>(led), s.bMultiColor ? Lit(g_ColorWheel[hue], s.nLevel)
                                                         : Lit(s.rgb, Scaled(s.nLevel, glow)));
    }
}

// The phase runs over 192 wheel positions or 96 curve positions. Columns are 7 apart: the wheel is
// read before the advance, so column 0 shows the phase itself, while the curve is read after it,
// so phase 90 gives column 0 entry 1.
void KeyboardEffects::Wave() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    const int limit = s.bMultiColor ? 192 : 96;
    int p = AdvanceKeyboardPhase(s.bUp, limit);
    for (std::size_t c = 0; c < kMatrixColumns; ++c) {
        LedColor colour;
        if (s.bMultiColor) {
            colour = Lit(g_ColorWheel[static_cast<std::size_t>(p)], s.nLevel);
            p = (p + 7) % 192;
        } else {
            p = (p + 7) % 96;
            colour = Lit(s.rgb, Scaled(s.nLevel, g_WaveCurve[static_cast<std::size_t>(p)]));
        }
        for (const BYTE led : g_KeyMatrix[c]) {
            if (led < kNoLed)
                m_Frame.Set(led, colour);
        }
    }
}

// Moves the glow by the state codes of KeyFadeBuffers. A rising key stays at 255 until its state
// changes; a falling one loses 5 a step, so 255 takes 51 steps to reach 0 and become idle.
void KeyboardEffects::KeyFade() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    for (std::size_t led = 0; led < kKeyboardLeds; ++led) {
        BYTE& glow = m_KeyGlow[led];
        BYTE& state = m_KeyFadeState[led];
        if (state == 1 && glow != 255) {
            // The test at 240 stops the byte from wrapping: 245 + 15 would otherwise end as 4.
            glow = static_cast<BYTE>(glow >= 240 ? 255 : glow + 15);
        } else if (state == 2) {
            if (glow > 5) {
                glow = static_cast<BYTE>(glow - 5);
            } else {
                glow = 0;
                state = 0;
            }
        }
        m_Frame.Set(static_cast<int>(led), Lit(s.ColourAt(m_KeyHue[led]), Scaled(s.nLevel, glow)));
    }
}

// Uses its own position instead of the shared phase and counts up whatever the direction setting.
void KeyboardEffects::Spectrum() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    m_nSpectrumPosition = StepCounter(true, 192, m_nSpectrumPosition, 1);
    FillAll(Lit(g_ColorWheel[m_nSpectrumPosition], s.nLevel));
}

// Hues advance together by one, so differences between keys, such as those left by a ripple,
// travel round the wheel unchanged. A hue of 191 or more goes to 0.
void KeyboardEffects::KeyRainbow() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    for (std::size_t led = 0; led < kKeyboardLeds; ++led) {
        BYTE& hue = m_KeyHue[led];
        hue = static_cast<BYTE>(hue + 1 > 191 ? 0 : hue + 1);
        m_Frame.Set(static_cast<int>(led), Lit(g_ColorWheel[hue], s.nLevel));
    }
}

void KeyboardEffects::AutoRipple() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    constexpr std::size_t kColumn = 9;
    const BYTE fronts = m_WavePlanes[0][kColumn] | m_WavePlanes[1][kColumn] |
                        m_WavePlanes[2][kColumn] | m_WavePlanes[3][kColumn];
    // A front that reached the top row starts one from below, and the other way round.
    if (fronts == 0x01 || fronts == 0x40) {
        // The bit goes back into all four planes at the row it reached. From row 0 the down planes
        // carry it to 0x40 in six shifts, where the up planes take it back. The match is exact, so
        // another front in the column holds this off, and an empty column starts nothing.
        const BYTE bit = fronts == 0x01 ? 0x01 : 0x40;
        for (auto& plane : m_WavePlanes)
            plane[kColumn] |= bit;
    }
    LightWavePlanes(s);
    ShiftWavePlanes();
    PaintReactiveKeys(s);
}

// The range test lets the show tables hold entries that are not LEDs, which are passed over.
void KeyboardEffects::LightShowLed(int led, const StepSetting& s) {
    if (led < 0 || led >= kKeyboardLeds)
        return;
    m_KeyGlow[static_cast<std::size_t>(led)] = 255;
    if (s.bMultiColor)
        m_KeyHue[static_cast<std::size_t>(led)] = m_Hue.Advance();
}

void KeyboardEffects::RippleShow() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    // The keyboard phase counts the stage's steps.
    BYTE& n = m_nPhase;
    // Stage 0 lights one row of origins a step, stage 1 runs the pairs, stage 2 sets a ripple
    // cell, stage 3 moves the fronts until LED 124 lights, and the last stage waits for that LED
    // to go dark before starting again. PaintReactiveKeys must run in every stage, because its
    // decay is what ends the waits.
    switch (m_nRippleShowStage) {
        case 0:
            if (n < kRippleShowOriginRows) {
                for (const BYTE led : g_RippleShowOrigins[n])
                    LightShowLed(led, s);
                ++n;
            }
            // Tested apart from the branch above, so the last row moves the stage on in the same
            // step, as does a larger phase left by another effect.
            if (n >= kRippleShowOriginRows) {
                n = 0;
                m_nRippleShowStage = 1;
            }
            break;
        case 1:
            // The 31 steps take pair rows 0 to 15 and then 0 to 14. After that the stage holds
            // until LED 72 has faded to 0.
            if (n < 31) {
                for (const BYTE led : g_RippleShowPairs[n % 16])
                    LightShowLed(led, s);
                ++n;
            } else if (m_KeyGlow[72] == 0) {
                m_nRippleShowStage = 2;
                n = 0;
            }
            break;
        case 2:
            SetWaveKey(52);
            m_nRippleShowStage = 3;
            break;
        case 3:
            LightWavePlanes(s);
            ShiftWavePlanes();
            if (m_KeyGlow[124] != 0)
                m_nRippleShowStage = 4;
            break;
        default:
            if (m_KeyGlow[124] == 0) {
                m_nRippleShowStage = 0;
                n = 0;
            }
            break;
    }
    PaintReactiveKeys(s);
}

// Like Breathing, but the colour comes from four presets and the setting's own colour is not used.
void KeyboardEffects::BreathingPresets() {
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    m_nPhase = StepCounter(s.bUp, 128, m_nPhase, 1);
    if (m_nPhase == 0)
        m_nPresetIndex = StepCounter(true, 4, m_nPresetIndex, 1);
    FillAll(Lit(PresetColor(m_nPresetIndex), Scaled(s.nLevel, g_BreathCurve[m_nPhase % 128])));
}

void KeyboardEffects::FlashPresets() {
    WaitInStep(kFlashStepWaitMs);
    const StepSetting s = StepSetting::Of(m_Setting);
    std::lock_guard lock(m_csKeys);
    const DWORD now = win::GetTickCount();
    const DWORD period =
        static_cast<DWORD>(PaceValue(g_LightPaceKeyboard, kKeyboardFlashPaceRow, s.nSpeed)) *
        kKeyboardFlashUnitMs;
    if (now - m_dwFlashPresetTime >= period) {
        m_bFlashPresetOn = !m_bFlashPresetOn;
        m_dwFlashPresetTime = now;
        // The preset changes as the light goes out, so a lit spell keeps one colour and the change
        // itself is not seen. The index runs 0 to 3.
        if (!m_bFlashPresetOn)
            m_nFlashPresetIndex =
                static_cast<BYTE>(m_nFlashPresetIndex + 1 > 3 ? 0 : m_nFlashPresetIndex + 1);
    }
    FillAll(m_bFlashPresetOn ? Lit(PresetColor(m_nFlashPresetIndex), s.nLevel) : kKeyboardDark);
}

void KeyboardEffects::Off() {
    FillAll(kKeyboardDark);
}

}  // namespace lighting
