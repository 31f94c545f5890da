// Record transfers over the channel interface; every failure keeps its result for the caller.
#include "profile/device_record_io.h"

#include <algorithm>
#include <new>
#include <vector>

#include "device/hid_report_protocol.h"
#include "profile/settings_records.h"

namespace profile {

namespace {

// Tested before any session is opened, so an unreachable device gives 0 with no BeginSession left
// to balance. The two read functions don't call it and report whatever the channel returns.
bool IsReachable(ISettingsChannel& channel) {
    return channel.IsConnected() && channel.IsLinkUp();
}

}  // namespace

int WriteSettingsRecord(ISettingsChannel& channel, std::span<const win::BYTE> record,
                        win::WORD address) {
    if (!IsReachable(channel)) {
        return 0;
    }
    (void)channel.BeginSession();
    // The result is held rather than returned at once, so the session is closed after a failed
    // write too.
    const int result =
        channel.WriteSettings(record.data(), static_cast<win::WORD>(record.size()), address);
    (void)channel.EndSession();
    return result;
}

int WriteSettingsRecord(ISettingsChannel& channel, std::span<const win::BYTE> record,
                        win::WORD address, std::span<const RecordBytes> carried) {
    if (!IsReachable(channel)) {
        return 0;
    }
    // The device's bytes go into this copy, so the caller's record stays as it was passed.
    std::vector<win::BYTE> copy(record.begin(), record.end());
    (void)channel.BeginSession();
    // Reading and writing share one session. After a failed read the write is skipped, but
    // EndSession still runs.
    int result = ReadCarriedBytes(channel, address, carried, copy);
    if (result == device::kResultOk) {
        result = channel.WriteSettings(copy.data(), static_cast<win::WORD>(copy.size()), address);
    }
    (void)channel.EndSession();
    return result;
}

int ReadCarriedBytes(ISettingsChannel& channel, win::WORD address,
                     std::span<const RecordBytes> carried, std::span<win::BYTE> record) {
    for (const RecordBytes& run : carried) {
        // Skipping such a run also keeps the unsigned subtraction below from wrapping. With a
        // 64-byte record, a run at offset 60 of length 10 is cut to min(10, 4) = 4 bytes.
        if (run.offset >= record.size()) {
            continue;
        }
        const auto length =
            static_cast<win::WORD>(std::min<std::size_t>(run.length, record.size() - run.offset));
        const int read = channel.ReadSettings(record.data() + run.offset, length,
                                              static_cast<win::WORD>(address + run.offset));
        if (read != device::kResultOk) {
            return read;
        }
    }
    return device::kResultOk;
}

int ReadSettingsRecord(ISettingsChannel& channel, win::WORD stride, win::BYTE& profile,
                       std::span<win::BYTE> record) {
    win::BYTE current = 0;
    int result = channel.ReadSettings(&current, 1, 0);
    if (result != 1) {
        return result;
    }
    // Checked before the index is multiplied into an address, so a bad index never selects memory
    // to read.
    if (current > device::kMaxProfileIndex) {
        return device::kResultBadProfileIndex;
    }
    result = channel.ReadSettings(record.data(), static_cast<win::WORD>(record.size()),
                                  static_cast<win::WORD>(current * stride));
    if (result != 1) {
        return result;
    }
    // Assigned only after both reads succeeded; on any failure the caller's profile keeps its
    // value.
    profile = current;
    if (record.size() > 3) {
        record[3] = InvertSpeed(record[3]);
    }
    return 1;
}

int SendMacroBuffer(ISettingsChannel& channel, const MacroEventLists& macros,
                    win::BYTE capacityUnits, int* eventsOver) {
    const std::size_t length = MacroBufferLength(macros);
    // Capacity is checked before reachability, so macros that are too large are reported even with
    // the device unplugged. With 4 units the limit is 4 x 128 = 512 bytes.
    const int over = MacroEventsOverCapacity(length, capacityUnits * kMacroMemoryUnit);
    if (eventsOver != nullptr) {
        *eventsOver = over > 0 ? over : 0;
    }
    if (over > 0) {
        return kResultMacroOverCapacity;
    }
    if (!IsReachable(channel)) {
        return 0;
    }
    std::vector<win::BYTE> buffer;
    // Built before BeginSession, so running out of memory leaves no session open.
    try {
        buffer = BuildMacroBuffer(macros);
    } catch (const std::bad_alloc&) {
        return kResultMacroNoMemory;
    }
    (void)channel.BeginSession();
    const int result = channel.WriteMacroData(buffer.data(), static_cast<win::WORD>(buffer.size()));
    (void)channel.EndSession();
    return result;
}

}  // namespace profile
