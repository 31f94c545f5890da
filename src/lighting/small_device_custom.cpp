/*
 * Draws the custom light modes of the mouse pad, the hub and the headset. Each device hands its
 * base class a table that ties its drawings to pace rows, and its Play draws one frame for the
 * drawing and phase it is given. The pad and hub waves set LED by LED, while the other drawings
 * fill the frame with a single colour. Flash state and breathing hues live in members, so they
 * carry on from one call to the next.
 */
#include "lighting/small_device_custom.h"

#include <array>

#include "lighting/color_tables.h"
#include "lighting/small_device_effects.h"
#include "lighting/step_counter.h"

namespace lighting {

namespace {

// Breathing and wave share row 0 of the pad's pace table, and Play takes the flash period from
// that row too, so changing it alters all three.
constexpr std::array<CustomMode, 5> kMousePadModes = {{
    {MousePadCustom::kBreathing, g_LightPaceMousePad, 0, false, 4, 127},
    {MousePadCustom::kStatic, g_LightPaceMousePad, 1, false, 1, 8},
    {MousePadCustom::kFlash, g_LightPaceMousePad, 2, true, 1, 127},
    {MousePadCustom::kWave, g_LightPaceMousePad, 0, false, 1, 191},
    // The pad's spectrum is paced by the keyboard's sweep row.
    {MousePadCustom::kSpectrum, g_LightPaceKeyboard, 4, false, 1, 191},
}};

// The flash names row 2 here, but Play reads its period from row 0, which is also the breathing
// row.
constexpr std::array<CustomMode, 5> kHubModes = {{
    {HubCustom::kBreathing, g_LightPaceHub, 0, false, 1, 127},
    {HubCustom::kStatic, g_LightPaceHub, 1, false, 1, 8},
    {HubCustom::kFlash, g_LightPaceHub, 2, false, 1, 127},
    {HubCustom::kWave, g_LightPaceHub, 3, false, 1, 191},
    {HubCustom::kSpectrum, g_LightPaceHub, 5, false, 1, 191},
}};

// The flash has -1 in place of a pace row; Play takes its period from kHeadsetFlashPace.
constexpr std::array<CustomMode, 4> kHeadsetModes = {{
    {HeadsetCustom::kBreathing, g_LightPaceHeadset, 2, false, 4, 127, 16, 192},
    {HeadsetCustom::kStatic, g_LightPaceHeadset, 3, false, 1, 8, 1, 2},
    {HeadsetCustom::kFlash, g_LightPaceHeadset, -1, true, 1, 127, 1, 2},
    {HeadsetCustom::kSpectrum, g_LightPaceHeadset, 5, false, 1, 191},
}};

// Indexed by speed modulo 3, so a higher speed gets a shorter period until it wraps: speed 2 gives
// 7 and speed 3 gives 21 again.
constexpr std::array<DWORD, 3> kHeadsetFlashPace = {21, 14, 7};

}  // namespace

MousePadCustom::MousePadCustom(const CustomEffectSlot& slot, LightFrame& frame)
    : StripCustom(slot, {kMousePadModes, false, true}, frame) {}

void MousePadCustom::Play(int primitive, const CustomEntry& entry, int phase) {
    const bool backward = entry.direction != 0;
    switch (primitive) {
        case kBreathing: {
            const int c = CustomBreathPosition(phase, backward);
            // Moves the hue once per breath and before drawing, so the new breath opens in its new
            // colour. Forward tests the breath position and backward the raw phase.
            if ((!backward && c == 0) || (backward && phase == 0))
                m_nBreathHue = StepCounter(backward, 192, m_nBreathHue, 1);
            m_Frame.Fill(CustomBreath(CustomColour(entry, m_nBreathHue), entry, c));
            break;
        }
        case kStatic:
            m_Frame.Fill(CustomStatic(entry));
            break;
        case kFlash:
            m_Frame.Fill(
                CustomFlash(m_Flash, entry, phase,
                            static_cast<DWORD>(PaceValue(g_LightPaceMousePad, 0, entry.speed))));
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

// The phase fixes the first LED's position and each further LED lies 12 on. Phase 10 starts at 11
// forward and at 245 backward.
void MousePadCustom::Wave(const CustomEntry& entry, int phase) {
    const int level = CustomLevel(entry);
    int c;
    if (entry.direction != 0)
        c = phase == 0 ? 254 : 255 - phase;
    else
        c = phase == 254 ? 0 : phase + 1;
    for (int led = 0; led < kMousePadLeds; ++led) {
        if (entry.multiColor != 0) {
            // Positions 192-255 of the wheel repeat its first colours.
            m_Frame.Set(led, Lit(g_ColorWheel[static_cast<std::size_t>(c) & 255], level));
            // The BYTE cast wraps at 256, so 250 + 12 = 262 becomes 6. Position 243 would land on
            // 255 and goes to 0 instead.
            c = c == 243 ? 0 : static_cast<BYTE>(c + 12);
        } else {
            // Steps before reading; the modulo brings starts above 95 into the curve, so 245 gives
            // 257 % 96 = 65.
            c = (c + 12) % 96;
            m_Frame.Set(
                led, Lit(EntryRgb(entry), Scaled(level, g_WaveCurve[static_cast<std::size_t>(c)])));
        }
    }
}

HubCustom::HubCustom(const CustomEffectSlot& slot, LightFrame& frame)
    : StripCustom(slot, {kHubModes, false, false}, frame) {}

void HubCustom::Play(int primitive, const CustomEntry& entry, int phase) {
    const bool backward = entry.direction != 0;
    switch (primitive) {
        case kBreathing: {
            const Rgb colour = CustomColour(entry, m_nBreathHue);
            // The hub moves its hue on every call, after taking the colour, so the colour drifts
            // during a breath, where the pad holds one colour for the whole breath.
            m_nBreathHue = StepCounter(backward, 192, m_nBreathHue, 1);
            m_Frame.Fill(CustomBreath(colour, entry, CustomBreathPosition(phase, backward)));
            break;
        }
        case kStatic:
            m_Frame.Fill(CustomStatic(entry));
            break;
        case kFlash:
            m_Frame.Fill(
                CustomFlash(m_Flash, entry, phase,
                            static_cast<DWORD>(PaceValue(g_LightPaceHub, 0, entry.speed))));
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

void HubCustom::Wave(const CustomEntry& entry, int phase) {
    const int level = CustomLevel(entry);
    int c = CustomWavePosition(phase, entry.direction != 0);
    for (int led = 0; led < kHubLeds; ++led) {
        if (entry.multiColor != 0) {
            const Rgb colour = g_ColorWheel[static_cast<std::size_t>(c)];
            // The step falls between the two reads, so the colour comes from the old position and
            // the brightness from the new one: at 180 the LED takes wheel entry 180, c becomes 196
            // % 192 = 4, and the curve is read at 2.
            c = (c + 16) % 192;
            // The curve has 96 steps for the wheel's 192: one step per two positions.
            m_Frame.Set(led,
                        Lit(colour, Scaled(level, g_WaveCurve[static_cast<std::size_t>(c / 2)])));
        } else {
            // A step of 7 shares no factor with 96, so the brightness pattern repeats only after
            // 96 LEDs.
            c = (c + 7) % 96;
            m_Frame.Set(
                led, Lit(EntryRgb(entry), Scaled(level, g_WaveCurve[static_cast<std::size_t>(c)])));
        }
    }
}

// CustomEngine is not given the frame, unlike StripCustom above, so this class keeps it itself.
HeadsetCustom::HeadsetCustom(const CustomEffectSlot& slot, LightFrame& frame)
    : CustomEngine(slot, {kHeadsetModes, false, true}), m_Frame(frame) {}

void HeadsetCustom::Play(int primitive, const CustomEntry& entry, int phase) {
    switch (primitive) {
        // Only reads m_nColourPosition; unlike the pad and the hub, this Play does not move the
        // breathing hue itself.
        case kBreathing:
            m_Frame.Fill(CustomBreath(CustomColour(entry, m_nColourPosition), entry,
                                      CustomBreathPosition(phase, entry.direction != 0)));
            break;
        case kStatic:
            m_Frame.Fill(CustomStatic(entry));
            break;
        case kFlash:
            m_Frame.Fill(CustomFlash(m_Flash, entry, phase, kHeadsetFlashPace[entry.speed % 3]));
            break;
        case kSpectrum:
            m_Frame.Fill(CustomSpectrum(entry, phase));
            break;
        // An unknown drawing number leaves the frame as it was.
        default:
            break;
    }
}

}  // namespace lighting
