// The base of every simulated HID device: its identity, one report descriptor per top-level
// collection, the hook that receives output reports, and delivery of input reports to every
// handle open on a collection.
//
// Contract for models:
// - OnOutputReport runs on the writing thread, with no lock of the framework held, once per
//   WriteFile on one of the device's handles. It may queue input reports (on any collection),
//   and may unplug the device. Its result is the write's outcome: ERROR_SUCCESS, or an error
//   code the write fails with (ERROR_GEN_FAILURE is what a refusing device gives).
// - QueueInputReport may be called from any thread at any time; while the device is unplugged
//   it does nothing.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/backend.h"
#include "platform/hid/hid_types.h"

namespace hid::sim {

struct SimDeviceIdentity {
    USHORT vendorId = 0;
    USHORT productId = 0;
    USHORT versionNumber = 0;
    // Set for an interface of a composite device: paths then carry "&mi_NN".
    std::optional<int> interfaceNumber;
    // The instance part of the paths; empty: one is made up at the first plug.
    std::string instanceName;
};

class SimDevice {
  public:
    // Each descriptor holds exactly one top-level collection.
    SimDevice(SimDeviceIdentity identity, std::vector<std::vector<BYTE>> collections);
    virtual ~SimDevice() = default;
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    const SimDeviceIdentity& identity() const { return m_identity; }
    std::size_t collectionCount() const { return m_collections.size(); }
    const std::vector<BYTE>& descriptor(std::size_t collection) const {
        return m_collections[collection];
    }

    // `report` starts with the report id. See the contract above.
    virtual DWORD OnOutputReport(std::size_t collection, std::span<const BYTE> report);

    // Hands an input report (report id first; 0 for a collection without ids) to every handle
    // open on `collection`; each keeps it until read.
    void QueueInputReport(std::size_t collection, std::span<const BYTE> report);

    // Handles open on a collection right now.
    [[nodiscard]] std::size_t OpenHandleCount(std::size_t collection) const;
    [[nodiscard]] bool plugged() const;

  private:
    friend class SimBackend;
    friend class SimConnection;
    struct Link {
        std::size_t collection = 0;
        InputSink* sink = nullptr;
    };

    void Attach(std::string instance);
    void Detach();
    void AddLink(Link* link);
    void RemoveLink(Link* link);

    const SimDeviceIdentity m_identity;
    const std::vector<std::vector<BYTE>> m_collections;
    // Guards the members below; held while input is handed to the handles.
    mutable std::mutex m_mutex;
    std::vector<Link*> m_links;
    bool m_plugged = false;
    std::string m_instance;  // given at the first plug and kept, as a port keeps its name
    unsigned m_plugCount = 0;
};

}  // namespace hid::sim
