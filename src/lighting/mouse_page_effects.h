// MousePageEffects and PadPageEffects: the light engines of the mouse page (a wave over its LEDs
// and a comet that circles over its LED groups, by product) and of the mouse-pad page (a wave and
// two ring effects over its LEDs and LED pairs).
#pragma once

#include "lighting/page_light_engine.h"

namespace lighting {

class MousePageEffects : public PageLightEngine {
  public:
    enum Effect : int { kWave = PAGE_OWN_EFFECTS, kReactive };

    MousePageEffects(PageLedWords& frame, PageLedWords& zoneColours);

    // The mouse's product id picks its comet (before the light thread runs).
    void SetProductId(win::WORD productId) { m_wProductId = productId; }

  protected:
    bool FindMode(int mode, PageMode& found) const override;
    void RunOwnEffect(int effect) override;

  private:
    void EffectWave();
    void EffectReactive();
    void EffectReactiveDefault();
    // The seven-group comets of the 0x1184 and 0x1251 mice.
    void EffectReactiveSevenGroups(std::span<const std::array<BYTE, 3>> groups);
    void LightGroup(std::span<const BYTE> leds, Rgb colour, int level);

    win::WORD m_wProductId = 0;
};

class PadPageEffects : public PageLightEngine {
  public:
    enum Effect : int { kWave = PAGE_OWN_EFFECTS, kMode6, kMode7 };

    PadPageEffects(PageLedWords& frame, PageLedWords& zoneColours);

    // Also the ring's step counter starts again.
    void ClearReactiveBuffers(bool seedRing) override;
    [[nodiscard]] BYTE GetRingCounter() const;

  protected:
    bool FindMode(int mode, PageMode& found) const override;
    void RunOwnEffect(int effect) override;

  private:
    void EffectWave();
    // Mode 6 walks every LED, mode 7 the seven LED pairs.
    void EffectRing(bool pairs);

    BYTE m_nRingCounter = 0;
};

}  // namespace lighting
