// PageSequencePlayer: plays a device page's custom light sequence (the steps of its ".light"
// document) into the page's frame, one call per light tick. Each step lasts its Time once and the
// next follows, the last followed by the first; the player's state belongs to one page.
#pragma once

#include <array>
#include <mutex>
#include <vector>

#include "lighting/pace_tables.h"
#include "lighting/page_frame.h"
#include "profile/profile_records.h"

namespace lighting {

// What a step's mode draws on a page class.
enum class SequenceStep { kNone, kBreathing, kStatic, kFlash, kWave, kSpectrum };

struct SequenceMode {
    SequenceStep step = SequenceStep::kNone;
    int row = 0;  // pace row; for the flash the row at which the turn counter restarts
};

// Step modes 0-5 of a page class; other modes draw nothing.
using SequenceModes = std::array<SequenceMode, 6>;

// Keyboard and mouse pages.
inline constexpr SequenceModes kKeyboardSequenceModes = {{{SequenceStep::kBreathing, 2},
                                                          {SequenceStep::kStatic, 3},
                                                          {SequenceStep::kFlash, 1},
                                                          {SequenceStep::kNone, 0},
                                                          {SequenceStep::kWave, 4},
                                                          {SequenceStep::kSpectrum, 5}}};
inline constexpr SequenceModes kMouseSequenceModes = kKeyboardSequenceModes;
inline constexpr SequenceModes kPadSequenceModes = {{{SequenceStep::kBreathing, 0},
                                                     {SequenceStep::kStatic, 1},
                                                     {SequenceStep::kFlash, 2},
                                                     {SequenceStep::kWave, 3},
                                                     {SequenceStep::kSpectrum, 4},
                                                     {SequenceStep::kNone, 0}}};

class PageSequencePlayer {
  public:
    explicit PageSequencePlayer(const SequenceModes& modes) : m_Modes(modes) {}

    // Interface thread: the page's new sequence, played from its first step.
    void Load(std::vector<profile::LightEffectStep> steps);
    // Light thread: one turn.
    void Play(PaceTable pace, PageLedWords& frame);

    // State, for tests.
    [[nodiscard]] int GetStepIndex() const;
    [[nodiscard]] int GetPhase() const { return m_nPhase; }

  private:
    void Draw(SequenceStep step, const profile::LightEffectStep& s, PaceTable pace,
              PageLedWords& frame);

    const SequenceModes& m_Modes;
    mutable std::mutex m_cs;  // the steps and the step index
    std::vector<profile::LightEffectStep> m_Steps;
    int m_nStep = 0;
    // Light thread only.
    bool m_bStarted = false;
    DWORD m_dwChanged = 0;
    int m_nTurn = 0;
    int m_nPhase = 0;
    bool m_bFlashOn = false;
    BYTE m_nFlashHue = 0;
    DWORD m_dwFlashTick = 0;
};

}  // namespace lighting
