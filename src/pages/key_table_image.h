// The key table a page writes into one profile of its device: the table read at connection with
// the profile's assignments put at their keys' positions.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "device/hid_report_channel.h"
#include "platform/win/types.h"
#include "profile/profile_records.h"

namespace pages {

// The 512 bytes a key table transfer holds: 3 bytes per device position.
using KeyTableBuffer = std::array<win::BYTE, device::CHidReportChannel::kMaxBlockSize>;

// keyCount x 3 bytes (keyCount cut to what `deviceTable` holds): the device's table, where every
// key index k below the sizes of both `positions` and `keys` that has a position takes the three
// bytes of keys[k]'s assignment. Positions no key index maps to keep the device's code.
std::vector<win::BYTE> BuildKeyTableImage(std::span<const win::BYTE> deviceTable, int keyCount,
                                          const std::vector<int>& positions,
                                          const std::vector<profile::KeyAssignmentEntry>& keys);

}  // namespace pages
