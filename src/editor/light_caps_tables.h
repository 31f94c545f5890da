// Which lighting-page controls each effect uses: one table per editor (built-in effects, custom
// frame modes, zone effects) and device type. Pure data; light_caps.cpp turns a row into control
// states.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace editor::light_caps {

// One cell: the control is turned on, turned off, or left as the call's first step set it.
enum class Cap : std::int8_t { Keep = -1, Off = 0, On = 1 };
constexpr Cap o = Cap::On;
constexpr Cap x = Cap::Off;
constexpr Cap k = Cap::Keep;

// Built-in effects. Columns: multicolour, swatches, palette, brightness, speed, direction,
// editor. Row n is effect n.
struct DefaultEffectCapsRow {
    Cap multi, swatches, palette, brightness, speed, direction, editor;
};

inline constexpr std::array<DefaultEffectCapsRow, 16> kKeyboardDefaultCaps{{
    {o, o, o, o, o, k, k},  // 0 breathing
    {x, o, o, o, x, k, k},  // 1 static
    {o, o, o, o, o, k, k},  // 2 flash
    {o, o, o, o, o, k, k},  // 3 ripple
    {o, o, o, o, o, o, k},  // 4 sweep
    {o, o, o, o, o, o, k},  // 5 wave
    {o, o, o, o, o, k, k},  // 6 key fade
    {x, x, x, o, o, k, k},  // 7 spectrum
    {x, x, x, o, o, k, k},  // 8 key rainbow
    {o, o, o, o, o, k, k},  // 9 auto ripple
    {o, o, o, o, o, k, k},  // 10 ripple show
    {x, x, x, o, o, k, k},  // 11 breathing presets
    {x, x, x, o, o, k, k},  // 12 flash presets
    {x, x, x, x, x, k, x},  // 13 off
    {o, o, o, o, o, k, o},  // 14 key fade (page variant)
    {o, o, o, o, o, o, k},  // 15 vertical wave
}};
// The keyboard effect whose direction reads up/down instead of left/right.
inline constexpr int kKeyboardVerticalWave = 15;

inline constexpr std::array<DefaultEffectCapsRow, 9> kMouseDefaultCaps{{
    {o, o, o, o, o, o, k},  // 0 wave
    {o, o, o, o, o, k, k},  // 1 flash
    {o, o, o, o, o, k, k},  // 2 breathing
    {x, o, o, o, x, k, k},  // 3 static
    {o, o, o, o, o, o, k},  // 4 reactive
    {x, x, x, o, o, k, k},  // 5 spectrum
    {x, x, x, o, o, k, k},  // 6 breathing presets
    {x, x, x, o, o, k, k},  // 7 flash presets
    {x, x, x, x, x, k, x},  // 8 off
}};

inline constexpr std::array<DefaultEffectCapsRow, 8> kMousePadDefaultCaps{{
    {o, o, o, o, o, k, k},  // 0 breathing
    {x, o, o, o, x, k, k},  // 1 static
    {o, o, o, o, o, k, k},  // 2 flash
    {o, o, o, o, o, o, k},  // 3 wave
    {x, x, x, o, o, k, k},  // 4 spectrum
    {x, x, x, x, x, k, x},  // 5 off
    {o, o, o, o, o, o, k},  // 6 running-light variant
    {o, o, o, o, o, o, k},  // 7 running-light variant
}};

inline constexpr std::array<DefaultEffectCapsRow, 5> kHeadsetDefaultCaps{{
    {o, o, o, o, o, k, k},  // 0 breathing
    {x, o, o, o, x, k, k},  // 1 static
    {o, o, o, o, o, k, k},  // 2 flash
    {x, x, x, o, o, k, k},  // 3 spectrum
    {x, x, x, x, x, k, x},  // 4 off
}};

inline constexpr std::array<DefaultEffectCapsRow, 6> kHubDefaultCaps{{
    {o, o, o, o, o, k, k},  // 0 breathing
    {x, o, o, o, x, k, k},  // 1 static
    {o, o, o, o, o, k, k},  // 2 flash
    {o, o, o, o, o, o, k},  // 3 wave
    {x, x, x, o, o, k, k},  // 4 spectrum
    {x, x, x, x, x, k, x},  // 5 off
}};

