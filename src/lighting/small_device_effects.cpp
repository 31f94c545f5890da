// The mouse pad's, hub's and headset's built-in effect steps.
#include "lighting/small_device_effects.h"

#include <array>

#include "lighting/step_counter.h"
#include "platform/win/clock.h"

namespace lighting {

namespace {
constexpr DWORD kSmallDeviceFlashUnitMs = 200;
constexpr LedColor kSmallDeviceDark{};

// Effects is the concrete device class, so one table can mix the base's shared steps with the
// device's own. N is deduced from the table, which keeps the range test in step with its length.
template <typename Effects, std::size_t N>
bool RunStep(Effects& effects, const std::array<void (Effects::*)(), N>& steps, int effect) {
    // A negative number is refused before the cast, which would turn it into a huge index.
    if (effect < 0 || static_cast<std::size_t>(effect) >= N)
        return false;
    (effects.*steps[static_cast<std::size_t>(effect)])();
    return true;
}
}  // namespace

void SmallDeviceEffects::Static() {
    // The setting is read afresh on every run, so a change of colour or brightness shows at the
    // next step without a restart of the effect.
    const StepSetting s = StepSetting::Of(m_Setting);
    m_Frame.Fill(Lit(s.rgb, s.nLevel));
}

void SmallDeviceEffects::Off() {
    m_Frame.Fill(kSmallDeviceDark);
}

void SmallDeviceEffects::Spectrum() {
    const StepSetting s = StepSetting::Of(m_Setting);
    // The position stays within 0-191: up, 191 goes to 0; down, 0 − 1 is 255 as a byte, which the
    // counter turns into 191. The wheel supplies the colour whether or not MultiColor is set.
    m_nSpectrumPosition = StepCounter(s.bUp, 192, m_nSpectrumPosition, 1);
    m_Frame.Fill(Lit(g_ColorWheel[m_nSpectrumPosition], s.nLevel));
}

void SmallDeviceEffects::Flash() {
    const StepSetting s = StepSetting::Of(m_Setting);
    const DWORD now = win::GetTickCount();
    const DWORD period =
        static_cast<DWORD>(PaceValue(m_Pace, 0, s.nSpeed)) * kSmallDeviceFlashUnitMs;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x64 it
    // gives 356 ms. A period of 0 toggles on every run.
    if (now - m_dwFlashTime >= period) {
        m_bFlashOn = !m_bFlashOn;
        m_dwFlashTime = now;
        // The hue moves on both toggles, lit and dark, so two lit phases in a row are 28 positions
        // apart. From the initial state they show 14, 42, 70 and so on to 182; the next toggle
        // finds 196 and restarts at 0.
        const int next = m_nFlashHue + 14;
        m_nFlashHue = static_cast<BYTE>(next > 191 ? 0 : next);
    }
    // Written on every run, not just on a toggle, so a new colour or level shows within the
    // current lit phase.
    m_Frame.Fill(m_bFlashOn ? Lit(s.ColourAt(m_nFlashHue), s.nLevel) : kSmallDeviceDark);
}

// ---- mouse pad

MousePadEffects::MousePadEffects(LightInfoRecord& setting, LightFrame& frame)
    : SmallDeviceEffects(setting, frame, g_LightPaceMousePad) {}

bool MousePadEffects::Step(int effect) {
    // The order must follow MousePadLightEffect, since the effect number is the index. The count
    // fixes the array's size, so an entry left out would be a null pointer that RunStep would
    // still call.
    static constexpr std::array<void (MousePadEffects::*)(), MP_LIGHT_BUILTIN_COUNT> kSteps = {
        &MousePadEffects::Breathing, &MousePadEffects::Static,   &MousePadEffects::Flash,
        &MousePadEffects::Wave,      &MousePadEffects::Spectrum, &MousePadEffects::Off,
    };
    return RunStep(*this, kSteps, effect);
}

void MousePadEffects::Breathing() {
    const StepSetting s = StepSetting::Of(m_Setting);
    m_nBreathPhase = StepCounter(s.bUp, 128, m_nBreathPhase, 1);
    if (m_nBreathPhase <= 10) {
        // The counter's own step adds to the 14 below: up, hue 20 becomes 21 and then 35; down, it
        // becomes 19 and then 33.
        m_nBreathHue = StepCounter(s.bUp, 255, m_nBreathHue, 1);
        // Byte arithmetic: 254 + 14 wraps to 12 and stays there.
        const BYTE next = static_cast<BYTE>(m_nBreathHue + 14);
        m_nBreathHue = next >= 255 ? static_cast<BYTE>(next - 255) : next;
    }
    m_Frame.Fill(
        Lit(s.ColourAt(m_nBreathHue), Scaled(s.nLevel, g_BreathCurve[m_nBreathPhase % 128])));
}

void MousePadEffects::Wave() {
    const StepSetting s = StepSetting::Of(m_Setting);
    // Going 180 positions on is the same as going 12 back, on the wheel of 192 as on the curve of
    // 96. Each LED therefore shows what the one before it showed a run earlier, and the pattern
    // travels towards the higher indices. The setting's direction plays no part.
    for (int led = 0; led < kMousePadLeds; ++led) {
        if (s.bMultiColor) {
            m_Frame.Set(led, Lit(g_ColorWheel[m_nWaveWheel], s.nLevel));
            const int next = m_nWaveWheel + 12;
            m_nWaveWheel = static_cast<BYTE>(next >= 192 ? next - 192 : next);
        } else {
            m_Frame.Set(led, Lit(s.rgb, Scaled(s.nLevel, g_WaveCurve[m_nWaveCurve % 96])));
            const int next = m_nWaveCurve + 12;
            m_nWaveCurve = static_cast<BYTE>(next >= 96 ? next - 96 : next);
        }
    }
}

void MousePadEffects::Off() {
    const StepSetting s = StepSetting::Of(m_Setting);
    m_Frame.Fill(LedColor{0, 0, 0, static_cast<BYTE>(s.nLevel)});
}

// ---- hub

HubEffects::HubEffects(LightInfoRecord& setting, LightFrame& frame)
    : SmallDeviceEffects(setting, frame, g_LightPaceHub) {}

bool HubEffects::Step(int effect) {
    // The order must follow HubLightEffect. The last entry is the base's Off, which clears the
    // level as well as the colour.
    static constexpr std::array<void (HubEffects::*)(), HUB_LIGHT_BUILTIN_COUNT> kSteps = {
        &HubEffects::Breathing, &HubEffects::Static,   &HubEffects::Flash,
        &HubEffects::Wave,      &HubEffects::Spectrum, &HubEffects::Off,
    };
    return RunStep(*this, kSteps, effect);
}

void HubEffects::Breathing() {
    const StepSetting s = StepSetting::Of(m_Setting);
    m_nBreathPhase = StepCounter(s.bUp, 128, m_nBreathPhase, 1);
    // A breath takes 128 steps and the wheel 192, so successive breaths peak at different hues; in
    // a constant direction the pair repeats after 384 steps, or three breaths.
    m_nBreathHue = StepCounter(s.bUp, 192, m_nBreathHue, 1);
    m_Frame.Fill(
        Lit(s.ColourAt(m_nBreathHue), Scaled(s.nLevel, g_BreathCurve[m_nBreathPhase % 128])));
}

void HubEffects::Wave() {
    const StepSetting s = StepSetting::Of(m_Setting);
    if (s.bMultiColor) {
        // 12 × 16 = 192: the stored position comes back to where it was, so the wave moves by
        // the counter's one position a step.
        m_nWaveWheel = StepCounter(s.bUp, 192, m_nWaveWheel, 1);
        for (int led = 0; led < kHubLeds; ++led) {
            m_Frame.Set(led, Lit(g_ColorWheel[m_nWaveWheel], s.nLevel));
            const int next = m_nWaveWheel + 16;
            m_nWaveWheel = static_cast<BYTE>(next >= 192 ? next - 192 : next);
        }
        return;
    }
    // The counter's 2 and the loop's 12 × 7 = 84 make 86, which is 10 back on the curve of 96: a
    // stored 0 ends the run at 86, the next at 76. The direction applies to the multicolour wave
    // alone.
    m_nWaveCurve = StepCounter(true, 96, m_nWaveCurve, 2);
    for (int led = 0; led < kHubLeds; ++led) {
        // Unlike the wheel above, the position advances before the LED is drawn, so LED 0 is
        // already 7 past the counter.
        const int next = m_nWaveCurve + 7;
        m_nWaveCurve = static_cast<BYTE>(next >= 96 ? next - 96 : next);
        m_Frame.Set(led, Lit(s.rgb, Scaled(s.nLevel, g_WaveCurve[m_nWaveCurve % 96])));
    }
}

// ---- headset

HeadsetEffects::HeadsetEffects(LightInfoRecord& setting, LightFrame& frame)
    : SmallDeviceEffects(setting, frame, g_LightPaceHeadset) {}

bool HeadsetEffects::Step(int effect) {
    // There is no wave here, so spectrum and off sit one number lower than on the pad and the hub.
    static constexpr std::array<void (HeadsetEffects::*)(), HD_LIGHT_BUILTIN_COUNT> kSteps = {
        &HeadsetEffects::Breathing, &HeadsetEffects::Static, &HeadsetEffects::Flash,
        &HeadsetEffects::Spectrum,  &HeadsetEffects::Off,
    };
    return RunStep(*this, kSteps, effect);
}

void HeadsetEffects::Breathing() {
    const StepSetting s = StepSetting::Of(m_Setting);
    // Starting at 0 and moving by 4, the phase stays a multiple of 4 both ways (up 124 to 0, down
    // 0 to 124). The test for exactly 0 below relies on that; a breath takes 32 runs.
    m_nBreathPhase = StepCounter(s.bUp, 128, m_nBreathPhase, 4);
    if (m_nBreathPhase == 0) {
        const int next = m_nBreathHue + 16;
        m_nBreathHue = static_cast<BYTE>(next > 192 ? 0 : next);
    }
    m_Frame.Fill(
        Lit(s.ColourAt(m_nBreathHue), Scaled(s.nLevel, g_BreathCurve[m_nBreathPhase % 128])));
}

}  // namespace lighting
