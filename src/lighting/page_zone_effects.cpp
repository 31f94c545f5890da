// The zone steps of the device pages.
#include "lighting/page_zone_effects.h"

#include <algorithm>

#include "lighting/color_tables.h"
#include "lighting/step_counter.h"
#include "platform/win/clock.h"

namespace lighting {

namespace {

constexpr int kBreathingRow = 0;
constexpr int kFlashRow = 2;
constexpr int kCycleRow = 7;
constexpr DWORD kZoneFlashUnitMs = 200;

enum class ZoneType { kBreathing, kStatic, kFlash, kCycle, kOff, kNone };

// Modes 3 to 5 mean different things per kind, so a list's numbers can only be read together with
// the kind. kNone makes Apply leave the LED's word as it was.
ZoneType TypeOf(PageZoneEffects::Kind kind, int mode) {
    switch (mode) {
        case 0:
            return ZoneType::kBreathing;
        case 1:
            return ZoneType::kStatic;
        case 2:
            return ZoneType::kFlash;
        case 3:
            return kind == PageZoneEffects::Kind::kMouse ? ZoneType::kCycle : ZoneType::kNone;
        case 4:
            return kind == PageZoneEffects::Kind::kMouse ? ZoneType::kOff : ZoneType::kCycle;
        case 5:
            return kind == PageZoneEffects::Kind::kKeyboard ? ZoneType::kOff : ZoneType::kNone;
        default:
            return ZoneType::kNone;
    }
}

}  // namespace

void PageZoneEffects::Load(std::vector<profile::LightListEntry> zones) {
    std::lock_guard lock(m_cs);
    if (zones.size() > m_Colours.size())
        zones.resize(m_Colours.size());
    m_Zones = std::move(zones);
    // States are kept by LED index, not by entry, so without this a new zone would go on from the
    // phase and hue of the old one at its place.
    m_State.fill(ZoneState{});
    bool any = false;
    // Runs over every flag, not just the loaded entries, so LEDs beyond a shorter new list lose
    // their presence.
    for (std::size_t i = 0; i < m_Present.size(); ++i) {
        const bool present = i < m_Zones.size() && m_Zones[i].byPresent != 0;
        m_Present[i].store(present, std::memory_order_relaxed);
        any = any || present;
    }
    m_bHasZones.store(any, std::memory_order_relaxed);
}

bool PageZoneEffects::IsPresent(int led) const {
    // The range test must come first, as it guards the array index.
    return led >= 0 && led < kPageMaxLeds &&
           m_Present[static_cast<std::size_t>(led)].load(std::memory_order_relaxed);
}

// Holds the lock for the whole turn, so Load can't swap the list or reset the states between two
// zones. Absent zones are skipped and their colour words stay untouched.
void PageZoneEffects::Apply(PaceTable pace) {
    std::lock_guard lock(m_cs);
    const std::size_t count = std::min(m_Zones.size(), m_Colours.size());
    for (std::size_t i = 0; i < count; ++i) {
        const profile::LightListEntry& zone = m_Zones[i];
        if (zone.byPresent == 0)
            continue;
        ZoneState& st = m_State[i];
        const int level = LightLevel(zone.byBrightness);
        const Rgb rgb{zone.byRed, zone.byGreen, zone.byBlue};
        const bool multi = zone.byMultiColor != 0;
        std::atomic<DWORD>& out = m_Colours[i];
        switch (TypeOf(m_Kind, zone.byEffect)) {
            case ZoneType::kBreathing:
                // With a pace of 4, three turns leave the stored word alone and the fourth moves
                // the breath; a pace of 0 or 1 moves it on every turn.
                if (++st.turn < PaceValue(pace, kBreathingRow, zone.bySpeed))
                    break;
                st.turn = 0;
                st.phase = StepCounter(true, 128, st.phase, 1);
                // The hue moves only while the phase is 0, so one breath keeps one wheel colour.
                if (st.phase == 0)
                    st.hue = StepCounter(true, 192, st.hue, 16);
                out.store(PackLed(multi ? g_ColorWheel[st.hue] : rgb,
                                  Scaled(level, g_BreathCurve[st.phase])),
                          std::memory_order_relaxed);
                break;
            case ZoneType::kStatic:
                out.store(PackLed(rgb, level), std::memory_order_relaxed);
                break;
            case ZoneType::kFlash: {
                const DWORD now = win::GetTickCount();
                const auto period =
                    static_cast<DWORD>(PaceValue(pace, kFlashRow, zone.bySpeed)) * kZoneFlashUnitMs;
                // Timed in milliseconds, not turns: a pace value of 2 gives 400 ms. Load sets
                // flashTick to 0, so a new zone normally lights on its first turn instead of
                // waiting out a period.
                if (now - st.flashTick >= period) {
                    st.flashOn = !st.flashOn;
                    st.flashTick = now;
                    // The hue moves on switching off as well as on, so two lit colours in a row
                    // lie 28 wheel positions apart.
                    st.hue = StepCounter(true, 192, st.hue, 14);
                }
                out.store(st.flashOn ? PackLed(multi ? g_ColorWheel[st.hue] : rgb, level) : 0,
                          std::memory_order_relaxed);
                break;
            }
            case ZoneType::kCycle:
                // The cycle takes its colours from the wheel alone; the zone's own colour and its
                // MultiColor flag have no effect here.
                if (++st.turn < PaceValue(pace, kCycleRow, zone.bySpeed))
                    break;
                st.turn = 0;
                st.hue = StepCounter(true, 192, st.hue, 2);
                out.store(PackLed(g_ColorWheel[st.hue], level), std::memory_order_relaxed);
                break;
            case ZoneType::kOff:
                out.store(0, std::memory_order_relaxed);
                break;
            case ZoneType::kNone:
                break;
        }
    }
}

}  // namespace lighting
