// The simulated device registry and its connections.
#include "platform/hid/sim/sim_backend.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/win/constants.h"

namespace hid::sim {

// One handle's link to a simulated device.
class SimConnection final : public Connection {
  public:
    // Registers the address of m_link with the device, so this object must stay where it is until
    // the destructor removes the link. If the device is already unplugged, AddLink calls the
    // sink's OnDeviceGone before this constructor returns.
    SimConnection(std::shared_ptr<SimDevice> device, std::size_t collection, InputSink* sink)
        : m_device(std::move(device)) {
        m_link.collection = collection;
        m_link.sink = sink;
        m_device->AddLink(&m_link);
    }
    // RemoveLink takes the lock that deliveries run under, so it waits for one in progress and the
    // sink is not called through this link afterwards.
    ~SimConnection() override { m_device->RemoveLink(&m_link); }

    DWORD Write(std::span<const BYTE> report, std::uint64_t) override {
        // plugged() releases the device's lock before OnOutputReport runs, which leaves the device
        // free to answer with QueueInputReport, a taker of that same lock.
        if (!m_device->plugged())
            return win::ERROR_DEVICE_NOT_CONNECTED;
        return m_device->OnOutputReport(m_link.collection, report);
    }

  private:
    std::shared_ptr<SimDevice> m_device;
    SimDevice::Link m_link;
};

namespace {

// Instances are unique across every simulated backend of the process.
std::string NewInstance() {
    static std::atomic<unsigned> next{1};
    return "sim_" + std::to_string(next++);
}

DevicePathParts PartsFor(const SimDevice& device, const std::string& instance, std::size_t index) {
    DevicePathParts parts;
    parts.vendorId = device.identity().vendorId;
    parts.productId = device.identity().productId;
    parts.interfaceNumber = device.identity().interfaceNumber;
    // Collections count from 1 in a path, so index 0 becomes 1; a device with a single collection
    // gets no collection part at all.
    if (device.collectionCount() > 1)
        parts.collection = static_cast<int>(index + 1);
    parts.instance = instance;
    return parts;
}

}  // namespace

void SimBackend::Plug(std::shared_ptr<SimDevice> device) {
    if (!device)
        return;
    // Attached before it is listed, so a newly added device is already plugged and named when a
    // lookup finds it. On a later plug the fresh instance is ignored, because Attach keeps the
    // first one.
    device->Attach(NewInstance());
    std::lock_guard lock(m_mutex);
    // Plugging a device that is already listed adds no second entry, but it still raises the plug
    // count and the change count.
    if (std::find(m_devices.begin(), m_devices.end(), device) == m_devices.end())
        m_devices.push_back(std::move(device));
    ++m_changes;
}

void SimBackend::Unplug(const std::shared_ptr<SimDevice>& device) {
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_devices, device);
    }
    // Outside the registry lock: the handles hear of it under the device's own lock.
    if (device)
        device->Detach();
    // Raised last, so a caller that sees the new number and enumerates again finds the device
    // already gone.
    ++m_changes;
}

std::optional<std::uint64_t> SimBackend::ChangeCount() {
    return m_changes.load();
}

std::vector<std::u16string> SimBackend::PathsOf(const SimDevice& device) const {
    std::string instance;
    {
        // The lock covers only the plug state and the name; the paths are then built from the
        // copy.
        std::lock_guard lock(device.m_mutex);
        if (!device.m_plugged)
            return {};
        instance = device.m_instance;
    }
    std::vector<std::u16string> paths;
    for (std::size_t i = 0; i < device.collectionCount(); ++i)
        paths.push_back(MakeDevicePath(PartsFor(device, instance, i)));
    return paths;
}

std::vector<std::u16string> SimBackend::EnumeratePaths() {
    std::vector<std::shared_ptr<SimDevice>> devices;
    {
        std::lock_guard lock(m_mutex);
        // Copying the shared pointers keeps the devices alive and lets PathsOf take each device's
        // lock without holding the registry's.
        devices = m_devices;
    }
    std::vector<std::u16string> paths;
    for (const auto& device : devices) {
        for (auto& path : PathsOf(*device))
            paths.push_back(std::move(path));
    }
    return paths;
}

std::optional<SimBackend::Found> SimBackend::Find(const DevicePathParts& parts) const {
    std::lock_guard lock(m_mutex);
    for (const auto& device : m_devices) {
        std::string instance;
        {
            // Lock order is registry first, then device. Code that holds a device's lock, such as
            // a sink being called, must not enter the registry, or two threads could block each
            // other.
            std::lock_guard deviceLock(device->m_mutex);
            if (!device->m_plugged)
                continue;
            instance = device->m_instance;
        }
        if (instance != parts.instance)
            continue;
        // No collection part means index 0, and collection 2 means index 1. Collection 0 would
        // give -1, which the cast turns into a huge value that the range check below rejects.
        const std::size_t index =
            parts.collection ? static_cast<std::size_t>(*parts.collection - 1) : 0;
        // The parts are rebuilt and compared whole, so a matching instance with, say, another
        // vendor ID is refused, as is a path without a collection part on a device that has
        // several.
        if (index >= device->collectionCount() || !(PartsFor(*device, instance, index) == parts))
            return std::nullopt;
        return Found{device, index};
    }
    return std::nullopt;
}

bool SimBackend::Claims(const DevicePathParts& parts) const {
    return Find(parts).has_value();
}

DescribeResult SimBackend::Describe(const DevicePathParts& parts) {
    DescribeResult result;
    auto found = Find(parts);
    if (!found) {
        result.error = win::ERROR_FILE_NOT_FOUND;
        return result;
    }
    const SimDeviceIdentity& id = found->device->identity();
    result.description.vendorId = id.vendorId;
    result.description.productId = id.productId;
    result.description.versionNumber = id.versionNumber;
    result.description.descriptor = found->device->descriptor(found->collection);
    // The descriptor passed on is that of the one collection found, so the index within it is 0
    // whichever collection was asked for.
    result.description.collectionIndex = 0;
    {
        std::lock_guard lock(found->device->m_mutex);
        // The plug count makes the identity differ after each plug although the path stays the
        // same: "sim_1#1" becomes "sim_1#2".
        result.description.nodeIdentity =
            found->device->m_instance + "#" + std::to_string(found->device->m_plugCount);
    }
    return result;
}

ConnectResult SimBackend::Connect(const DevicePathParts& parts, bool, InputSink* sink) {
    ConnectResult result;
    auto found = Find(parts);
    if (!found) {
        result.error = win::ERROR_FILE_NOT_FOUND;
        return result;
    }
    // The device may be unplugged between Find and here. The connection is still returned, and its
    // sink is told at once that the device is gone.
    result.connection = std::make_unique<SimConnection>(found->device, found->collection, sink);
    return result;
}

}  // namespace hid::sim
