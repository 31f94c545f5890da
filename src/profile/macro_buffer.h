// The macro memory image a device takes whole: header, block offsets and one block per macro.
#pragma once

#include <cstddef>
#include <vector>

#include "profile/profile_records.h"

namespace profile {

// The events of each macro to send, in macro-library order (position m is macro number m).
using MacroEventLists = std::vector<std::vector<MacroActionRecord>>;

constexpr WORD kMacroBufferSignature = 0x55AA;
constexpr std::size_t kMacroBufferHeaderSize = 16;
// Macro memory is counted in units of this many bytes (byte 6 of the device information).
constexpr std::size_t kMacroMemoryUnit = 128;

// 16 + 6 n + 4 x (all events): the bytes BuildMacroBuffer produces.
std::size_t MacroBufferLength(const MacroEventLists& macros);

// Signature AA 55, total length, macro count, 10 zero bytes, the u16 offset of every block from
// the start of the buffer, then the blocks in order: event count (u16), two zero bytes and the
// 4-byte events. The caller checks the capacity first, so the length fits in 16 bits.
std::vector<BYTE> BuildMacroBuffer(const MacroEventLists& macros);

// How many events a buffer of `length` bytes has too many for a memory of `capacity` bytes:
// the excess in 4-byte units, rounded up; 0 when it fits.
int MacroEventsOverCapacity(std::size_t length, std::size_t capacity);

}  // namespace profile
