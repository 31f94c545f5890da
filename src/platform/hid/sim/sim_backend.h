// The backend of simulated devices: a registry of plugged SimDevices behind the same
// enumeration, open, read, write and presence probe as real devices.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_device.h"

namespace hid::sim {

class SimBackend final : public Backend {
  public:
    // Plugs the device in (again): its interfaces appear in enumeration, with the same paths
    // each time the same device comes back.
    void Plug(std::shared_ptr<SimDevice> device);
    // Unplugs it: its open handles fail from now on and its paths disappear.
    void Unplug(const std::shared_ptr<SimDevice>& device);
    // The paths of a plugged device's collections, in collection order.
    [[nodiscard]] std::vector<std::u16string> PathsOf(const SimDevice& device) const;

    std::vector<std::u16string> EnumeratePaths() override;
    bool Claims(const DevicePathParts& parts) const override;
    DescribeResult Describe(const DevicePathParts& parts) override;
    ConnectResult Connect(const DevicePathParts& parts, bool write, InputSink* sink) override;
    // Moves with every plug and unplug.
    std::optional<std::uint64_t> ChangeCount() override;

  private:
    struct Found {
        std::shared_ptr<SimDevice> device;
        std::size_t collection = 0;
    };
    [[nodiscard]] std::optional<Found> Find(const DevicePathParts& parts) const;

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SimDevice>> m_devices;
    std::atomic<std::uint64_t> m_changes{0};
};

}  // namespace hid::sim
