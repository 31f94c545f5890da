// The main window's device slot list: one slot per row of the identification table, bound to a
// device path by the capture thread, and the queries over it and over the catalogue's tables.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "device/device_catalogue.h"
#include "platform/win/sync.h"

namespace device {

// Whether a bound receiver's mouse counts as present for the profile-count queries, given the
// mouse's row of the device list table: its device list entry, when it exists, is shown, and the
// entry's device page (if any) reports its wireless link up. It runs in the interface thread
// with no slot-list lock held, because the link query talks to the device.
using ReceiverEntryCheck = std::function<bool(int descRow)>;

// One slot per identification-table row, slot index = row. Slots 0..9 are served by the main
// window's own channels, 10..19 by the device pages. A slot is bound exactly while its path is
// not empty. Every member takes the slot-list lock itself and does no device I/O while holding
// it, so the capture thread and the interface thread may call them at any time.
class CDeviceSlotList {
  public:
    CDeviceSlotList() = default;
    CDeviceSlotList(const CDeviceSlotList&) = delete;
    CDeviceSlotList& operator=(const CDeviceSlotList&) = delete;

    // Window initialisation: one unbound slot per row of g_HidInterfaceTable.
    void FillFromTable();
    [[nodiscard]] std::size_t SlotCount() const;

    // Capture thread. A candidate carries the ids, interface and collection parsed from its path.
    // True when some row has those four values and a slot with them is free; usages are not
    // compared (they are known only once the interface is open).
    bool MatchKnownInterface(const DeviceSlotRecord& candidate) const;
    // With the usages read from the open interface: binds the lowest free slot of the first row
    // with all six values, copies the row's type and sub-type into the candidate and gives the
    // slot; false when no row or no free slot fits.
    bool BindInterfaceSlot(DeviceSlotRecord& candidate, int& slot);
    [[nodiscard]] bool AreAllSlotsBound() const;
    // The slot's path while it is bound, else empty.
    [[nodiscard]] std::u16string BoundPath(int slot) const;
    // The identity of the node the slot was bound to, while it is bound, else empty.
    [[nodiscard]] std::string BoundIdentity(int slot) const;
    // Frees the slot when it is still bound to `path`; true when it was.
    bool UnbindSlot(int slot, const std::u16string& path);

    // Interface thread.
    [[nodiscard]] bool IsSlotBound(int slot) const;
    // A copy of every slot, taken under the lock.
    [[nodiscard]] std::vector<DeviceSlotRecord> Snapshot() const;
    // The slot is one of a twin pair, its twin names it back, and the twin is bound.
    [[nodiscard]] bool IsPairedSlotBound(int slot) const;
    // Whether a bound device whose page row keeps several profiles (or, for the second, only
    // one) is present. A receiver counts as its mouse, and only when `receiverCheck` accepts it.
    [[nodiscard]] bool IsMultiProfileDeviceBound(const ReceiverEntryCheck& receiverCheck) const;
    [[nodiscard]] bool IsSingleProfileDeviceBound(const ReceiverEntryCheck& receiverCheck) const;

    // The lock itself, for a caller that reads several slots as one state.
    win::CCriticalSection& Lock() const { return m_csSlots; }

  private:
    [[nodiscard]] bool IsFree(std::size_t slot) const;
    [[nodiscard]] bool AnyBoundDevice(const ReceiverEntryCheck& receiverCheck,
                                      bool multiProfile) const;

    mutable win::CCriticalSection m_csSlots;
    std::vector<DeviceSlotRecord> m_vecDeviceSlots;
};

// The first row of g_HidInterfaceTable / g_DeviceDescTable with these type, sub-type, vendor and
// product ids; -1 when none.
[[nodiscard]] int FindHidInterfaceRow(int vendorId, int productId, int type, int subType);
[[nodiscard]] int FindDeviceDescRow(int vendorId, int productId, int type, int subType);

}  // namespace device
