/*
 * Draws one step of a custom effect entry into the keyboard frame. The mode table gives the base
 * engine a primitive with its pace row and phase range; the engine then calls Play with the entry
 * and the current phase. Whole-frame primitives turn the phase into one colour, while the sweep
 * and the waves work per LED, column or row. The sweep keeps its trail in this object between
 * calls, and the single-colour wave runs on the phase held by KeyboardEffects.
 */
#include "lighting/keyboard_custom.h"

#include "lighting/color_tables.h"

namespace lighting {

namespace {

constexpr DWORD kWaveWaitMs = 50;

// LEDREGMode -> primitive, pace, phase.
constexpr std::array<CustomMode, 7> kKeyboardModes = {{
    {KeyboardCustom::kBreathing, g_LightPaceKeyboard, 0, false, 4, 127},
    {KeyboardCustom::kStatic, g_LightPaceKeyboard, 1, false, 1, 8},
    {KeyboardCustom::kFlash, g_LightPaceKeyboard, 2, false, 1, 191},
    {KeyboardCustom::kSweep, g_LightPaceKeyboard, 4, false, 1, 51},
    {KeyboardCustom::kWave, g_LightPaceKeyboard, 5, false, 1, 191},
    {KeyboardCustom::kRowWave, g_LightPaceKeyboard, 5, false, 1, 191},
    {KeyboardCustom::kSpectrum, g_LightPaceKeyboard, 7, false, 1, 191},
}};

}  // namespace

// The rules make an entry run CyleTime + 1 times and leave the tick counter without a wrap at 255.
// The slot, frame and keyboard are kept as references, so they must outlive this object.
KeyboardCustom::KeyboardCustom(const CustomEffectSlot& slot, LightFrame& frame,
                               KeyboardEffects& keyboard)
    : CustomEngine(slot, {kKeyboardModes, true, false}), m_Frame(frame), m_Keyboard(keyboard) {}

void KeyboardCustom::Play(int primitive, const CustomEntry& entry, int phase) {
    switch (primitive) {
        // The phase goes 0, 4, ... 124 and back to 0, so a breath takes 32 steps: positions 1, 5,
        // ... 125 forward, or 127, 124, 120, ... 4 backward. The same position picks the wheel
        // colour.
        case kBreathing: {
            const int c = CustomBreathPosition(phase, entry.direction != 0);
            m_Frame.Fill(CustomBreath(CustomColour(entry, c), entry, c));
            break;
        }
        case kStatic:
            m_Frame.Fill(CustomStatic(entry));
            break;
        case kFlash:
            m_Frame.Fill(
                CustomFlash(m_Flash, entry, phase,
                            static_cast<DWORD>(PaceValue(g_LightPaceKeyboard, 2, entry.speed))));
            break;
        case kSweep:
            Sweep(entry, phase);
            break;
        case kWave:
            Wave(entry, phase);
            break;
        case kRowWave:
            RowWave(entry, phase);
            break;
        case kSpectrum:
            m_Frame.Fill(CustomSpectrum(entry, phase));
            break;
        default:
            break;
    }
}

// The phase gives the head of the sweep, one position ahead in the direction of travel. LEDs at
// the head restart at glow 255 and hue 0, then lose 5 glow a step, dark after 51 steps. The hue
// climbs by 3 and stops exactly at 255, so the wheel is read beyond the 192 positions the waves
// use.
void KeyboardCustom::Sweep(const CustomEntry& entry, int phase) {
    int c;
    if (entry.direction != 0)
        c = phase - 1 < 0 ? kSweepPositions - 1 : phase - 1;
    else
        c = phase + 1 >= kSweepPositions ? 0 : phase + 1;
    for (const BYTE led : g_SweepPattern[static_cast<std::size_t>(c)]) {
        if (led < kNoLed) {
            m_SweepGlow[led] = 255;
            m_SweepHue[led] = 0;
        }
    }
    const int level = CustomLevel(entry);
    for (std::size_t led = 0; led < kKeyboardLeds; ++led) {
        BYTE& glow = m_SweepGlow[led];
        BYTE& hue = m_SweepHue[led];
        if (glow != 0)
            glow = static_cast<BYTE>(glow - 5);
        if (hue != 255)
            hue = static_cast<BYTE>(hue + 3);
        m_Frame.Set(static_cast<int>(led), entry.multiColor != 0
                                               ? Lit(g_ColorWheel[hue], level)
                                               : Lit(EntryRgb(entry), Scaled(level, glow)));
    }
}

void KeyboardCustom::LightColumn(std::size_t column, LedColor colour) {
    for (const BYTE led : g_KeyMatrix[column]) {
        if (led < kNoLed)
            m_Frame.Set(led, colour);
    }
}

// With MultiColor the entry's phase places the wheel: phase 0 forward gives column 0 position 1
// and column 22 position 155. A single colour ignores that phase and advances the keyboard's own,
// kept within the 96 positions of the wave curve.
void KeyboardCustom::Wave(const CustomEntry& entry, int phase) {
    m_Keyboard.WaitInStep(kWaveWaitMs);
    const int level = CustomLevel(entry);
    if (entry.multiColor != 0) {
        int c = CustomWavePosition(phase, entry.direction != 0);
        for (std::size_t column = 0; column < kMatrixColumns; ++column) {
            LightColumn(column, Lit(g_ColorWheel[static_cast<std::size_t>(c)], level));
            c = (c + 7) % 192;
        }
        return;
    }
    int p = m_Keyboard.AdvanceKeyboardPhase(entry.direction != 0, 96);
    for (std::size_t column = 0; column < kMatrixColumns; ++column) {
        p = (p + 7) % 96;
        LightColumn(column,
                    Lit(EntryRgb(entry), Scaled(level, g_WaveCurve[static_cast<std::size_t>(p)])));
    }
}

// Rows lie 14 wheel positions apart and wrap at 192: at phase 180 row 0 shows 180 and row 1 shows
// 2. The entry's direction plays no part here.
void KeyboardCustom::RowWave(const CustomEntry& entry, int phase) {
    const int level = CustomLevel(entry);
    int p = phase % 192;
    for (std::size_t row = 0; row < kMatrixRows; ++row) {
        const LedColor colour = Lit(g_ColorWheel[static_cast<std::size_t>(p)], level);
        for (std::size_t column = 0; column < kMatrixColumns; ++column) {
            const BYTE led = g_KeyMatrix[column][row];
            if (led < kNoLed)
                m_Frame.Set(led, colour);
        }
        p = (p + 14) % 192;
    }
}

}  // namespace lighting
