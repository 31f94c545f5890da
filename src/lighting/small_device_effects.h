// The built-in effects of the main window's mouse pad (15 LEDs), hub (12) and headset (1): a
// shared base with their static, spectrum and flash steps, and one class per device with the
// breathing, wave and off steps that differ.
#pragma once

#include "lighting/light_settings.h"
#include "lighting/pace_tables.h"
#include "lighting/step_setting.h"

namespace lighting {

// MousePadLightEffect, HubLightEffect, HeadsetLightEffect: the devices' built-in effect numbers.
enum MousePadLightEffect : int {
    MP_LIGHT_BREATHING = 0,
    MP_LIGHT_STATIC = 1,
    MP_LIGHT_FLASH = 2,
    MP_LIGHT_WAVE = 3,
    MP_LIGHT_SPECTRUM = 4,
    MP_LIGHT_OFF = 5,
    MP_LIGHT_BUILTIN_COUNT = 6,
};
enum HubLightEffect : int {
    HUB_LIGHT_BREATHING = 0,
    HUB_LIGHT_STATIC = 1,
    HUB_LIGHT_FLASH = 2,
    HUB_LIGHT_WAVE = 3,
    HUB_LIGHT_SPECTRUM = 4,
    HUB_LIGHT_OFF = 5,
    HUB_LIGHT_BUILTIN_COUNT = 6,
};
enum HeadsetLightEffect : int {
    HD_LIGHT_BREATHING = 0,
    HD_LIGHT_STATIC = 1,
    HD_LIGHT_FLASH = 2,
    HD_LIGHT_SPECTRUM = 3,
    HD_LIGHT_OFF = 4,
    HD_LIGHT_BUILTIN_COUNT = 5,
};

constexpr int kMousePadLeds = 15;
constexpr int kHubLeds = 12;
constexpr int kHeadsetLeds = 1;

class SmallDeviceEffects {
  public:
    virtual ~SmallDeviceEffects() = default;
    SmallDeviceEffects(const SmallDeviceEffects&) = delete;
    SmallDeviceEffects& operator=(const SmallDeviceEffects&) = delete;

    // Runs the step of a built-in effect number; false (nothing written) for any other number.
    virtual bool Step(int effect) = 0;

    void Static();
    // Every LED zeroed (the pad keeps the level, its colour black).
    virtual void Off();
    void Spectrum();
    // Toggles every pace × 200 ms (row 0 of the device's own table) of wall time; the thread's
    // own pacing only decides how often this test runs.
    void Flash();

    // State, for tests.
    [[nodiscard]] BYTE GetBreathPhase() const { return m_nBreathPhase; }
    [[nodiscard]] BYTE GetBreathHue() const { return m_nBreathHue; }
    void SetBreathHue(BYTE hue) { m_nBreathHue = hue; }
    [[nodiscard]] BYTE GetSpectrumPosition() const { return m_nSpectrumPosition; }
    [[nodiscard]] bool IsFlashOn() const { return m_bFlashOn; }
    [[nodiscard]] BYTE GetFlashHue() const { return m_nFlashHue; }

  protected:
    SmallDeviceEffects(LightInfoRecord& setting, LightFrame& frame, PaceTable pace)
        : m_Setting(setting), m_Frame(frame), m_Pace(pace) {}

    LightInfoRecord& m_Setting;
    LightFrame& m_Frame;
    PaceTable m_Pace;
    BYTE m_nBreathPhase = 0;
    BYTE m_nBreathHue = 0;
    BYTE m_nSpectrumPosition = 0;
    bool m_bFlashOn = false;
    BYTE m_nFlashHue = 0;
    DWORD m_dwFlashTime = 0;
};

class MousePadEffects final : public SmallDeviceEffects {
  public:
    MousePadEffects(LightInfoRecord& setting, LightFrame& frame);
    bool Step(int effect) override;
    // The hue moves on the 11 darkest phases of each breath, about 14 positions a time.
    void Breathing();
    // Stored positions advance 12 per LED, so each step starts 180 positions further on.
    void Wave();
    // Black at the setting's level.
    void Off() override;

    [[nodiscard]] BYTE GetWaveWheel() const { return m_nWaveWheel; }
    [[nodiscard]] BYTE GetWaveCurve() const { return m_nWaveCurve; }

  private:
    BYTE m_nWaveWheel = 0;
    BYTE m_nWaveCurve = 0;
};

class HubEffects final : public SmallDeviceEffects {
  public:
    HubEffects(LightInfoRecord& setting, LightFrame& frame);
    bool Step(int effect) override;
    // The hue drifts one position on every step.
    void Breathing();
    void Wave();

    [[nodiscard]] BYTE GetWaveWheel() const { return m_nWaveWheel; }
    [[nodiscard]] BYTE GetWaveCurve() const { return m_nWaveCurve; }

  private:
    BYTE m_nWaveWheel = 0;
    BYTE m_nWaveCurve = 0;
};

class HeadsetEffects final : public SmallDeviceEffects {
  public:
    HeadsetEffects(LightInfoRecord& setting, LightFrame& frame);
    bool Step(int effect) override;
    // Phase in steps of 4; the colour moves 16 positions each time the phase reaches 0.
    void Breathing();
};

}  // namespace lighting
