// Counts the comings and goings of hidraw nodes: the hint that lets a caller skip enumerating
// when none came or went. While udev runs its hidraw events are counted (they come once a node
// is ready for use); without udev, the node folder's own changes to hidraw entries are. When
// neither can be watched the count is unknown.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace hid::hidraw {

class HidrawChangeWatch {
  public:
    // `nodeFolder` is where the hidraw nodes appear; `udevControl` is udev's control socket,
    // present while udevd runs.
    explicit HidrawChangeWatch(std::string nodeFolder = "/dev",
                               std::string udevControl = "/run/udev/control");
    ~HidrawChangeWatch();
    HidrawChangeWatch(const HidrawChangeWatch&) = delete;
    HidrawChangeWatch& operator=(const HidrawChangeWatch&) = delete;

    // Takes in the changes that arrived (never blocks) and answers how many there were in all;
    // nothing when no watch could be set up, or the one there was broke.
    [[nodiscard]] std::optional<std::uint64_t> Count();

  private:
    struct Monitor;
    struct FolderWatch;
    bool StartUdev();
    bool StartFolder();

    const std::string m_nodeFolder;
    const std::string m_udevControl;
    std::mutex m_mutex;
    std::unique_ptr<Monitor> m_monitor;
    std::unique_ptr<FolderWatch> m_folder;
    bool m_tried = false;
    std::uint64_t m_count = 0;
};

}  // namespace hid::hidraw
