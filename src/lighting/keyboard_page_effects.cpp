// The keyboard page's own effects over the key matrix.
#include "lighting/keyboard_page_effects.h"

#include "lighting/color_tables.h"
#include "lighting/step_counter.h"

namespace lighting {

namespace {

// Light mode -> effect and pace row.
constexpr std::array<PageMode, 16> kKeyboardPageModes = {{
    {PAGE_BREATHING, 0},
    {PAGE_STATIC, 1},
    {PAGE_FLASH, 2},
    {KeyboardPageEffects::kRipple, 3},
    {KeyboardPageEffects::kSweep, 4},
    {KeyboardPageEffects::kWave, 5},
    {KeyboardPageEffects::kKeyFade, 6},
    {PAGE_SPECTRUM, 7},
    {KeyboardPageEffects::kKeyRainbow, 8},
    {KeyboardPageEffects::kAutoRipple, 9},
    {KeyboardPageEffects::kRippleShow, 10},
    {PAGE_FOUR_COLOR_BREATHING, 0},
    {PAGE_FOUR_COLOR_FLASH, 2},
    {PAGE_OFF, 13},
    {KeyboardPageEffects::kKeyFade, 6},
    {KeyboardPageEffects::kMode15, 5},
}};

// Keys the ripple show is timed by: its front starts at 52, the pairs stage ends once 72 is dark,
// and the glow of 124 ends the last two stages.
constexpr int kShowOriginKey = 52;
constexpr int kShowWaitKey = 72;
constexpr int kShowEndKey = 124;
constexpr std::size_t kAutoRippleColumn = 9;

}  // namespace

KeyboardPageEffects::KeyboardPageEffects(PageLedWords& frame, PageLedWords& zoneColours)
    : PageLightEngine(frame, zoneColours, PageZoneEffects::Kind::kKeyboard,
                      kKeyboardSequenceModes) {
    // Until SetKeyPositions copies a map in, -1 stands for no device number; a zero would answer
    // to key number 0.
    for (auto& position : m_KeyPositions)
        position.store(-1, std::memory_order_relaxed);
}

bool KeyboardPageEffects::FindMode(int mode, PageMode& found) const {
    // A mode outside the table leaves `found` untouched.
    if (mode < 0 || mode >= static_cast<int>(kKeyboardPageModes.size()))
        return false;
    found = kKeyboardPageModes[static_cast<std::size_t>(mode)];
    return true;
}

void KeyboardPageEffects::RunOwnEffect(int effect) {
    switch (effect) {
        case kWave:
            EffectWave();
            break;
        case kMode15:
            EffectMode15();
            break;
        case kRipple:
            EffectRipple();
            break;
        case kSweep:
            EffectSweep();
            break;
        case kKeyFade:
            EffectKeyFade();
            break;
        case kKeyRainbow:
            EffectKeyRainbow();
            break;
        case kAutoRipple:
            EffectAutoRipple();
            break;
        case kRippleShow:
            EffectRippleShow();
            break;
        default:
            break;
    }
}

BYTE KeyboardPageEffects::RandomHue() {
    // Keeps the hue within 0 to 191, the same range the MultiColor waves run through.
    return static_cast<BYTE>(m_Random() % 192);
}

void KeyboardPageEffects::LightKey(int key, const StepSetting& s) {
    const auto k = static_cast<std::size_t>(key);
    SetLed(key, s.ColourAt(m_Hue[k]), Scaled(s.nLevel, m_Glow[k]));
}

void KeyboardPageEffects::DecayAndLightKeys(const StepSetting& s) {
    for (int key = 0; key < kKeyboardLeds; ++key) {
        // Decay comes before the write, so a key a front set to 255 in this step is already shown
        // one decay lower.
        DecayKeyGlow(key);
        LightKey(key, s);
    }
}

void KeyboardPageEffects::ApplyRipplePlanes(const StepSetting& s) {
    for (std::size_t c = 0; c < kMatrixColumns; ++c) {
        // Bit r of a column stands for row r, and the four planes are merged because a key lights
        // the same whichever front is on it: 0x41 lights rows 0 and 6.
        const BYTE bits = m_Planes[0][c] | m_Planes[1][c] | m_Planes[2][c] | m_Planes[3][c];
        for (std::size_t r = 0; r < kMatrixRows && bits != 0; ++r) {
            const BYTE key = g_KeyMatrix[c][r];
            // Matrix cells without a key hold kNoLed or more and must be skipped before the value
            // is used as an index into m_Glow.
            if ((bits & (1u << r)) == 0 || key >= kNoLed)
                continue;
            m_Glow[key] = 255;
            if (s.bMultiColor)
                m_Hue[key] = RandomHue();
        }
    }
}

void KeyboardPageEffects::EffectWave() {
    const StepSetting s = Step();
    const int limit = s.bMultiColor ? 192 : 96;
    m_nPhase = StepCounter(s.bUp, limit, m_nPhase, 2);
    // Each column is 7 positions further than the one before, wrapping at the limit. With
    // MultiColor and phase 190 the first column gets 191 and the second (191 + 7) % 192 = 6.
    int index = (m_nPhase + 1) % limit;
    for (std::size_t c = 0; c < kMatrixColumns; ++c) {
        const DWORD word = WaveWord(s, index);
        for (const BYTE key : g_KeyMatrix[c]) {
            if (key < kNoLed)
                SetLedWord(key, word);
        }
        index = (index + 7) % limit;
    }
}

void KeyboardPageEffects::EffectMode15() {
    const StepSetting s = Step();
    const int limit = s.bMultiColor ? 192 : 96;
    // The same wave as EffectWave turned by a quarter: one colour word for each row instead of
    // each column, and the phase moves by 1 instead of 2.
    m_nPhase = StepCounter(s.bUp, limit, m_nPhase, 1);
    int index = (m_nPhase + 1) % limit;
    for (std::size_t r = 0; r < kMatrixRows; ++r) {
        const DWORD word = WaveWord(s, index);
        for (std::size_t c = 0; c < kMatrixColumns; ++c) {
            if (g_KeyMatrix[c][r] < kNoLed)
                SetLedWord(g_KeyMatrix[c][r], word);
        }
        index = (index + 7) % limit;
    }
}

void KeyboardPageEffects::EffectRipple() {
    const StepSetting s = Step();
    // Keys are lit before the fronts move, so a front just set by a key press shows on that key
    // first.
    ApplyRipplePlanes(s);
    ShiftRipplePlanes(m_Planes);
    DecayAndLightKeys(s);
}

void KeyboardPageEffects::EffectSweep() {
    const StepSetting s = Step();
    // The sweep runs forward with direction 0.
    m_nPhase = StepCounter(!s.bUp, kSweepPositions, m_nPhase, 1);
    for (const BYTE key : g_SweepPattern[m_nPhase % kSweepPositions]) {
        if (key < kNoLed) {
            // The keys of the current pattern row start afresh here, and the loop below already
            // ages them once: they are first shown with glow 250 and hue 3.
            m_Glow[key] = 255;
            m_Hue[key] = 0;
        }
    }
    for (std::size_t k = 0; k < kKeyboardLeds; ++k) {
        BYTE& glow = m_Glow[k];
        // A glow another effect left between the steps of 5 goes out instead of wrapping.
        glow = static_cast<BYTE>(glow > 5 ? glow - 5 : 0);
        // Counting from 0 in threes lands exactly on 255 after 85 steps, and the hue then stays
        // there instead of wrapping to the start of the wheel. With MultiColor this hue alone
        // makes the trail, at full level; with a single colour the falling glow does.
        if (m_Hue[k] != 255)
            m_Hue[k] = static_cast<BYTE>(m_Hue[k] + 3);
        const int key = static_cast<int>(k);
        if (s.bMultiColor)
            SetLed(key, g_ColorWheel[m_Hue[k]], s.nLevel);
        else
            SetLed(key, s.rgb, Scaled(s.nLevel, glow));
    }
}

void KeyboardPageEffects::EffectKeyFade() {
    const StepSetting s = Step();
    for (std::size_t k = 0; k < kKeyboardLeds; ++k) {
        BYTE& glow = m_Glow[k];
        BYTE& state = m_PressState[k];
        // State 1 is a held key and 2 a released one, as set by the key reactions. From dark, a
        // held key is full after 17 steps of 15; a released one falls by 5 and is dark after 51
        // steps, when its state returns to 0. A release during the rise fades from the glow
        // reached so far.
        if (state == 1) {
            glow = static_cast<BYTE>(glow >= 240 ? 255 : glow + 15);
        } else if (state == 2 && glow > 5) {
            glow = static_cast<BYTE>(glow - 5);
        } else if (state == 2 && glow > 0) {
            glow = 0;
            state = 0;
        }
        LightKey(static_cast<int>(k), s);
    }
}

void KeyboardPageEffects::EffectKeyRainbow() {
    const StepSetting s = Step();
    for (std::size_t k = 0; k < kKeyboardLeds; ++k) {
        // 191 is followed by 0. The keys keep their distances from the seed, as all of them move
        // by one in each step.
        m_Hue[k] = static_cast<BYTE>(m_Hue[k] + 1 >= 192 ? 0 : m_Hue[k] + 1);
        SetLed(static_cast<int>(k), g_ColorWheel[m_Hue[k]], s.nLevel);
    }
}

void KeyboardPageEffects::EffectAutoRipple() {
    const StepSetting s = Step();
    const BYTE fronts = m_Planes[0][kAutoRippleColumn] | m_Planes[1][kAutoRippleColumn] |
                        m_Planes[2][kAutoRippleColumn] | m_Planes[3][kAutoRippleColumn];
    // A front that left the top row starts one from below, and the other way round.
    if (fronts == 0x01 || fronts == 0x40) {
        for (auto& plane : m_Planes)
            plane[kAutoRippleColumn] |= fronts;
    }
    // The counter gets back to 2 every second step, so the fronts move at half the pace while the
    // glow decays in every step.
    if (m_nRippleCounter > 1) {
        m_nRippleCounter = 0;
        ApplyRipplePlanes(s);
        ShiftRipplePlanes(m_Planes);
    }
    ++m_nRippleCounter;
    DecayAndLightKeys(s);
}

void KeyboardPageEffects::EffectRippleShow() {
    const StepSetting s = Step();
    // Table entries that are no key are skipped. Without MultiColor the stored hue is left as it
    // was.
    auto glowKey = [&](int key, BYTE hue) {
        if (key < 0 || key >= kKeyboardLeds)
            return;
        m_Glow[static_cast<std::size_t>(key)] = 255;
        if (s.bMultiColor)
            m_Hue[static_cast<std::size_t>(key)] = hue;
    };
    BYTE& phase = m_nPhase;
    // m_nRippleCounter is the stage here but a pace counter in EffectAutoRipple, so
    // ResetRippleBuffers has to run between the two modes. The stages light the origin rows, light
    // the pairs, set one front, let it run and wait for it to fade, then begin again.
    switch (m_nRippleCounter) {
        case 0:
            if (phase < kRippleShowOriginRows) {
                for (const BYTE key : g_RippleShowOrigins[phase])
                    glowKey(key, s.bMultiColor ? RandomHue() : 0);
                ++phase;
            }
            // Checked in the same step that lit the last row, so no step is lost between the
            // stages.
            if (phase >= kRippleShowOriginRows) {
                phase = 0;
                m_nRippleCounter = 1;
            }
            break;
        case 1:
            // Phases 0 to 30 take the pair rows 0 to 15 and then 0 to 14. At 31 the phase stands
            // still and the stage waits for its wait key to go dark.
            if (phase < 31) {
                for (const BYTE key : g_RippleShowPairs[phase % 16]) {
                    m_nShowHue = static_cast<BYTE>(m_nShowHue + 11);
                    glowKey(key, m_nShowHue);
                }
                ++phase;
            } else if (m_Glow[kShowWaitKey] == 0) {
                m_nRippleCounter = 2;
                phase = 0;
            }
            break;
        case 2:
            // Only places the front; stage 3 lights it in the next step.
            SetRippleCell(m_Planes, kShowOriginKey);
            m_nRippleCounter = 3;
            break;
        case 3:
            ApplyRipplePlanes(s);
            ShiftRipplePlanes(m_Planes);
            // Looked at before the decay below, so the step in which the front reaches the key is
            // the one that ends the stage.
            if (m_Glow[kShowEndKey] != 0)
                m_nRippleCounter = 4;
            break;
        default:
            // No planes are applied in this stage, so nothing lights the end key again while it
            // fades.
            if (m_Glow[kShowEndKey] == 0) {
                m_nRippleCounter = 0;
                phase = 0;
            }
            break;
    }
    DecayAndLightKeys(s);
}

}  // namespace lighting
