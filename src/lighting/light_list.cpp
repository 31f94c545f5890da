/*
 * Plays a per-LED list of light entries over a frame that has already been painted. Load swaps the
 * list in and only flags a reset; the next Apply consumes the flag, restarts the LED states, then
 * walks the LEDs once, stepping each state by its entry's type and writing the result to the
 * frame. SetKeyListFade changes just the fade state, which later ticks turn into a level. One
 * mutex covers the list and the states, and the private steps expect Apply to hold it.
 */
#include "lighting/light_list.h"

#include <algorithm>

#include "lighting/color_tables.h"
#include "lighting/pace_tables.h"
#include "platform/win/clock.h"

namespace lighting {

namespace {

// A pace value counts in these units and gives the time between two toggles, not a full on-off
// round: pace 3 means 600 ms lit, then 600 ms dark.
constexpr DWORD kFlashUnitMs = 200;
// Ticks per hue step for speeds 0, 1 and 2; a higher speed waits fewer ticks.
constexpr std::array<unsigned, 3> kKeyboardCyclePace = {21, 14, 7};

bool Present(const profile::LightListEntry& entry) {
    return entry.byPresent != 0;
}

// A multi-colour entry ignores its own red, green and blue and takes the wheel's colour at `hue`.
Rgb ColourOf(const profile::LightListEntry& entry, BYTE hue) {
    if (entry.byMultiColor != 0)
        return g_ColorWheel[hue];
    return Rgb{entry.byRed, entry.byGreen, entry.byBlue};
}

unsigned Pace(PaceTable table, int row, const profile::LightListEntry& entry) {
    return static_cast<unsigned>(PaceValue(table, row, entry.bySpeed));
}

}  // namespace

LightList::LightList(Device device, LightFrame& frame) : m_Device(device), m_Frame(frame) {}

void LightList::Load(std::vector<profile::LightListEntry> entries) {
    std::lock_guard lock(m_cs);
    // Apply uses one index for both the entries and the fixed m_State array, so the list must not
    // outgrow it.
    if (entries.size() > kMaxLeds)
        entries.resize(kMaxLeds);
    m_Entries = std::move(entries);
    // The states are not touched here; Apply resets them on its own next tick, before any of them
    // is stepped for the new list.
    m_bReset = true;
    m_bHasEntries.store(std::any_of(m_Entries.begin(), m_Entries.end(), Present),
                        std::memory_order_relaxed);
}

void LightList::SetKeyListFade(int led, int type) {
    if (led < 0 || led >= kMaxLeds)
        return;
    std::lock_guard lock(m_cs);
    LedState& state = m_State[static_cast<std::size_t>(led)];
    if (type == 1) {
        // State 1 keeps the level at 255 on every tick until the release arrives.
        state.fadeState = 1;
        state.fadeIntensity = 255;
    } else if (type == 2) {
        // The fall starts a little below full. At 5 a tick, 225 reaches 0 on the 45th tick.
        state.fadeState = 2;
        state.fadeIntensity = 225;
    }
}

bool LightList::IsFlashOn(int led) const {
    std::lock_guard lock(m_cs);
    return led >= 0 && led < kMaxLeds && m_State[static_cast<std::size_t>(led)].flashOn;
}

// The same number means different things per device: 4 is the colour cycle on the keyboard but off
// on the mouse and the hub. Compare an entry's type with this and OffType, not with the enum names
// directly.
int LightList::CycleType() const {
    return m_Device == Device::kKeyboard ? kKeyboardCycle : kCycle;
}

int LightList::OffType() const {
    return m_Device == Device::kKeyboard ? kKeyboardOff : kOff;
}

void LightList::Apply() {
    std::lock_guard lock(m_cs);
    // The keyboard's and the mouse's flash only start their clocks on a new list.
    bool flash = true;
    if (m_bReset) {
        m_bReset = false;
        Reset();
        // On the keyboard and the mouse the tick that resets neither steps the flash clocks nor
        // writes flash LEDs, so those keep the effect's colour for that one tick. The hub flashes
        // from the first tick.
        flash = m_Device == Device::kHub;
    }
    // One walk over the LEDs: each entry writes only its own LED, so stepping LED by LED gives
    // the frame the per-type passes gave, touching the list and the state once a tick.
    const DWORD now = flash ? win::GetTickCount() : 0;
    const int cycleType = CycleType();
    const int offType = OffType();
    for (std::size_t led = 0; led < m_Entries.size(); ++led) {
        const Entry& entry = m_Entries[led];
        LedState& s = m_State[led];
        if (flash)
            StepFlashClock(s, now);
        const int type = entry.byEffect;
        // Clears a press noted on an LED whose entry is not a key fade, so it cannot show up later
        // when a new list gives that LED one. Reset leaves the fade fields alone, so a key fade
        // LED carries its fade across a Load.
        if (m_Device == Device::kKeyboard && type != kKeyFade) {
            s.fadeIntensity = 0;
            s.fadeState = 0;
        }
        // Flash and key fade entries light whether present or not.
        if (type == kFlash) {
            if (flash)
                FlashLed(led, entry, s);
            continue;
        }
        // The device check matters: on the mouse and the hub the same number is the colour cycle,
        // which must go on to the presence check below.
        if (m_Device == Device::kKeyboard && type == kKeyFade) {
            KeyFadeLed(led, entry, s);
            continue;
        }
        // Nothing is written for an absent entry, so the LED keeps what the effect painted.
        if (!Present(entry))
            continue;
        if (type == kBreathing)
            BreathingLed(led, entry, s);
        else if (type == kStatic)
            Light(led, entry, Rgb{entry.byRed, entry.byGreen, entry.byBlue}, 256);
        else if (type == cycleType)
            CycleLed(led, entry, s);
        else if (type == offType)
            m_Frame.Set(static_cast<int>(led), LedColor{});
    }
}

void LightList::Reset() {
    for (std::size_t led = 0; led < m_Entries.size(); ++led) {
        const Entry& entry = m_Entries[led];
        LedState& state = m_State[led];
        // Every LED's flash restarts, present or not.
        state.flashOn = false;
        state.flashHue = 0;
        // A zero time makes the first clock step toggle at once, as long as the tick count has
        // already passed the period, so a new flash normally begins lit.
        state.flashTime = 0;
        switch (m_Device) {
            case Device::kKeyboard:
                state.flashPeriod = Pace(g_LightPaceKeyboard, 2, entry) * kFlashUnitMs;
                break;
            case Device::kMouse:
                state.flashPeriod = Pace(g_LightPaceMouse, 0, entry) * kFlashUnitMs;
                break;
            case Device::kHub:
                state.flashPeriod = Pace(g_LightPaceHub, 0, entry) * kFlashUnitMs;
                break;
        }
        if (m_Device == Device::kHub) {
            state.breathPhase = 0;
            state.breathHue = 0;
        }
        if (!Present(entry))
            continue;
        state.breathPhase = 0;
        state.breathHue = 0;
        state.breathTick = 0;
        // The hub gets the mouse's limit here too, but its breathing moves on every tick and does
        // not read it.
        state.breathLimit = m_Device == Device::kKeyboard ? Pace(g_LightPaceKeyboard, 0, entry)
                                                          : Pace(g_LightPaceMouse, 2, entry);
        state.cycleHue = 0;
        state.cycleTick = 0;
        switch (m_Device) {
            case Device::kKeyboard:
                // The remainder folds any speed byte into the three paces, so 4 is played as 1.
                state.cycleLimit = kKeyboardCyclePace[entry.bySpeed % 3];
                break;
            case Device::kMouse:
                state.cycleLimit = Pace(g_LightPaceMouse, 2, entry);
                break;
            case Device::kHub:
                state.cycleLimit = Pace(g_LightPaceHub, 0, entry);
                break;
        }
    }
}

// `curve` scales the entry's brightness level: static, flash and cycle pass 256, breathing its
// curve value, key fade its intensity.
void LightList::Light(std::size_t led, const Entry& entry, Rgb colour, int curve) {
    m_Frame.Set(static_cast<int>(led), Lit(colour, Scaled(LightLevel(entry.byBrightness), curve)));
}

void LightList::BreathingLed(std::size_t led, const Entry& entry, LedState& s) {
    switch (m_Device) {
        case Device::kKeyboard:
            // Two counts a tick: a limit of 10 moves the phase on every fifth tick.
            s.breathTick += 2;
            if (s.breathTick >= s.breathLimit) {
                s.breathTick = 0;
                // Direction chooses which way the curve and the hues run. Forward, hue 180 is
                // followed by 0, as 195 is past the end; backward, a hue below 15 is followed by
                // 191.
                if (entry.byDirection != 0) {
                    if (++s.breathPhase > 127) {
                        s.breathPhase = 0;
                        s.breathHue =
                            static_cast<BYTE>(s.breathHue + 15 >= 192 ? 0 : s.breathHue + 15);
                    }
                } else if (--s.breathPhase < 0) {
                    s.breathPhase = 127;
                    s.breathHue = static_cast<BYTE>(s.breathHue < 15 ? 191 : s.breathHue - 15);
                }
            }
            break;
        case Device::kMouse:
            if (++s.breathTick >= s.breathLimit) {
                s.breathTick = 0;
                // Phases 0, 4, up to 124 make 32 steps a breath; the hue changes only when the
                // phase wraps, never in mid-breath.
                s.breathPhase += 4;
                if (s.breathPhase > 127) {
                    s.breathPhase = 0;
                    s.breathHue = static_cast<BYTE>(s.breathHue + 16 > 192 ? 0 : s.breathHue + 16);
                }
            }
            break;
        case Device::kHub: {
            // The colour is the hue's before this step moves it.
            const Rgb colour = ColourOf(entry, s.breathHue);
            // Speed is the step size here, not a wait: speed 0 takes 32 ticks a breath, speed 2
            // steps by 6 and takes 22.
            s.breathPhase += entry.bySpeed + 4;
            if (s.breathPhase >= 128) {
                s.breathPhase = 0;
                s.breathHue = static_cast<BYTE>(s.breathHue + 1 > 192 ? 0 : s.breathHue + 1);
            }
            Light(led, entry, colour, g_BreathCurve[static_cast<std::size_t>(s.breathPhase)]);
            return;
        }
    }
    Light(led, entry, ColourOf(entry, s.breathHue),
          g_BreathCurve[static_cast<std::size_t>(s.breathPhase)]);
}

void LightList::StepFlashClock(LedState& s, DWORD now) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 512 ms.
    if (now - s.flashTime >= s.flashPeriod) {
        s.flashOn = !s.flashOn;
        s.flashTime = now;
        // The hue moves on both toggles, so successive lit phases are 28 apart: 14, 42, 70 and so
        // on.
        s.flashHue = static_cast<BYTE>(s.flashHue + 14 > 191 ? 0 : s.flashHue + 14);
    }
}

