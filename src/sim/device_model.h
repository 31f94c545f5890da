// A simulated device's firmware: its memories and how it answers each command of the protocol.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sim/model_traits.h"
#include "sim/protocol_endpoint.h"

namespace sim {

// Memories, sized per model: device information (37 bytes), the factory key table (command 0x07
// answers it, whatever was written since: the pages find each key by its factory code), key
// tables written per profile (64 KiB, any offset the 16-bit field reaches), key codes, macro
// memory, settings memory, status bytes and the light frame. With a state file the settings, key
// and macro memories outlive the process, as a real device keeps its settings. A transfer that runs
// past the end of its memory is refused with status 0xFE; an unknown command gets status 0xFF.
// Thread-safe: the host's writes and a test's inspection may overlap.
class DeviceModel final : public ProtocolEndpoint {
  public:
    explicit DeviceModel(const ModelTraits& traits);
    ~DeviceModel() override;
    DeviceModel(const DeviceModel&) = delete;
    DeviceModel& operator=(const DeviceModel&) = delete;

    ServeResult Serve(const CommandReport& request) override;

    [[nodiscard]] const ModelTraits& Traits() const { return m_traits; }

    // Copies of the memories, for tests and inspection.
    [[nodiscard]] std::vector<Byte> DeviceInfo() const;
    [[nodiscard]] std::vector<Byte> KeyMemory(std::size_t offset, std::size_t length) const;
    [[nodiscard]] std::vector<Byte> MacroMemory() const;
    [[nodiscard]] std::vector<Byte> SettingsMemory() const;
    [[nodiscard]] std::vector<Byte> LightFrame() const;  // bytes written by 0x12 from offset 0
    [[nodiscard]] std::size_t LightChunkCount() const;   // 0x12 requests served
    [[nodiscard]] std::size_t CalibrationCount() const;

    // Keeps the written memories in `path`: loads them from it now (unless `reset`), and writes
    // them back at every closing command (0x02) after a write and when the model goes. A file
    // that is not this model's state whole (another model's, damaged, unreadable) is kept aside
    // (the user is told) and the model starts from its factory contents. False when a file there
    // could not be read.
    bool KeepStateIn(std::string path, bool reset);

    void SetStatusBytes(std::size_t offset, const std::vector<Byte>& bytes);
    void SetSettingsBytes(std::size_t offset, const std::vector<Byte>& bytes);
    // The next calibrations report failure (0x408) instead of a result (0x409).
    void SetCalibrationFails(bool fails);
    // What a successful calibration leaves in bytes 66 and 67 of the active slot's settings
    // record (the slot the settings memory's first byte names).
    void SetCalibrationResult(Byte minSq, Byte pixThresh);

  private:
    // Reads `length` bytes at `offset` of `memory` into the reply; false when past the end.
    static bool ReadInto(const std::vector<Byte>& memory, std::size_t offset, std::size_t length,
                         CommandReport& reply);
    static bool WriteFrom(std::vector<Byte>& memory, std::size_t offset, std::size_t length,
                          const CommandReport& request);
    void FillFactoryContents();
    // Under the lock.
    void SaveState();

    const ModelTraits& m_traits;
    mutable std::mutex m_mutex;
    std::vector<Byte> m_info;
    std::vector<Byte> m_factoryKeys;
    std::vector<Byte> m_keys;
    std::vector<Byte> m_keyCodes;
    std::vector<Byte> m_macros;
    std::vector<Byte> m_settings;
    std::vector<Byte> m_status;
    std::vector<Byte> m_light;
    std::size_t m_lightChunks = 0;
    std::size_t m_calibrations = 0;
    bool m_calibrationFails = false;
    Byte m_calibrationResult[2] = {0x1E, 0x0C};
    std::string m_statePath;
    bool m_stateDirty = false;
};

}  // namespace sim
