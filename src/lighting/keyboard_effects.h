// KeyboardEffects: the fourteen built-in effects of the main window's keyboard, stepped by its
// light thread into the keyboard's 126-LED frame, and the key reactions that the keyboard's key
// reports start on the interface thread.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <span>
#include <utility>

#include "lighting/key_matrix_fronts.h"
#include "lighting/keyboard_tables.h"
#include "lighting/light_settings.h"
#include "lighting/step_setting.h"

namespace lighting {

// KeyboardLightEffect: the keyboard's built-in effect numbers.
enum KeyboardLightEffect : int {
    KB_LIGHT_BREATHING = 0,
    KB_LIGHT_STATIC = 1,
    KB_LIGHT_FLASH = 2,
    KB_LIGHT_RIPPLE = 3,
    KB_LIGHT_SWEEP = 4,
    KB_LIGHT_WAVE = 5,
    KB_LIGHT_KEY_FADE = 6,
    KB_LIGHT_SPECTRUM = 7,
    KB_LIGHT_KEY_RAINBOW = 8,
    KB_LIGHT_AUTO_RIPPLE = 9,
    KB_LIGHT_RIPPLE_SHOW = 10,
    KB_LIGHT_BREATHING_PRESETS = 11,
    KB_LIGHT_FLASH_PRESETS = 12,
    KB_LIGHT_OFF = 13,
    KB_LIGHT_BUILTIN_COUNT = 14,
};

// A key index map entry that names no device position.
constexpr int kNoKeyPosition = 256;

// The colour position both the keyboard ripples and the mouse reactive effect advance by 11 each
// time they light something with MultiColor.
class SharedHueCounter {
  public:
    // Advances by 11 and gives the new position.
    BYTE Advance() {
        return static_cast<BYTE>(m_nHue.fetch_add(11, std::memory_order_relaxed) + 11);
    }
    [[nodiscard]] BYTE Get() const { return m_nHue.load(std::memory_order_relaxed); }

  private:
    std::atomic<BYTE> m_nHue{0};
};

class KeyboardEffects {
  public:
    // The flash steps' 100 ms wait. A step never waits itself (it runs on the shared light
    // clock): the wait is left for its loop to take after the step (TakeStepWait). Tests may
    // give their own.
    using StepWait = std::function<void(DWORD ms)>;
    // The light-list key fade that every key report also feeds (LED, kind).
    using KeyListFade = std::function<void(int led, int kind)>;

    KeyboardEffects(LightInfoRecord& setting, LightFrame& frame, SharedHueCounter& hue);
    KeyboardEffects(const KeyboardEffects&) = delete;
    KeyboardEffects& operator=(const KeyboardEffects&) = delete;

    void SetStepWait(StepWait wait) { m_StepWait = std::move(wait); }
    // The wait the last step asked for (0 for none), once; same thread as the steps.
    DWORD TakeStepWait() { return std::exchange(m_dwDeferredWaitMs, 0); }
    void SetKeyListFade(KeyListFade fade) { m_KeyListFade = std::move(fade); }

    // Runs the step of a built-in effect number; false (nothing written) for any other number.
    bool Step(int effect);

    void Breathing();
    void Static();
    void Flash();
    void Ripple();
    void Sweep();
    void Wave();
    void KeyFade();
    void Spectrum();
    void KeyRainbow();
    void AutoRipple();
    void RippleShow();
    void BreathingPresets();
    void FlashPresets();
    void Off();

    // Key reports (interface thread). The first LED whose map entry equals the device key number
    // reacts; a key no LED maps to and kinds other than pressed and released are ignored.
    void OnKeyboardKeySync(std::span<const int> keyIndexMap, int key, int kind);
    void TriggerKeyReactive(int led, int kind);
    void SpreadKeyFade(int led, int kind);
    [[nodiscard]] bool IsNearHeldKey(int column, int row, int led) const;
    // Starts a ripple at the LED's first cell of the matrix; an LED outside it changes nothing.
    void TriggerWaveKey(int led);

