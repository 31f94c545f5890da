// The synchronised effect steps.
#include "lighting/synchro_effects.h"

#include "lighting/pace_tables.h"
#include "lighting/step_counter.h"
#include "lighting/step_setting.h"
#include "platform/win/clock.h"

namespace lighting {

namespace {
constexpr DWORD kSynchroFlashUnitMs = 200;
constexpr int kSynchroFlashPaceRow = 0;
}  // namespace

// The targets are copied, but the frames and flags they point to, like the setting held by
// reference, must outlive this object.
SynchroEffects::SynchroEffects(LightInfoRecord& setting,
                               const std::array<SynchroTarget, kSynchroTargets>& targets)
    : m_Setting(setting), m_Targets(targets) {}

bool SynchroEffects::Step(int effect) {
    using StepFn = void (SynchroEffects::*)();
    // Indexed by effect number, so the order must follow SynchroLightEffect.
    static constexpr std::array<StepFn, SYNCHRO_LIGHT_BUILTIN_COUNT> kSteps = {
        &SynchroEffects::Breathing, &SynchroEffects::Static, &SynchroEffects::Flash,
        &SynchroEffects::Spectrum,  &SynchroEffects::Off,
    };
    if (effect < 0 || effect >= SYNCHRO_LIGHT_BUILTIN_COUNT)
        return false;
    (this->*kSteps[static_cast<std::size_t>(effect)])();
    return true;
}

void SynchroEffects::WriteColour(LedColor colour) {
    // Flags are tested on every write, so a device joins or leaves at the next step. A frame whose
    // flags are cleared is left as it was, not darkened.
    for (const SynchroTarget& target : m_Targets) {
        if (target.pFrame != nullptr && target.IsFlagged())
            target.pFrame->Fill(colour);
    }
    // Calling an empty std::function would throw, so steps can run before a push is set. The push
    // happens even when no frame is flagged.
    if (m_PagePush)
        m_PagePush(colour.red, colour.green, colour.blue, colour.level);
}

void SynchroEffects::Static() {
    const StepSetting s = StepSetting::Of(m_Setting);
    WriteColour(Lit(s.rgb, s.nLevel));
}

void SynchroEffects::Breathing() {
    const StepSetting s = StepSetting::Of(m_Setting);
    m_nBreathPhase = StepCounter(s.bUp, 128, m_nBreathPhase, 1);
    Rgb colour = s.rgb;
    if (s.bMultiColor) {
        // Twice per breath, at the dark end of the curve.
        if (m_nBreathPhase <= 1)
            m_nBreathColorIndex =
                StepCounter(true, 192, static_cast<BYTE>(m_nBreathColorIndex), 16);
        colour = g_ColorWheel[static_cast<std::size_t>(m_nBreathColorIndex)];
    }
    WriteColour(Lit(colour, Scaled(s.nLevel, g_BreathCurve[m_nBreathPhase % 128])));
}

void SynchroEffects::Flash() {
    const StepSetting s = StepSetting::Of(m_Setting);
    const DWORD now = win::GetTickCount();
    const DWORD period =
        static_cast<DWORD>(PaceValue(g_LightPaceSynchro, kSynchroFlashPaceRow, s.nSpeed)) *
        kSynchroFlashUnitMs;
    // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count.
    if (now - m_dwFlashTime >= period) {
        m_bFlashOn = m_bFlashOn != 0 ? 0 : 1;
        m_dwFlashTime = now;
        // The index moves when the light goes out too, so lit phases are 28 apart; 182 + 14 = 196
        // restarts at 0.
        const int next = m_nFlashColorIndex + 14;
        m_nFlashColorIndex = static_cast<BYTE>(next >= 192 ? 0 : next);
    }
    WriteColour(m_bFlashOn != 0 ? Lit(s.ColourAt(m_nFlashColorIndex), s.nLevel) : LedColor{});
}

void SynchroEffects::Spectrum() {
    const StepSetting s = StepSetting::Of(m_Setting);
    // Counts up whatever the setting's direction, unlike Breathing.
    m_nSpectrumIndex = StepCounter(true, 192, static_cast<BYTE>(m_nSpectrumIndex), 1);
    WriteColour(Lit(g_ColorWheel[static_cast<std::size_t>(m_nSpectrumIndex)], s.nLevel));
}

void SynchroEffects::Off() {
    // Goes through the same path as a colour, so the pages are darkened along with the flagged
    // frames.
    WriteColour(LedColor{});
}

}  // namespace lighting
