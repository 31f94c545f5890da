// A simulated 2.4 GHz receiver: answers the link query itself and passes every other command on
// to its linked mouse, or answers 0xAA in byte 3 while no mouse is linked.
#pragma once

#include <atomic>
#include <memory>

#include "sim/device_model.h"
#include "sim/protocol_endpoint.h"

namespace sim {

class ReceiverModel final : public ProtocolEndpoint {
  public:
    // `mouse` is the mouse the receiver pairs with; it may be shared with the mouse's cable
    // interface (one physical mouse, one memory).
    explicit ReceiverModel(std::shared_ptr<DeviceModel> mouse);

    ServeResult Serve(const CommandReport& request) override;

    void SetLinked(bool linked) { m_linked = linked; }
    [[nodiscard]] bool IsLinked() const { return m_linked; }
    [[nodiscard]] const std::shared_ptr<DeviceModel>& Mouse() const { return m_mouse; }

  private:
    std::shared_ptr<DeviceModel> m_mouse;
    std::atomic<bool> m_linked{true};
};

}  // namespace sim
