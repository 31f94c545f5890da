// KeyboardCustom: the keyboard's custom effect engine and its seven primitives (breathing, static,
// flash, sweep, wave, row wave, spectrum), drawn into the keyboard's 126-LED frame.
#pragma once

#include <array>

#include "lighting/custom_engine.h"
#include "lighting/keyboard_effects.h"

namespace lighting {

class KeyboardCustom final : public CustomEngine {
  public:
    enum Primitive : int { kBreathing, kStatic, kFlash, kSweep, kWave, kRowWave, kSpectrum };

    // The wave shares its phase and its step wait with the keyboard's built-in effects.
    KeyboardCustom(const CustomEffectSlot& slot, LightFrame& frame, KeyboardEffects& keyboard);

  private:
    void Play(int primitive, const CustomEntry& entry, int phase) override;
    void Sweep(const CustomEntry& entry, int phase);
    void Wave(const CustomEntry& entry, int phase);
    void RowWave(const CustomEntry& entry, int phase);
    void LightColumn(std::size_t column, LedColor colour);

    LightFrame& m_Frame;
    KeyboardEffects& m_Keyboard;
    CustomFlashClock m_Flash;
    std::array<BYTE, kKeyboardLeds> m_SweepGlow{};
    std::array<BYTE, kKeyboardLeds> m_SweepHue{};
};

}  // namespace lighting
