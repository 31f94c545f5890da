// The seam between the HID surface and the places devices come from (Linux hidraw, simulated
// devices): a backend enumerates interfaces, describes one from its path and connects a handle to
// it. The surface above owns the rules (report ids, buffering, overlapped I/O, sharing).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/device_path.h"
#include "platform/hid/hid_types.h"

namespace hid {

// Receives what a device sends to one open handle. Backends call it from their own threads.
class InputSink {
  public:
    virtual ~InputSink() = default;
    // One input report, report id first (0 when the device numbers no reports).
    virtual void OnInputReport(std::span<const BYTE> report) = 0;
    // A write for which Connection::Write returned ERROR_IO_PENDING has ended with `error`.
    virtual void OnWriteDone(std::uint64_t ticket, DWORD error) = 0;
    // The device went away; nothing more arrives.
    virtual void OnDeviceGone() = 0;
};

// One open handle's link to its device. Its destructor returns only after the last call into
// the sink has returned.
class Connection {
  public:
    virtual ~Connection() = default;
    // Sends one output report, report id first. Returns ERROR_SUCCESS or an error code when the
    // write ended at once, or ERROR_IO_PENDING when the sink hears of it with `ticket` later.
    virtual DWORD Write(std::span<const BYTE> report, std::uint64_t ticket) = 0;
    // Writes that were cancelled: those not yet sent must never be sent.
    virtual void CancelWrites(std::span<const std::uint64_t> /*tickets*/) {}
};

// What a path names: the device's ids and the descriptor holding the interface's collection.
struct InterfaceDescription {
    USHORT vendorId = 0;
    USHORT productId = 0;
    USHORT versionNumber = 0;
    std::vector<BYTE> descriptor;
    // Which top-level collection of `descriptor` the path names (0-based).
    std::size_t collectionIndex = 0;
    // What makes the interface behind the path this one: a device that leaves and comes back
    // onto the same path (re-enumerated within one look) has another.
    std::string nodeIdentity;
};

struct [[nodiscard]] DescribeResult {
    DWORD error = 0;  // ERROR_SUCCESS, or why the interface is not there
    InterfaceDescription description;
};

struct [[nodiscard]] ConnectResult {
    DWORD error = 0;
    std::unique_ptr<Connection> connection;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Paths of the interfaces present now, one per top-level collection.
    virtual std::vector<std::u16string> EnumeratePaths() = 0;
    // Whether the path names an interface of this backend (answered without opening anything).
    virtual bool Claims(const DevicePathParts& parts) const = 0;
    // Describes a present interface without opening the device; this is also the presence
    // probe. ERROR_FILE_NOT_FOUND when it is gone.
    virtual DescribeResult Describe(const DevicePathParts& parts) = 0;
    // Connects a new handle; `sink` outlives the connection.
    virtual ConnectResult Connect(const DevicePathParts& parts, bool write, InputSink* sink) = 0;
    // A count that moves whenever interfaces may have come or gone; nothing when the backend
    // cannot tell, so every enumeration is needed.
    virtual std::optional<std::uint64_t> ChangeCount() { return std::nullopt; }
};

using BackendList = std::vector<std::shared_ptr<Backend>>;

// The backends the surface uses, in enumeration order; returns the previous list. Until a list
// is installed the surface uses the hidraw backend on the machine's /sys and /dev.
BackendList InstallBackends(BackendList backends);
[[nodiscard]] BackendList InstalledBackends();

// A stamp of the installed backends' interface sets: equal stamps mean no interface came or went
// in between. Nothing when some backend cannot tell.
[[nodiscard]] std::optional<std::uint64_t> InterfaceChangeStamp();

// Installs backends for the life of a scope (tests).
class ScopedBackends {
  public:
    explicit ScopedBackends(BackendList backends);
    ~ScopedBackends();
    ScopedBackends(const ScopedBackends&) = delete;
    ScopedBackends& operator=(const ScopedBackends&) = delete;

  private:
    BackendList m_previous;
};

// Which devices the program sees, from VELMO_HID: unset or "hidraw" the real ones, "sim" only
// the simulated ones, "both" both. Any other text means hidraw.
enum class BackendChoice { kHidraw, kSimulated, kBoth };
[[nodiscard]] BackendChoice BackendChoiceFromText(const char* value);

}  // namespace hid
