// The custom effect engines of the mouse pad (15 LEDs), the hub (12) and the headset (1), with
// their primitives; all three move on after every run of an entry.
#pragma once

#include "lighting/custom_engine.h"

namespace lighting {

// What the mouse pad's and the hub's engines share: the same five primitives over their LEDs
// and a breathing hue of their own; each draws its own breathing, flash pace and wave.
class StripCustom : public CustomEngine {
  public:
    enum Primitive : int { kBreathing, kStatic, kFlash, kWave, kSpectrum };

  protected:
    StripCustom(const CustomEffectSlot& slot, const CustomEngineRules& rules, LightFrame& frame)
        : CustomEngine(slot, rules), m_Frame(frame) {}

    LightFrame& m_Frame;
    CustomFlashClock m_Flash;
    BYTE m_nBreathHue = 0;
};

class MousePadCustom final : public StripCustom {
  public:
    MousePadCustom(const CustomEffectSlot& slot, LightFrame& frame);

  private:
    void Play(int primitive, const CustomEntry& entry, int phase) override;
    void Wave(const CustomEntry& entry, int phase);
};

class HubCustom final : public StripCustom {
  public:
    HubCustom(const CustomEffectSlot& slot, LightFrame& frame);

  private:
    void Play(int primitive, const CustomEntry& entry, int phase) override;
    void Wave(const CustomEntry& entry, int phase);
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
