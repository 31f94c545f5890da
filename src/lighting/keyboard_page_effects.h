// KeyboardPageEffects: the keyboard page's light engine: its sixteen light modes (seven shared
// with every page, the others over the key matrix), the key reactions its sync thread reports,
// and the key lookup those reactions use.
#pragma once

#include <array>
#include <atomic>
#include <random>
#include <span>

#include "lighting/key_matrix_fronts.h"
#include "lighting/page_light_engine.h"

namespace lighting {

class KeyboardPageEffects : public PageLightEngine {
  public:
    enum Effect : int {
        kWave = PAGE_OWN_EFFECTS,
        kMode15,
        kRipple,
        kSweep,
        kKeyFade,
        kKeyRainbow,
        kAutoRipple,
        kRippleShow,
    };

    KeyboardPageEffects(PageLedWords& frame, PageLedWords& zoneColours);

    // The key-reaction buffers start again (the light mode changed), then the hues or the auto
    // ripple are seeded by the mode. Any thread.
    void ResetRippleBuffers();
    void SeedKeyHues();
    void SeedAutoRipple();

    // The device key number of each key index (the connection's key map, copied in; indexes past
    // it have none). Interface thread; the sync thread reads it.
    void SetKeyPositions(std::span<const int> positions);
    // Sync thread: the key with device number `code` was pressed (1) or released (2).
    void OnKeyEvent(int code, int type);
    void TriggerKeyReactive(int key, int type);

    // State, for tests.
    [[nodiscard]] BYTE GetKeyHue(int key) const;
    [[nodiscard]] BYTE GetPressState(int key) const;
    [[nodiscard]] BYTE GetRippleCounter() const;
    [[nodiscard]] BYTE GetPlaneColumn(int plane, int column) const;

  protected:
    bool FindMode(int mode, PageMode& found) const override;
    void RunOwnEffect(int effect) override;

  private:
    void EffectWave();
    void EffectMode15();
    void EffectRipple();
    void EffectSweep();
    void EffectKeyFade();
    void EffectKeyRainbow();
    void EffectAutoRipple();
    void EffectRippleShow();

    // Lights every key a front stands on (under the effect lock).
    void ApplyRipplePlanes(const StepSetting& s);
    // Decays every key's glow and writes it lit.
    void DecayAndLightKeys(const StepSetting& s);
    void LightKey(int key, const StepSetting& s);
    // A glowing key's random hue, drawn only with MultiColor.
    BYTE RandomHue();
    [[nodiscard]] KeyFadeBuffers FadeBuffers() { return {m_Glow, m_PressState, m_Spread}; }

    std::array<BYTE, kKeyboardLeds> m_Hue{};
    std::array<BYTE, kKeyboardLeds> m_PressState{};
    std::array<BYTE, kKeyboardLeds> m_Spread{};
    RipplePlanes m_Planes{};
    BYTE m_nRippleCounter = 0;
    // The ripple show's colour position; this page's own.
    BYTE m_nShowHue = 0;
    std::minstd_rand m_Random;
    std::array<std::atomic<int>, kKeyboardLeds> m_KeyPositions;
};

}  // namespace lighting
