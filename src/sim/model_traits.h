// The simulated device models: one row of facts per model, and the factory contents they start
// with.
//
// Factory contents (chosen so that the device pages show real data):
// - device information (37 bytes): byte 5 key positions, byte 6 macro memory in 128-byte units,
//   bytes 12-13 / 14-15 highest / lowest DPI, bytes 25-26 firmware version, all low byte first;
//   the other bytes are 0;
// - key table: 3 bytes (type, p1, p2) per key position from offset 0: keyboards type 0 with p2 the
//   key's usage (4 + index), mice type 16 (mouse button) with p2 = index + 1;
// - key codes: key position k has LED position k;
// - settings memory: byte 0 the current profile (0); one record per profile at profile x stride
//   (25 keyboard, 128 mouse, 64 pad and hub): profile byte, effect 1 (static), brightness 3,
//   speed byte 1, colour 0x00 0x99 0xFF; a mouse record adds report rate index 3, active stage 1
//   and five DPI stages 400, 800, 1600, 3200, 6400 (all enabled, one colour each); a keyboard
//   record polling rate 3 in byte 22;
// - status bytes (command 0x1A): battery 80 %, not charging, phone type 1;
// - macro memory: zero.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "sim/sim_report.h"

namespace sim {

enum class ModelKind { kKeyboard, kMouse, kPad, kHub, kReceiver };

struct ModelTraits {
    std::string_view name;  // the name VELMO_SIM_DEVICES uses
    Word vendorId;
    Word productId;
    Word version;  // USB release number (bcdDevice)
    ModelKind kind;
    bool hasEvents;  // has the consumer-usage event collection
    Byte keyCount;
    Byte macroUnits;  // macro memory in units of 128 bytes
    Word maxDpi;
    Word minDpi;
    Word firmwareVersion;  // bytes 25-26 of the device information
    std::size_t settingsStride;
    std::size_t profileCount;
    std::string_view linkedMouse;  // receivers: the model of the mouse they reach
};

// Every model, in the order of the device list ("headset" is not here: it is reached through the
// headset audio library stand-in, not HID).
[[nodiscard]] const std::vector<ModelTraits>& AllModelTraits();
[[nodiscard]] const ModelTraits* FindModelTraits(std::string_view name);

// Test output names a model by its name.
inline void PrintTo(const ModelTraits& traits, std::ostream* out) {
    *out << traits.name;
}

// The name of the model reached through the headset audio library.
constexpr std::string_view kHeadsetModelName = "headset";

}  // namespace sim
