// The two numberings of a device's keys: the program's key index (key button "key_N", entry N of
// "KeyList") and the key's position in the device's own key table; and, for a keyboard, each key
// index's LED in the device's light frame.
#pragma once

#include <span>
#include <vector>

#include "platform/win/types.h"

namespace pages {

// A key index whose own code the device's table does not hold.
constexpr int kUnmappedKeyPosition = 256;
// A key without an LED.
constexpr win::BYTE kNoKeyLed = 255;
// 3 bytes per key position in a 512-byte transfer.
constexpr int kMaxKeyPositions = 170;

// For each key index k: the first device position i (0 .. keyCount - 1) whose 3 bytes in
// `deviceTable` equal ownCodes[k]; kUnmappedKeyPosition when none does. Key indexes that share a
// code all get its first position. keyCount is cut to what the table holds.
std::vector<int> BuildKeyPositionMap(std::span<const win::BYTE> deviceTable, int keyCount,
                                     std::span<const win::DWORD> ownCodes);

// For key index n = 0 .. keyCount - 1: the LED byte at n's position in `keyLeds`, or kNoKeyLed
// when n has no position (or none inside `keyLeds`).
std::vector<win::BYTE> BuildKeyLedMap(const std::vector<int>& positions,
                                      std::span<const win::BYTE> keyLeds, int keyCount);

}  // namespace pages
