// PageZoneEffects: a device page's zone list (its profile's "LightList": one entry per LED that
// follows a setting of its own) and the per-LED breathing, static, flash, colour cycle and off that
// the light thread computes into the page's zone colours on every tick.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "lighting/pace_tables.h"
#include "lighting/page_frame.h"
#include "profile/profile_records.h"

namespace lighting {

class PageZoneEffects {
  public:
    // The keyboard numbers its zone types 0 breathing, 1 static, 2 flash, 4 colour cycle, 5 off;
    // the mouse and the pad 0, 1, 2, 3 colour cycle, 4 off (as their light lists do).
    enum class Kind { kKeyboard, kMouse };

    PageZoneEffects(Kind kind, PageLedWords& colours) : m_Kind(kind), m_Colours(colours) {}

    // Interface thread: the new list (entries past the frame are dropped); every zone's state
    // starts again.
    void Load(std::vector<profile::LightListEntry> zones);
    // Light thread: one turn of every present zone.
    void Apply(PaceTable pace);
    // Any thread: whether LED `led` follows its zone.
    [[nodiscard]] bool IsPresent(int led) const;
    // Any thread: whether some LED does (Apply then has work on every tick).
    [[nodiscard]] bool HasZones() const { return m_bHasZones.load(std::memory_order_relaxed); }

  private:
    struct ZoneState {
        BYTE turn = 0;
        BYTE phase = 0;
        BYTE hue = 0;
        bool flashOn = false;
        DWORD flashTick = 0;
    };

    Kind m_Kind;
    PageLedWords& m_Colours;
    mutable std::mutex m_cs;  // the list and the zone states
    std::vector<profile::LightListEntry> m_Zones;
    std::array<ZoneState, kPageMaxLeds> m_State{};
    // Presence bytes the push reads without the lock.
    std::array<std::atomic<bool>, kPageMaxLeds> m_Present{};
    std::atomic<bool> m_bHasZones{false};
};

}  // namespace lighting
