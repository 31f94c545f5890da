// LightList: a device's per-LED light list ("LightList" of its profile node). After every tick of
// the device's effect it overwrites the LEDs that have an entry with the entry's own breathing,
// static, flash, key fade (keyboard), colour cycle or off.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "lighting/light_types.h"
#include "profile/profile_records.h"

namespace lighting {

class LightList {
  public:
    enum class Device { kKeyboard, kMouse, kHub };
    // Entry types; the keyboard has a key fade where the others have their colour cycle.
    enum Type : int {
        kBreathing = 0,
        kStatic = 1,
        kFlash = 2,
        kKeyFade = 3,        // keyboard
        kKeyboardCycle = 4,  // keyboard
        kKeyboardOff = 5,    // keyboard
        kCycle = 3,          // mouse, hub
        kOff = 4,            // mouse, hub
    };
    static constexpr int kMaxLeds = 126;

    LightList(Device device, LightFrame& frame);
    LightList(const LightList&) = delete;
    LightList& operator=(const LightList&) = delete;

    // Loader (interface thread): the device's new list, one entry per LED (missing entries are
    // not present). The breathing, flash and colour-cycle state restarts at the next Apply.
    void Load(std::vector<profile::LightListEntry> entries);
    // Light thread, after every tick: the entries' LEDs written over the effect's.
    void Apply();
    // Key reports (keyboard): pressed (1) holds the LED's key fade at full, released (2) starts
    // its fall.
    void SetKeyListFade(int led, int type);

    // Whether Apply has anything to do (some entry is present): a light loop may sleep through
    // ticks without a step while it has not.
    [[nodiscard]] bool HasEntries() const { return m_bHasEntries.load(std::memory_order_relaxed); }

    // State, for tests.
    [[nodiscard]] bool IsFlashOn(int led) const;

  private:
    struct LedState {
        int breathPhase = 0;
        BYTE breathHue = 0;
        unsigned breathTick = 0;
        unsigned breathLimit = 0;
        bool flashOn = false;
        BYTE flashHue = 0;
        DWORD flashTime = 0;
        DWORD flashPeriod = 0;
        BYTE cycleHue = 0;
        unsigned cycleTick = 0;
        unsigned cycleLimit = 0;
        BYTE fadeIntensity = 0;
        BYTE fadeState = 0;  // 0 idle, 1 held, 2 falling
        BYTE fadeHue = 0;
    };
    using Entry = profile::LightListEntry;

    void Reset();
    // One LED's step of its entry type.
    void BreathingLed(std::size_t led, const Entry& entry, LedState& s);
    static void StepFlashClock(LedState& s, DWORD now);
    void FlashLed(std::size_t led, const Entry& entry, const LedState& s);
    void KeyFadeLed(std::size_t led, const Entry& entry, LedState& s);
    void CycleLed(std::size_t led, const Entry& entry, LedState& s);
    void Light(std::size_t led, const Entry& entry, Rgb colour, int curve);
    [[nodiscard]] int CycleType() const;
    [[nodiscard]] int OffType() const;

    Device m_Device;
    LightFrame& m_Frame;
    mutable std::mutex m_cs;  // the list and the LED state: loader, key reports, light thread
    std::vector<Entry> m_Entries;
    std::array<LedState, kMaxLeds> m_State{};
    bool m_bReset = false;
    std::atomic<bool> m_bHasEntries{false};
};

}  // namespace lighting
