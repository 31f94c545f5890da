// The device slot list and the look-ups over the catalogue's tables.
#include "device/device_slot_list.h"

#include <mutex>

namespace device {

namespace {

// Keeps one slot per row of g_HidInterfaceTable, so a slot index is also a table row, and answers
// queries about which slots are bound. An interface is first screened on four values, then bound
// on six once its usages are known, and later released by slot and path. The slot vector is shared
// between threads and read or written under m_csSlots. The profile queries work on a copy instead,
// translating each bound slot into a row of g_DeviceDescTable and reading the flag at the same row
// of g_DeviceXmlTable.
bool SameFour(const DeviceSlotRecord& a, const DeviceSlotRecord& b) {
    return a.wVendorId == b.wVendorId && a.wProductId == b.wProductId &&
           a.wCollection == b.wCollection && a.wInterface == b.wInterface;
}

bool SameSix(const DeviceSlotRecord& a, const DeviceSlotRecord& b) {
    return SameFour(a, b) && a.wUsagePage == b.wUsagePage && a.wUsage == b.wUsage;
}

// Declared without a body, so FindRow compiles only for row types that have a specialization
// below; the two record types name their fields differently.
template <typename Row>
bool RowIs(const Row& row, int vendorId, int productId, int type, int subType);

template <>
bool RowIs(const DeviceSlotRecord& row, int vendorId, int productId, int type, int subType) {
    return row.wDeviceType == type && row.wSubType == subType && row.wVendorId == vendorId &&
           row.wProductId == productId;
}

template <>
bool RowIs(const DeviceDescRecord& row, int vendorId, int productId, int type, int subType) {
    return row.nDeviceType == type && row.nSubType == subType && row.nVendorId == vendorId &&
           row.nProductId == productId;
}

template <typename Table>
int FindRow(const Table& table, int vendorId, int productId, int type, int subType) {
    // Scans upward, so when several rows carry the same four values the lowest one wins.
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (RowIs(table[row], vendorId, productId, type, subType))
            return static_cast<int>(row);
    }
    return -1;
}

}  // namespace

int FindHidInterfaceRow(int vendorId, int productId, int type, int subType) {
    return FindRow(g_HidInterfaceTable, vendorId, productId, type, subType);
}

int FindDeviceDescRow(int vendorId, int productId, int type, int subType) {
    return FindRow(g_DeviceDescTable, vendorId, productId, type, subType);
}

void CDeviceSlotList::FillFromTable() {
    std::lock_guard lock(m_csSlots);
    // Replaces the whole vector, dropping earlier bindings and keeping slot index equal to table
    // row, which wPairedRow relies on as an index.
    m_vecDeviceSlots.assign(g_HidInterfaceTable.begin(), g_HidInterfaceTable.end());
    for (DeviceSlotRecord& slot : m_vecDeviceSlots) {
        slot.wBound = 0;
        slot.strDevicePath.clear();
    }
}

std::size_t CDeviceSlotList::SlotCount() const {
    std::lock_guard lock(m_csSlots);
    return m_vecDeviceSlots.size();
}

// Takes no lock and checks no range: callers hold m_csSlots and pass an index below the vector's
// size. A slot counts as free only when both the flag and the path say so.
bool CDeviceSlotList::IsFree(std::size_t slot) const {
    return m_vecDeviceSlots[slot].wBound == 0 && m_vecDeviceSlots[slot].strDevicePath.empty();
}

bool CDeviceSlotList::MatchKnownInterface(const DeviceSlotRecord& candidate) const {
    bool known = false;
    for (const DeviceSlotRecord& row : g_HidInterfaceTable)
        known = known || SameFour(row, candidate);
    if (!known)
        return false;
    // The table is scanned without the lock; only the slots need it. Before FillFromTable has run
    // there are no slots, so even a known interface gives false here.
    std::lock_guard lock(m_csSlots);
    for (std::size_t slot = 0; slot < m_vecDeviceSlots.size(); ++slot) {
        if (SameFour(m_vecDeviceSlots[slot], candidate) && IsFree(slot))
            return true;
    }
    return false;
}

