// MouseEffects: the nine built-in effects of the main window's mouse (wired or through the
// receiver), stepped by its light thread into the mouse's 26-LED frame, most of them column by
// column.
#pragma once

#include <array>
#include <atomic>

#include "lighting/keyboard_effects.h"
#include "lighting/keyboard_tables.h"
#include "lighting/light_settings.h"
#include "lighting/step_setting.h"

namespace lighting {

// MouseLightEffect: the mouse's built-in effect numbers.
enum MouseLightEffect : int {
    MS_LIGHT_WAVE = 0,
    MS_LIGHT_FLASH = 1,
    MS_LIGHT_BREATHING = 2,
    MS_LIGHT_STATIC = 3,
    MS_LIGHT_REACTIVE = 4,
    MS_LIGHT_SPECTRUM = 5,
    MS_LIGHT_BREATHING_PRESETS = 6,
    MS_LIGHT_FLASH_PRESETS = 7,
    MS_LIGHT_OFF = 8,
    MS_LIGHT_BUILTIN_COUNT = 9,
};

constexpr int kRingCells = 23;

class MouseEffects {
  public:
    MouseEffects(LightInfoRecord& setting, LightFrame& frame, SharedHueCounter& hue);
    MouseEffects(const MouseEffects&) = delete;
    MouseEffects& operator=(const MouseEffects&) = delete;

    // Runs the step of a built-in effect number; false (nothing written) for any other number.
    bool Step(int effect);

    void Wave();
    void Flash();
    void Breathing();
    void Static();
    void Reactive();
    void Spectrum();
    void BreathingPresets();
    void FlashPresets();
    void Off();

    // The ring starts again with one lit cell at 0 (the mouse settings were shown). Any thread;
    // the light thread applies it before its next reactive step, so it never races the rotation.
    void RequestRingReset() { m_bRingResetPending.store(true, std::memory_order_release); }

    // Shared by the wave, the breathing and the reactive effect: the wave phase ± 2.
    BYTE AdvanceWavePhase(bool up, int limit);

    // State, for tests.
    [[nodiscard]] BYTE GetWavePhase() const { return m_nWavePhase; }
    [[nodiscard]] BYTE GetBreathColor() const { return m_nBreathColor; }
    void SetBreathColor(BYTE value) { m_nBreathColor = value; }
    [[nodiscard]] BYTE GetRingCell(int cell) const {
        return m_Ring[static_cast<std::size_t>(cell) % kRingCells];
    }
    [[nodiscard]] BYTE GetButtonGlow(int column) const {
        return m_ButtonGlow[static_cast<std::size_t>(column) % m_ButtonGlow.size()];
    }

    static void DecayReactiveButton(BYTE& glow);

  private:
    void LightColumn(int column, LedColor colour);
    void LightRingColumns(bool multiColor);
    void RotateRing(bool right);
    void FlashTimer(int speed, bool& on, DWORD& time, auto&& onToggle);

    LightInfoRecord& m_Setting;
    LightFrame& m_Frame;
    SharedHueCounter& m_Hue;

    BYTE m_nWavePhase = 0;
    BYTE m_nWavePosition = 0;
    // The wheel position of the breathing and the preset index of the breathing presets.
    BYTE m_nBreathColor = 0;
    BYTE m_nSpectrumPosition = 0;
    bool m_bFlashOn = false;
    BYTE m_nFlashPosition = 0;
    DWORD m_dwFlashTime = 0;
    bool m_bFlashPresetOn = false;
    BYTE m_nFlashPresetIndex = 0;
    DWORD m_dwFlashPresetTime = 0;
    std::array<BYTE, kRingCells> m_Ring{};
    std::array<BYTE, 14> m_ButtonGlow{};
    std::atomic<bool> m_bRingResetPending{false};
};

}  // namespace lighting
