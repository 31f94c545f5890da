// Settings records and macro buffers written to and read from a device through its channel.
#pragma once

#include <cstddef>
#include <span>

#include "profile/macro_buffer.h"
#include "profile/settings_channel.h"
#include "profile/settings_records.h"

namespace profile {

// Writes a settings record at `address`, framed by BeginSession and EndSession, only while the
// channel is connected and its link is up. Returns 1 when written, 0 when the device cannot be
// reached (nothing is sent), else the failing WriteSettings result (0 or negative), so a failed
// write is never reported as done.
int WriteSettingsRecord(ISettingsChannel& channel, std::span<const win::BYTE> record,
                        win::WORD address);
// The same for a record some of whose bytes the writer does not own: each run of `carried` is
// first read from the device into a copy of `record`, so the write leaves it as the device holds
// it. A failed read sends nothing and is returned.
int WriteSettingsRecord(ISettingsChannel& channel, std::span<const win::BYTE> record,
                        win::WORD address, std::span<const RecordBytes> carried);

// Reads each run of `carried` (offsets within the record at `address`) from the device into
// `record`; a run past the record's end is cut to it. Returns 1, or the failing read's result.
int ReadCarriedBytes(ISettingsChannel& channel, win::WORD address,
                     std::span<const RecordBytes> carried, std::span<win::BYTE> record);

// Reads the device's current profile (byte 0 of the settings memory) into `profile`, then that
// profile's record (at profile x `stride`) into `record`, with byte 3 turned back from
// 2 - speed into the speed. Returns 1 on success, the failing read's result otherwise, and
// device::kResultBadProfileIndex when the device names a profile above 9 (the record is not read).
int ReadSettingsRecord(ISettingsChannel& channel, win::WORD stride, win::BYTE& profile,
                       std::span<win::BYTE> record);

// SendMacroBuffer's own failures, beside the channel's results.
constexpr int kResultMacroOverCapacity = -301;  // the buffer exceeds the device's macro memory
constexpr int kResultMacroNoMemory = -302;      // the buffer could not be built

// Sends the macros as one buffer with BeginSession, WriteMacroData and EndSession. Results as
// the channel's: 1 sent; 0 nothing sent (device disconnected, link down, or no reply); a negative
// WriteMacroData result when the write failed; kResultMacroOverCapacity, with the count of
// events too many in `eventsOver`, when the buffer exceeds `capacityUnits` x 128 bytes;
// kResultMacroNoMemory when it cannot be built. Nothing is sent for either of those.
int SendMacroBuffer(ISettingsChannel& channel, const MacroEventLists& macros,
                    win::BYTE capacityUnits, int* eventsOver = nullptr);

}  // namespace profile
