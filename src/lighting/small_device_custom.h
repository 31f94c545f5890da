// The custom effect engines of the mouse pad (15 LEDs), the hub (12) and the headset (1), with
// their primitives; all three move on after every run of an entry.
#pragma once

#include "lighting/custom_engine.h"

namespace lighting {

class MousePadCustom final : public CustomEngine {
  public:
    enum Primitive : int { kBreathing, kStatic, kFlash, kWave, kSpectrum };
    MousePadCustom(const CustomEffectSlot& slot, LightFrame& frame);

  private:
    void Play(int primitive, const CustomEntry& entry, int phase) override;
    void Wave(const CustomEntry& entry, int phase);

    LightFrame& m_Frame;
    CustomFlashClock m_Flash;
    BYTE m_nBreathHue = 0;
};

class HubCustom final : public CustomEngine {
  public:
    enum Primitive : int { kBreathing, kStatic, kFlash, kWave, kSpectrum };
    HubCustom(const CustomEffectSlot& slot, LightFrame& frame);

  private:
    void Play(int primitive, const CustomEntry& entry, int phase) override;
    void Wave(const CustomEntry& entry, int phase);

    LightFrame& m_Frame;
    CustomFlashClock m_Flash;
    BYTE m_nBreathHue = 0;
};

class HeadsetCustom final : public CustomEngine {
  public:
    enum Primitive : int { kBreathing, kStatic, kFlash, kSpectrum };
    HeadsetCustom(const CustomEffectSlot& slot, LightFrame& frame);

  private:
    void Play(int primitive, const CustomEntry& entry, int phase) override;

    LightFrame& m_Frame;
    CustomFlashClock m_Flash;
};

}  // namespace lighting
