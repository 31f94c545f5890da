// A simulated device as the simulated HID backend sees it: interface 1 with four top-level
// collections, the event collection third ("&col03") and the command collection fourth
// ("&col04"), as the catalogue expects; the first two (and the third of a device without events)
// are collections of other usages that no catalogue row takes.
#pragma once

#include <memory>
#include <mutex>

#include "platform/hid/sim/sim_backend.h"
#include "platform/hid/sim/sim_device.h"
#include "sim/command_interface.h"
#include "sim/delayed_delivery.h"
#include "sim/model_traits.h"

namespace sim {

class ModelDevice final : public hid::sim::SimDevice,
                          public std::enable_shared_from_this<ModelDevice> {
  public:
    static constexpr std::size_t kEventCollection = 2;    // "&col03"
    static constexpr std::size_t kCommandCollection = 3;  // "&col04"

    // `endpoint` answers the commands (a DeviceModel, or a ReceiverModel with its mouse).
    static std::shared_ptr<ModelDevice> Create(const ModelTraits& traits,
                                               std::shared_ptr<ProtocolEndpoint> endpoint);

    // Where a Fault::Kind::kUnplug unplugs the device from; without one it only stops answering.
    void SetBackend(std::weak_ptr<hid::sim::SimBackend> backend);

    hid::DWORD OnOutputReport(std::size_t collection, std::span<const hid::BYTE> report) override;

    [[nodiscard]] const ModelTraits& Traits() const { return m_traits; }
    // Fault knobs, request log and event injection.
    [[nodiscard]] CommandInterface& Commands() { return m_commands; }
    // Injects an event (nothing for a model without event collection).
    void InjectEvent(Word code) { m_commands.InjectEvent(code); }

  private:
    ModelDevice(const ModelTraits& traits, std::shared_ptr<ProtocolEndpoint> endpoint);
    void Wire();

    const ModelTraits& m_traits;
    CommandInterface m_commands;
    DelayedDelivery m_delayed;
    std::mutex m_mutex;
    std::weak_ptr<hid::sim::SimBackend> m_backend;
};

}  // namespace sim
