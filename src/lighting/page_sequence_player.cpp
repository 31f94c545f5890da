// The page sequence player's turn and its five step drawings.
#include "lighting/page_sequence_player.h"

#include "lighting/color_tables.h"
#include "platform/win/clock.h"

namespace lighting {

namespace {

constexpr DWORD kSequenceFlashUnitMs = 200;

// Number of phases before a mode starts again at 0. Wave and spectrum use 192, the span Draw walks
// on the colour wheel; the static drawing ignores the phase.
int PhaseLimit(SequenceStep step) {
    switch (step) {
        case SequenceStep::kStatic:
            return 9;
        case SequenceStep::kBreathing:
        case SequenceStep::kFlash:
            return 128;
        default:
            return 192;
    }
}

}  // namespace

void PageSequencePlayer::Load(std::vector<profile::LightEffectStep> steps) {
    std::lock_guard lock(m_cs);
    m_Steps = std::move(steps);
    m_nStep = 0;
}

int PageSequencePlayer::GetStepIndex() const {
    std::lock_guard lock(m_cs);
    return m_nStep;
}

// Copies the current step under the lock and draws from the copy, so Load never waits for a
// drawing. An empty list darkens the frame and returns before any counter moves.
void PageSequencePlayer::Play(PaceTable pace, PageLedWords& frame) {
    profile::LightEffectStep s;
    {
        std::lock_guard lock(m_cs);
        if (m_nStep >= static_cast<int>(m_Steps.size()))
            m_nStep = 0;
        if (m_Steps.empty()) {
            FillLeds(frame, 0);
            return;
        }
        s = m_Steps[static_cast<std::size_t>(m_nStep)];
    }
    const DWORD now = win::GetTickCount();
    // The first step's time starts at the first turn that has a step; counted from 0, it would
    // seem to have run out at once.
    if (!m_bStarted) {
        m_bStarted = true;
        m_dwChanged = now;
    }
    ++m_nTurn;
    // An effect number past the table becomes kNone: the frame keeps its last words, but the
    // step's time still runs and the next step follows.
    const SequenceMode mode = s.byEffect < m_Modes.size() ? m_Modes[s.byEffect] : SequenceMode{};
    // The flash draws on every turn because Draw toggles it by milliseconds; its pace row only
    // restarts the turn counter.
    if (mode.step == SequenceStep::kFlash) {
        m_nPhase = m_nPhase + 1 >= PhaseLimit(mode.step) ? 0 : m_nPhase + 1;
        if (m_nTurn >= PaceValue(pace, mode.row, s.bySpeed))
            m_nTurn = 0;
        Draw(mode.step, s, pace, frame);
    } else if (mode.step != SequenceStep::kNone &&
               m_nTurn >= PaceValue(pace, mode.row, s.bySpeed)) {
        // The phase carries over from the step before, so it may lie past this mode's limit: 150
        // left by a spectrum gives 151, and breathing restarts at 0.
        m_nPhase = m_nPhase + 1 >= PhaseLimit(mode.step) ? 0 : m_nPhase + 1;
        m_nTurn = 0;
        Draw(mode.step, s, pace, frame);
    }
    // With kNone no pace restarts the counter, so it is brought back here.
    if (m_nTurn == 255)
        m_nTurn = 0;
    // A negative Time reads as a very long one.
    if (win::GetTickCount() - m_dwChanged > static_cast<DWORD>(s.nTime)) {
        {
            std::lock_guard lock(m_cs);
            // The lock was released since the copy and Load may have swapped the list, so the size
            // is read afresh.
            if (++m_nStep >= static_cast<int>(m_Steps.size()))
                m_nStep = 0;
        }
        m_dwChanged = win::GetTickCount();
    }
}

void PageSequencePlayer::Draw(SequenceStep step, const profile::LightEffectStep& s, PaceTable pace,
                              PageLedWords& frame) {
    const int level = LightLevel(s.byBrightness);
    const Rgb rgb{s.byRed, s.byGreen, s.byBlue};
    const bool multi = s.byMultiColor != 0;
    const std::size_t phase = static_cast<std::size_t>(m_nPhase);
    switch (step) {
        case SequenceStep::kBreathing:
            FillLeds(frame, PackLed(multi ? g_ColorWheel[0] : rgb,
                                    Scaled(level, g_BreathCurve[phase % 128])));
            break;
        case SequenceStep::kStatic:
            FillLeds(frame, PackLed(rgb, level));
            break;
        case SequenceStep::kFlash: {
            const DWORD now = win::GetTickCount();
            // A pace value of 3 gives 600 ms. The unsigned subtraction below stays right when the
            // tick count wraps.
            const auto period =
                static_cast<DWORD>(PaceValue(pace, 0, s.bySpeed)) * kSequenceFlashUnitMs;
            if (now - m_dwFlashTick >= period) {
                m_bFlashOn = !m_bFlashOn;
                m_dwFlashTick = now;
                m_nFlashHue = static_cast<BYTE>(m_nPhase + 14 >= 192 ? 0 : m_nPhase + 14);
            }
            FillLeds(frame,
                     m_bFlashOn ? PackLed(multi ? g_ColorWheel[m_nFlashHue] : rgb, level) : 0);
            break;
        }
        case SequenceStep::kWave: {
            // Phase 5 starts the first LED at 6 for direction 0, and at 187 for the other.
            int p = s.byDirection == 0 ? (m_nPhase + 1 >= 192 ? 0 : m_nPhase + 1)
                                       : (m_nPhase == 0 ? 191 : 192 - m_nPhase);
            for (auto& led : frame) {
                DWORD word;
                if (multi) {
                    word = PackLed(g_ColorWheel[static_cast<std::size_t>(p)], level);
                    p += 12;
                    if (p >= 192)
                        p -= 192;
                } else {
                    // The single colour steps before it reads, and the modulo also brings a start
                    // past the 96-step curve into range: 187 gives 199 % 96 = 7. The wheel branch
                    // above reads first and steps afterwards.
                    p = (p + 12) % 96;
                    word = PackLed(rgb, Scaled(level, g_WaveCurve[static_cast<std::size_t>(p)]));
                }
                led.store(word, std::memory_order_relaxed);
            }
            break;
        }
        case SequenceStep::kSpectrum:
            FillLeds(frame, PackLed(g_ColorWheel[phase % 256], level));
            break;
        case SequenceStep::kNone:
            break;
    }
}

}  // namespace lighting
