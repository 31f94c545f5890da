// The mouse's built-in effect steps.
#include "lighting/mouse_effects.h"

#include <algorithm>

#include "lighting/pace_tables.h"
#include "lighting/step_counter.h"
#include "platform/win/clock.h"

namespace lighting {

namespace {
constexpr DWORD kMouseFlashUnitMs = 50;
constexpr int kMouseFlashPaceRow = 1;
constexpr LedColor kDark{};
}  // namespace

MouseEffects::MouseEffects(LightInfoRecord& setting, LightFrame& frame, SharedHueCounter& hue)
    : m_Setting(setting), m_Frame(frame), m_Hue(hue) {}

bool MouseEffects::Step(int effect) {
    using StepFn = void (MouseEffects::*)();
    // The index is the effect number from the setting, so the order must match kMousePaceRows and
    // the off effect must stay at 8. A missing entry would leave a null pointer to be called.
    static constexpr std::array<StepFn, MS_LIGHT_BUILTIN_COUNT> kSteps = {
        &MouseEffects::Wave,
        &MouseEffects::Flash,
        &MouseEffects::Breathing,
        &MouseEffects::Static,
        &MouseEffects::Reactive,
        &MouseEffects::Spectrum,
        &MouseEffects::BreathingPresets,
        &MouseEffects::FlashPresets,
        &MouseEffects::Off,
    };
    // A refused number leaves the frame as it was.
    if (effect < 0 || effect >= MS_LIGHT_BUILTIN_COUNT)
        return false;
    (this->*kSteps[static_cast<std::size_t>(effect)])();
    return true;
}

// The phase is shared by the wave, both breathings and the reactive effect, so a switch of effect
// starts from whatever phase the last one left.
BYTE MouseEffects::AdvanceWavePhase(bool up, int limit) {
    m_nWavePhase = StepCounter(up, limit, m_nWavePhase, 2);
    return m_nWavePhase;
}

void MouseEffects::LightColumn(int column, LedColor colour) {
    for (const BYTE led : g_MouseColumns[static_cast<std::size_t>(column)])
        m_Frame.Set(led, colour);
}

// Flips `on` once the period has passed and restarts the period from now, so a late step causes
// one toggle, not several. The time is checked only when a step runs.
void MouseEffects::FlashTimer(int speed, bool& on, DWORD& time, auto&& onToggle) {
    const DWORD now = win::GetTickCount();
    const DWORD period =
        static_cast<DWORD>(PaceValue(g_LightPaceMouse, kMouseFlashPaceRow, speed)) *
        kMouseFlashUnitMs;
    // The unsigned difference stays right when the tick count wraps to 0.
    if (now - time >= period) {
        on = !on;
        time = now;
        // Called after the flip, so the callback sees the new state; FlashPresets relies on this.
        onToggle();
    }
}

void MouseEffects::Wave() {
    const StepSetting s = StepSetting::Of(m_Setting);
    if (s.bMultiColor) {
        // The start is taken from the phase on every step, so the moves made across the columns do
        // not carry over into the next step.
        m_nWavePosition = AdvanceWavePhase(s.bUp, 192);
        for (int c = 0; c < kMouseColumns; ++c) {
            LightColumn(c, Lit(g_ColorWheel[m_nWavePosition], s.nLevel));
            const int next = m_nWavePosition + 14;
            m_nWavePosition = static_cast<BYTE>(next >= 192 ? next - 192 : next);
        }
        return;
    }
    m_nWavePosition = StepCounter(s.bUp, 96, m_nWavePosition, 2);
    for (int c = 0; c < kMouseColumns; ++c) {
        const int next = m_nWavePosition + 10;
        m_nWavePosition = static_cast<BYTE>(next >= 96 ? next - 96 : next);
        // The multicolour wave uses the same byte and can leave it as high as 191; the remainder
        // keeps the curve index below 96 after a switch.
        LightColumn(c, Lit(s.rgb, Scaled(s.nLevel, g_WaveCurve[m_nWavePosition % 96])));
    }
}

void MouseEffects::Flash() {
    const StepSetting s = StepSetting::Of(m_Setting);
    // The position moves at both toggles, on and off, so successive lit spells are 28 wheel places
    // apart. Past 191 it goes back to 0, as from 182 + 14 = 196.
    FlashTimer(s.nSpeed, m_bFlashOn, m_dwFlashTime, [this] {
        const int next = m_nFlashPosition + 14;
        m_nFlashPosition = static_cast<BYTE>(next > 191 ? 0 : next);
    });
    m_Frame.Fill(m_bFlashOn ? Lit(s.ColourAt(m_nFlashPosition), s.nLevel) : kDark);
}

void MouseEffects::Breathing() {
    const StepSetting s = StepSetting::Of(m_Setting);
    m_nWavePhase = StepCounter(s.bUp, 128, m_nWavePhase, 1);
    // The colour moves on only when the phase comes to 0, so it does not change in the middle of a
    // breath. The phase may come from an effect that counts to 192, hence the remainder in the
    // curve index below.
    if (m_nWavePhase == 0) {
        const int next = m_nBreathColor + 16;
        m_nBreathColor = static_cast<BYTE>(next > 192 ? 0 : next);
    }
    const LedColor colour =
        Lit(s.ColourAt(m_nBreathColor), Scaled(s.nLevel, g_BreathCurve[m_nWavePhase % 128]));
    for (int c = 0; c < kMouseColumns; ++c)
        LightColumn(c, colour);
}

void MouseEffects::Static() {
    const StepSetting s = StepSetting::Of(m_Setting);
    m_Frame.Fill(Lit(s.rgb, s.nLevel));
}

// The fall slows as the glow dims: 15 a step from 128 up, 10 from 64, 7 from 32, 3 from 17, then
// 1. No step is larger than the value it is taken from, so the byte cannot wrap. From 255 it
// passes 120, 60, 25 and 16 and reaches 0 after 39 steps.
void MouseEffects::DecayReactiveButton(BYTE& glow) {
    if ((glow & 0x80) != 0)
        glow = static_cast<BYTE>(glow - 15);
    else if ((glow & 0x40) != 0)
        glow = static_cast<BYTE>(glow - 10);
    else if ((glow & 0x20) != 0)
        glow = static_cast<BYTE>(glow - 7);
    else if (glow > 16)
        glow = static_cast<BYTE>(glow - 3);
    else if (glow != 0)
        glow = static_cast<BYTE>(glow - 1);
}

void MouseEffects::LightRingColumns(bool multiColor) {
    for (std::size_t i = 0; i < m_ButtonGlow.size(); ++i) {
        if (m_Ring[i] == 0)
            continue;
        m_ButtonGlow[i] = 255;
        // The new hue is not used here; the call moves on the counter that the engine shares with
        // the keyboard effects.
        if (multiColor)
            (void)m_Hue.Advance();
    }
}

// The mark that leaves one end comes back at the other, so a rotation never loses one.
void MouseEffects::RotateRing(bool right) {
    if (right)
        std::rotate(m_Ring.rbegin(), m_Ring.rbegin() + 1, m_Ring.rend());
    else
        std::rotate(m_Ring.begin(), m_Ring.begin() + 1, m_Ring.end());
}

void MouseEffects::Reactive() {
    const StepSetting s = StepSetting::Of(m_Setting);
    // The exchange takes a pending reset exactly once. The ring is refilled here, within the step,
    // with a single mark at column 0.
    if (m_bRingResetPending.exchange(false, std::memory_order_acquire)) {
        m_Ring.fill(0);
        m_Ring[0] = 1;
    }
    BYTE p = AdvanceWavePhase(s.bUp, 192);
    // Marked columns are lit before the ring turns, so the turn counts for the next step. The
    // decay below runs in this same step, so a freshly lit column is drawn at 240, not 255.
    LightRingColumns(s.bMultiColor);
    RotateRing(!s.bUp);
    for (int c = 0; c < kMouseColumns; ++c) {
        BYTE& glow = m_ButtonGlow[static_cast<std::size_t>(c)];
        DecayReactiveButton(glow);
        Rgb colour = s.rgb;
        if (s.bMultiColor) {
            p = static_cast<BYTE>(p + 14);
            colour = g_ColorWheel[p];
        }
        LightColumn(c, Lit(colour, Scaled(s.nLevel, glow)));
    }
}

void MouseEffects::Spectrum() {
    const StepSetting s = StepSetting::Of(m_Setting);
    // The position goes up whatever direction is set.
    m_nSpectrumPosition = StepCounter(true, 192, m_nSpectrumPosition, 1);
    m_Frame.Fill(Lit(g_ColorWheel[m_nSpectrumPosition], s.nLevel));
}

void MouseEffects::BreathingPresets() {
    const StepSetting s = StepSetting::Of(m_Setting);
    m_nWavePhase = StepCounter(s.bUp, 128, m_nWavePhase, 1);
    // The index runs 0 to 3. A wheel position left by Breathing, such as 80, is over 3 and so goes
    // to 0 when the next breath starts.
    if (m_nWavePhase == 0)
        m_nBreathColor = static_cast<BYTE>(m_nBreathColor + 1 > 3 ? 0 : m_nBreathColor + 1);
    // The shared byte can still hold a breathing's wheel position: PresetColor reads it as 0.
    const LedColor colour =
        Lit(PresetColor(m_nBreathColor), Scaled(s.nLevel, g_BreathCurve[m_nWavePhase % 128]));
    for (int c = 0; c < kMouseColumns; ++c)
        LightColumn(c, colour);
}

void MouseEffects::FlashPresets() {
    const StepSetting s = StepSetting::Of(m_Setting);
    FlashTimer(s.nSpeed, m_bFlashPresetOn, m_dwFlashPresetTime, [this] {
        // The index moves on when the light goes off, so a lit spell keeps its colour and the next
        // one shows the new preset.
        if (!m_bFlashPresetOn)
            m_nFlashPresetIndex =
                static_cast<BYTE>(m_nFlashPresetIndex + 1 > 3 ? 0 : m_nFlashPresetIndex + 1);
    });
    m_Frame.Fill(m_bFlashPresetOn ? Lit(PresetColor(m_nFlashPresetIndex), s.nLevel) : kDark);
}

void MouseEffects::Off() {
    // Only the frame is cleared; the other effects keep their positions and timers and go on from
    // them when chosen again.
    m_Frame.Fill(kDark);
}

}  // namespace lighting