// Custom frame modes. Columns: multicolour, swatches, palette, brightness, speed, direction.
// Inside a table the frame editor, the mode list and the loop list are on.
struct FrameModeCapsRow {
    Cap multi, swatches, palette, brightness, speed, direction;
};

inline constexpr std::array<FrameModeCapsRow, 7> kKeyboardFrameCaps{{
    {o, o, o, o, o, x},  // 0
    {x, o, o, o, x, x},  // 1
    {o, o, o, o, o, x},  // 2
    {x, o, o, o, o, x},  // 3
    {o, o, o, o, o, o},  // 4
    {x, o, o, o, o, o},  // 5
    {x, x, x, o, o, x},  // 6
}};

inline constexpr std::array<FrameModeCapsRow, 6> kMouseFrameCaps{{
    {o, o, o, o, o, x},  // 0
    {x, o, o, o, x, x},  // 1
    {o, o, o, o, o, x},  // 2
    {o, o, o, o, o, o},  // 3
    {o, o, o, o, o, o},  // 4
    {x, x, x, o, o, x},  // 5
}};

// The mouse pad and the headset share one table.
inline constexpr std::array<FrameModeCapsRow, 5> kPadHeadsetFrameCaps{{
    {o, o, o, o, o, x},  // 0
    {x, o, o, o, x, x},  // 1
    {o, o, o, o, o, x},  // 2
    {o, o, o, o, o, o},  // 3
    {x, x, x, o, o, x},  // 4
}};

inline constexpr std::array<FrameModeCapsRow, 4> kHubFrameCaps{{
    {o, o, o, o, o, x},  // 0
    {x, o, o, o, x, x},  // 1
    {o, o, o, o, o, x},  // 2
    {x, x, x, o, o, x},  // 3
}};

// Zone effects. Columns: editor, multicolour, swatches, palette, brightness, speed.
struct ZoneEffectCapsRow {
    Cap editor, multi, swatches, palette, brightness, speed;
};

inline constexpr std::array<ZoneEffectCapsRow, 6> kKeyboardZoneCaps{{
    {o, o, o, o, o, o},  // 0
    {o, x, o, o, o, x},  // 1
    {o, o, o, o, o, o},  // 2
    {o, o, o, o, o, o},  // 3
    {o, x, x, x, o, o},  // 4
    {x, x, x, x, x, x},  // 5
}};

// Device types 2 to 5 share one table.
inline constexpr std::array<ZoneEffectCapsRow, 5> kOtherZoneCaps{{
    {o, o, o, o, o, o},  // 0
    {o, x, o, o, o, x},  // 1
    {o, o, o, o, o, o},  // 2
    {o, x, x, x, o, o},  // 3
    {x, x, x, x, x, x},  // 4
}};

// The table of a device type (1 keyboard .. 5 hub); empty for any other type.
constexpr std::span<const DefaultEffectCapsRow> DefaultCapsTable(int deviceType) {
    switch (deviceType) {
        case 1:
            return kKeyboardDefaultCaps;
        case 2:
            return kMouseDefaultCaps;
        case 3:
            return kMousePadDefaultCaps;
        case 4:
            return kHeadsetDefaultCaps;
        case 5:
            return kHubDefaultCaps;
        default:
            return {};
    }
}
constexpr std::span<const FrameModeCapsRow> FrameCapsTable(int deviceType) {
    switch (deviceType) {
        case 1:
            return kKeyboardFrameCaps;
        case 2:
            return kMouseFrameCaps;
        case 3:
        case 4:
            return kPadHeadsetFrameCaps;
        case 5:
            return kHubFrameCaps;
        default:
            return {};
    }
}
constexpr std::span<const ZoneEffectCapsRow> ZoneCapsTable(int deviceType) {
    if (deviceType == 1)
        return kKeyboardZoneCaps;
    if (deviceType >= 2 && deviceType <= 5)
        return kOtherZoneCaps;
    return {};
}

}  // namespace editor::light_caps
