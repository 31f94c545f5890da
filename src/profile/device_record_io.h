// Settings records and macro buffers written to and read from a device through its channel.
#pragma once

#include <cstddef>
#include <span>

#include "profile/macro_buffer.h"
#include "profile/settings_channel.h"

namespace profile {

// Writes a settings record at `address`, framed by BeginSession and EndSession, only while the
// channel is connected and its link is up. Returns 1 when written, 0 when the device cannot be
// reached (nothing is sent), else the failing WriteSettings result (0 or negative), so a failed
// write is never reported as done.
int WriteSettingsRecord(ISettingsChannel& channel, std::span<const win::BYTE> record,
                        win::WORD address);

// Reads the device's current profile (byte 0 of the settings memory) into `profile`, then that
// profile's record (at profile x `stride`) into `record`, with byte 3 turned back from
// 2 - speed into the speed. Returns 1 on success, the failing read's result otherwise, and
// device::kResultBadProfileIndex when the device names a profile above 9 (the record is not read).
int ReadSettingsRecord(ISettingsChannel& channel, win::WORD stride, win::BYTE& profile,
                       std::span<win::BYTE> record);

// Sends the macros as one buffer with BeginSession, WriteMacroData and EndSession.
// Returns 0 when sent; a positive count of events too many when the buffer exceeds
// `capacityUnits` x 128 bytes (nothing is sent); -1 when the buffer cannot be allocated; 0 and
// nothing sent while the channel is disconnected or its link is down; a negative WriteMacroData
// result when the write failed.
int SendMacroBuffer(ISettingsChannel& channel, const MacroEventLists& macros,
                    win::BYTE capacityUnits);

}  // namespace profile
