// MouseCustom: the mouse's custom effect engine and its six primitives (breathing, static, flash,
// comet, wave, spectrum), drawn into the mouse's 26-LED frame by its 9 columns.
#pragma once

#include "lighting/custom_engine.h"

namespace lighting {

class MouseCustom final : public CustomEngine {
  public:
    enum Primitive : int { kBreathing, kStatic, kFlash, kComet, kWave, kSpectrum };

    MouseCustom(const CustomEffectSlot& slot, LightFrame& frame);

  private:
    void Play(int primitive, const CustomEntry& entry, int phase) override;
    void OnNewEffect() override;
    void Comet(const CustomEntry& entry, int phase);
    void Wave(const CustomEntry& entry, int phase);
    void LightColumn(int column, LedColor colour);

    LightFrame& m_Frame;
    CustomFlashClock m_Flash;
};

}  // namespace lighting
