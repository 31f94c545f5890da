/*
 * Draws the mouse's custom effects, one entry and phase at a time, into the mouse's software
 * frame. The base engine receives the effect slot and the mode table, and Play is the override
 * that turns a primitive number into a drawing. Breathing, static, flash and spectrum fill the
 * frame with one colour, while comet and wave set each column through LightColumn. Comet and wave
 * work out their picture from the entry and the phase alone; flash also keeps a clock between
 * calls.
 */
#include "lighting/mouse_custom.h"

#include <algorithm>
#include <array>

#include "lighting/color_tables.h"
#include "lighting/keyboard_tables.h"
#include "platform/win/trace.h"

namespace lighting {

namespace {

// The rows stand in the order of the Primitive enum, and each names its primitive first; a new
// primitive needs a row here and a case in Play.
constexpr std::array<CustomMode, 6> kMouseCustomModes = {{
    {MouseCustom::kBreathing, g_LightPaceMouse, 2, false, 4, 127, 16, 192},
    {MouseCustom::kStatic, g_LightPaceMouse, 3, false, 1, 8, 1, 2},
    {MouseCustom::kFlash, g_LightPaceMouse, 1, true, 1, 127, 1, 2},
    {MouseCustom::kComet, g_LightPaceMouse, 10, false, 1, 8, 1, 2},
    {MouseCustom::kWave, g_LightPaceMouse, 0, false, 1, 191, 1, 2},
    {MouseCustom::kSpectrum, g_LightPaceMouse, 5, false, 1, 191},
}};

// Brightness from the comet's head to the end of its tail, 28 less at each column.
constexpr std::array<BYTE, kMouseColumns> kCometFalling = {255, 227, 199, 171, 143,
                                                           115, 87,  59,  31};

}  // namespace

MouseCustom::MouseCustom(const CustomEffectSlot& slot, LightFrame& frame)
    : CustomEngine(slot, {kMouseCustomModes, true, true}), m_Frame(frame) {}

void MouseCustom::OnNewEffect() {
    win::Trace("%s", "更新灯光自定义数据");
}

// `column` must be below kMouseColumns, as it is not checked here; an LED number outside the frame
// is ignored by Set.
void MouseCustom::LightColumn(int column, LedColor colour) {
    for (const BYTE led : g_MouseColumns[static_cast<std::size_t>(column)])
        m_Frame.Set(led, colour);
}

void MouseCustom::Play(int primitive, const CustomEntry& entry, int phase) {
    switch (primitive) {
        case kBreathing:
            m_Frame.Fill(CustomBreath(CustomColour(entry, m_nColourPosition), entry,
                                      CustomBreathPosition(phase, entry.direction != 0)));
            break;
        case kStatic:
            m_Frame.Fill(CustomStatic(entry));
            break;
        case kFlash:
            m_Frame.Fill(
                CustomFlash(m_Flash, entry, phase,
                            static_cast<DWORD>(PaceValue(g_LightPaceMouse, 0, entry.speed))));
            break;
        case kComet:
            Comet(entry, phase);
            break;
        case kWave:
            Wave(entry, phase);
            break;
        case kSpectrum:
            m_Frame.Fill(CustomSpectrum(entry, phase));
            break;
        default:
            break;
    }
}

// Makes k + 1 turns of the ramp, which puts the head (255) on column k going forward and on column
// 8 - k going back. At phase 3 forward, column 3 has 255, column 2 has 227, and column 4 has the
// tail's end, 31.
void MouseCustom::Comet(const CustomEntry& entry, int phase) {
    // The ramps are made afresh on every call; the phase only says how far they turn.
    std::array<BYTE, kMouseColumns> ramp = kCometFalling;
    const bool forward = entry.direction == 0;
    if (forward)
        std::reverse(ramp.begin(), ramp.end());
    // Later phases hold the head at its last column instead of starting a new round.
    const int k = std::min(phase, 8);
    for (int turn = 0; turn <= k; ++turn) {
        if (forward)
            std::rotate(ramp.rbegin(), ramp.rbegin() + 1, ramp.rend());
        else
            std::rotate(ramp.begin(), ramp.begin() + 1, ramp.end());
    }
    const int level = CustomLevel(entry);
    for (int i = 0; i < kMouseColumns; ++i) {
        const Rgb colour = CustomColour(entry, k + 14 * (i + 1));
        LightColumn(i, Lit(colour, Scaled(level, ramp[static_cast<std::size_t>(i)])));
    }
}

// Multicolour draws first and then moves 14 places on the 192-place wheel: from 100 the columns
// take 100, 114 and so on to 184, then 6 and 20. A single colour moves first, so that a start of
// 96 or more is brought into the curve's range before it is read: 150 becomes 160 % 96 = 64.
void MouseCustom::Wave(const CustomEntry& entry, int phase) {
    const int level = CustomLevel(entry);
    int c = CustomWavePosition(phase, entry.direction != 0);
    for (int column = 0; column < kMouseColumns; ++column) {
        if (entry.multiColor != 0) {
            LightColumn(column, Lit(g_ColorWheel[static_cast<std::size_t>(c)], level));
            c = (c + 14) % 192;
        } else {
            c = (c + 10) % 96;
            LightColumn(column, Lit(EntryRgb(entry),
                                    Scaled(level, g_WaveCurve[static_cast<std::size_t>(c)])));
        }
    }
}

}  // namespace lighting