void LightList::FlashLed(std::size_t led, const Entry& entry, const LedState& s) {
    if (s.flashOn)
        Light(led, entry, ColourOf(entry, s.flashHue), 256);
    else
        m_Frame.Set(static_cast<int>(led), LedColor{});
}

void LightList::KeyFadeLed(std::size_t led, const Entry& entry, LedState& s) {
    if (s.fadeState == 1) {
        // The test at 240 keeps the sum within a byte.
        s.fadeIntensity = static_cast<BYTE>(s.fadeIntensity >= 240 ? 255 : s.fadeIntensity + 15);
    } else if (s.fadeState == 2) {
        if (s.fadeIntensity > 5) {
            s.fadeIntensity = static_cast<BYTE>(s.fadeIntensity - 5);
        } else {
            // State 2 remains after the fall ends, so the hue goes on by 5 every dark tick and the
            // next press starts from wherever it has got to.
            s.fadeIntensity = 0;
            s.fadeHue = static_cast<BYTE>(s.fadeHue + 5);
        }
    }
    Light(led, entry, ColourOf(entry, s.fadeHue), s.fadeIntensity);
}

void LightList::CycleLed(std::size_t led, const Entry& entry, LedState& s) {
    // With a limit of 7 the hue moves every seventh tick, and all 192 hues take 1344 ticks.
    if (++s.cycleTick >= s.cycleLimit) {
        s.cycleTick = 0;
        s.cycleHue = static_cast<BYTE>(s.cycleHue + 1 >= 192 ? 0 : s.cycleHue + 1);
    }
    Light(led, entry, g_ColorWheel[s.cycleHue], 256);
}

}  // namespace lighting
