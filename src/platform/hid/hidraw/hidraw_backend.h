// The backend for real devices: Linux hidraw nodes, found through sysfs, one path per top-level
// collection of each node's report descriptor.
#pragma once

#include <functional>
#include <string>

#include "platform/hid/backend.h"
#include "platform/hid/hidraw/hidraw_change_watch.h"

namespace hid::hidraw {

// Opens a device node; returns a file descriptor or -1 with errno set. Tests hand out one end of
// a socketpair instead of a device node.
using NodeOpener = std::function<int(const std::string& nodePath, int flags)>;

class HidrawBackend final : public Backend {
  public:
    explicit HidrawBackend(std::string sysRoot = "/sys", std::string devRoot = "/dev",
                           NodeOpener opener = {});

    std::vector<std::u16string> EnumeratePaths() override;
    // Instances "hidrawN".
    bool Claims(const DevicePathParts& parts) const override;
    // Reads sysfs only; the node is not opened.
    DescribeResult Describe(const DevicePathParts& parts) override;
    // Opens /dev/hidrawN (O_RDWR with write access, else O_RDONLY; non-blocking).
    ConnectResult Connect(const DevicePathParts& parts, bool write, InputSink* sink) override;
    // udev's hidraw events, on the machine's own /sys only.
    std::optional<std::uint64_t> ChangeCount() override;

  private:
    // The node's device number and inode, and the sysfs device it stands for.
    [[nodiscard]] std::string NodeIdentity(const std::string& name) const;

    const std::string m_sysRoot;
    const std::string m_devRoot;
    // Only the real folders with the real opener may skip enumerating on a quiet change count.
    const bool m_bRealNodes;
    const NodeOpener m_opener;
    HidrawChangeWatch m_changes;
};

}  // namespace hid::hidraw