bool CDeviceSlotList::BindInterfaceSlot(DeviceSlotRecord& candidate, int& slot) {
    const DeviceSlotRecord* match = nullptr;
    for (const DeviceSlotRecord& row : g_HidInterfaceTable) {
        if (SameSix(row, candidate)) {
            match = &row;
            break;
        }
    }
    if (match == nullptr)
        return false;
    // Written before the path and free-slot checks, so the candidate carries the row's type and
    // sub-type even when the call then returns false. `slot` is set only on success.
    candidate.wDeviceType = match->wDeviceType;
    candidate.wSubType = match->wSubType;
    // An empty path would leave a bound slot that reads as free.
    if (candidate.strDevicePath.empty())
        return false;
    std::lock_guard lock(m_csSlots);
    for (std::size_t i = 0; i < m_vecDeviceSlots.size(); ++i) {
        DeviceSlotRecord& entry = m_vecDeviceSlots[i];
        // Rows may repeat all six values: if rows 2 and 5 were equal, the first device would take
        // slot 2 and the next one slot 5, since slot 2 is no longer free.
        if (SameSix(entry, candidate) && IsFree(i)) {
            entry.wBound = 1;
            entry.strDevicePath = candidate.strDevicePath;
            entry.strNodeIdentity = candidate.strNodeIdentity;
            slot = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// Stops at the first free slot. An empty list has none, so it gives true.
bool CDeviceSlotList::AreAllSlotsBound() const {
    std::lock_guard lock(m_csSlots);
    for (std::size_t slot = 0; slot < m_vecDeviceSlots.size(); ++slot) {
        if (IsFree(slot))
            return false;
    }
    return true;
}

std::u16string CDeviceSlotList::BoundPath(int slot) const {
    std::lock_guard lock(m_csSlots);
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // value.
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_vecDeviceSlots.size() ||
        m_vecDeviceSlots[slot].wBound == 0)
        return {};
    return m_vecDeviceSlots[slot].strDevicePath;
}

bool CDeviceSlotList::UnbindSlot(int slot, const std::u16string& path) {
    std::lock_guard lock(m_csSlots);
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_vecDeviceSlots.size())
        return false;
    DeviceSlotRecord& entry = m_vecDeviceSlots[slot];
    // The path must still match, so a late release for a device that has gone cannot free a slot
    // since bound to another path.
    if (entry.wBound == 0 || entry.strDevicePath != path)
        return false;
    entry.wBound = 0;
    entry.strDevicePath.clear();
    entry.strNodeIdentity.clear();
    return true;
}

std::string CDeviceSlotList::BoundIdentity(int slot) const {
    std::lock_guard lock(m_csSlots);
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_vecDeviceSlots.size() ||
        m_vecDeviceSlots[slot].wBound == 0)
        return {};
    return m_vecDeviceSlots[slot].strNodeIdentity;
}

// Relies on BindInterfaceSlot refusing empty paths: an empty result can then only mean an unbound
// or out-of-range slot.
bool CDeviceSlotList::IsSlotBound(int slot) const {
    return !BoundPath(slot).empty();
}

std::vector<DeviceSlotRecord> CDeviceSlotList::Snapshot() const {
    std::lock_guard lock(m_csSlots);
    return m_vecDeviceSlots;
}

// Tells whether the partner is bound; whether `slot` itself is bound plays no part.
bool CDeviceSlotList::IsPairedSlotBound(int slot) const {
    std::lock_guard lock(m_csSlots);
    const std::size_t count = m_vecDeviceSlots.size();
    if (slot < 0 || static_cast<std::size_t>(slot) >= count)
        return false;
    const DeviceSlotRecord& entry = m_vecDeviceSlots[slot];
    if (entry.wPaired != 1 || entry.wPairedRow >= count)
        return false;
    const DeviceSlotRecord& twin = m_vecDeviceSlots[entry.wPairedRow];
    // The link must hold both ways: if slot 3 names row 7, slot 7 must name row 3, otherwise the
    // pair is rejected.
    return twin.wPairedRow == slot && twin.wBound != 0 && !twin.strDevicePath.empty();
}

bool CDeviceSlotList::AnyBoundDevice(const ReceiverEntryCheck& receiverCheck,
                                     bool multiProfile) const {
    // Walked on a copy: the receiver check may talk to a device, which must not hold up the
    // capture thread.
    const std::vector<DeviceSlotRecord> slots = Snapshot();
    for (const DeviceSlotRecord& slot : slots) {
        if (slot.wBound == 0 || slot.strDevicePath.empty())
            continue;
        int vendorId = slot.wVendorId;
        int productId = slot.wProductId;
        int type = slot.wDeviceType;
        int subType = slot.wSubType;
        const bool receiver = type == DEVTYPE_RECEIVER;
        // A receiver is looked up as a mouse. When paired, it takes the ids and sub-type of its
        // twin, which need not be bound; unpaired, it keeps its own.
        if (receiver) {
            type = DEVTYPE_MOUSE;
            if (slot.wPaired == 1 && slot.wPairedRow < slots.size()) {
                const DeviceSlotRecord& twin = slots[slot.wPairedRow];
                vendorId = twin.wVendorId;
                productId = twin.wProductId;
                subType = twin.wSubType;
            }
        }
        const int row = FindDeviceDescRow(vendorId, productId, type, subType);
        if (row < 0)
            continue;
        // An empty receiverCheck accepts every receiver. Other device types never reach the
        // callback.
        if (receiver && receiverCheck && !receiverCheck(row))
            continue;
        // The flag is reduced to true or false before comparing, so any non-zero value means
        // multi-profile. A mismatch moves on to the next slot, so both public queries can be true
        // at once.
        if ((g_DeviceXmlTable[row].bMultiProfile != 0) == multiProfile)
            return true;
    }
    return false;
}

bool CDeviceSlotList::IsMultiProfileDeviceBound(const ReceiverEntryCheck& receiverCheck) const {
    return AnyBoundDevice(receiverCheck, true);
}

bool CDeviceSlotList::IsSingleProfileDeviceBound(const ReceiverEntryCheck& receiverCheck) const {
    return AnyBoundDevice(receiverCheck, false);
}

}  // namespace device
