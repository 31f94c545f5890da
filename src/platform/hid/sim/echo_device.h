// A minimal simulated device for tests and for the simulated mode until the device models come:
// its command collection answers every output report with the same bytes as an input report,
// its event collection sends consumer-page codes on request.
#pragma once

#include <atomic>
#include <optional>

#include "platform/hid/sim/sim_device.h"

namespace hid::sim {

class EchoDevice final : public SimDevice {
  public:
    static constexpr std::size_t kCommandCollection = 0;  // "&col01"
    static constexpr std::size_t kEventCollection = 1;    // "&col02"

    explicit EchoDevice(USHORT vendorId = 0x3938, USHORT productId = 0x1168,
                        USHORT versionNumber = 0x0102, std::optional<int> interfaceNumber = 1);

    DWORD OnOutputReport(std::size_t collection, std::span<const BYTE> report) override;

    // Sends one event report carrying `code` as its usage.
    void SendEventCode(USAGE code);

    // Output reports received so far.
    [[nodiscard]] std::size_t writes() const { return m_writes.load(); }
    // While set, writes fail with ERROR_GEN_FAILURE and nothing is echoed.
    void SetRefuseWrites(bool refuse) { m_refuse = refuse; }

  private:
    std::atomic<std::size_t> m_writes{0};
    std::atomic<bool> m_refuse{false};
};

}  // namespace hid::sim