    // Loader helpers: clear the phase, ripple-show stage, glow, hue and ripple fronts when the
    // effect changed; seed the key-rainbow hues or the auto ripple's first front.
    void ResetEffectBuffers();
    void SeedKeyRainbow();
    void SeedAutoRipple();
    // The keyboard went away: no key stays held, and keys lit by a hold fall.
    void ClearHeldKeys();

    // Shared with the custom effects and the light list of the same thread.
    BYTE AdvanceKeyboardPhase(bool up, int limit);
    // A pause inside a step, on the light thread's stop event (or the tests' wait).
    void WaitInStep(DWORD ms);
    [[nodiscard]] BYTE GetPhase() const { return m_nPhase; }

    // State, for tests and the loaders.
    [[nodiscard]] BYTE GetKeyGlow(int led) const { return m_KeyGlow[Index(led)]; }
    void SetKeyGlow(int led, BYTE glow) { m_KeyGlow[Index(led)] = glow; }
    [[nodiscard]] BYTE GetKeyHue(int led) const { return m_KeyHue[Index(led)]; }
    [[nodiscard]] BYTE GetKeyFadeState(int led) const { return m_KeyFadeState[Index(led)]; }
    [[nodiscard]] BYTE IsKeyDown(int led) const { return m_KeyDown[Index(led)]; }
    [[nodiscard]] BYTE GetSweepPosition() const { return m_nSweepPosition; }
    [[nodiscard]] int GetRippleShowStage() const { return m_nRippleShowStage; }
    [[nodiscard]] BYTE GetWavePlaneColumn(int plane, int column) const {
        return m_WavePlanes[static_cast<std::size_t>(plane & 3)]
                           [static_cast<std::size_t>(column % kMatrixColumns)];
    }

  private:
    using Planes = RipplePlanes;
    static std::size_t Index(int led) { return static_cast<std::size_t>(led) % kKeyboardLeds; }

    void FillAll(LedColor colour) { m_Frame.Fill(colour); }
    // Ripple and ripple-show helpers (under the key lock).
    void LightWavePlanes(const StepSetting& s);
    void ShiftWavePlanes();
    void LightShowLed(int led, const StepSetting& s);
    void SetWaveKey(int led);
    // Decays every LED's glow and writes it with its hue's colour.
    void PaintReactiveKeys(const StepSetting& s);
    static void DecayReactiveKey(BYTE& glow);
    [[nodiscard]] KeyFadeBuffers FadeBuffers() { return {m_KeyGlow, m_KeyFadeState, m_KeyDown}; }

    LightInfoRecord& m_Setting;
    LightFrame& m_Frame;
    SharedHueCounter& m_Hue;
    StepWait m_StepWait;
    DWORD m_dwDeferredWaitMs = 0;
    KeyListFade m_KeyListFade;

    // Key reports write glow, fade state, held keys and fronts on the interface thread while a
    // step reads them; both hold this lock (never across the flash steps' wait).
    mutable std::mutex m_csKeys;

    BYTE m_nPhase = 0;
    std::array<BYTE, kKeyboardLeds> m_KeyGlow{};
    std::array<BYTE, kKeyboardLeds> m_KeyHue{};
    std::array<BYTE, kKeyboardLeds> m_KeyFadeState{};
    std::array<BYTE, kKeyboardLeds> m_KeyDown{};
    Planes m_WavePlanes{};
    int m_nRippleShowStage = 0;
    BYTE m_nSevenColorIndex = 0;
    BYTE m_nPresetIndex = 0;
    BYTE m_nSpectrumPosition = 0;
    BYTE m_nSweepPosition = 0;
    std::array<BYTE, kKeyboardLeds> m_SweepGlow{};
    std::array<BYTE, kKeyboardLeds> m_SweepHue{};
    bool m_bFlashOn = false;
    BYTE m_nFlashPosition = 0;
    DWORD m_dwFlashTime = 0;
    bool m_bFlashPresetOn = false;
    BYTE m_nFlashPresetIndex = 0;
    DWORD m_dwFlashPresetTime = 0;
};

}  // namespace lighting
