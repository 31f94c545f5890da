// The hidraw change count, served without a thread: the caller drains a udev monitor or an
// inotify watch on the node folder.
#include "platform/hid/hidraw/hidraw_change_watch.h"

#include <sys/inotify.h>
#include <systemd/sd-device.h>
#include <systemd/sd-event.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace hid::hidraw {

namespace {

// Events taken in per call at most; a burst beyond it counts as a change anyway.
constexpr int kMaxEventsPerCount = 256;

}  // namespace

struct HidrawChangeWatch::Monitor {
    sd_event* event = nullptr;
    sd_device_monitor* monitor = nullptr;
    ~Monitor() {
        if (monitor != nullptr) {
            sd_device_monitor_stop(monitor);
            sd_device_monitor_unref(monitor);
        }
        if (event != nullptr)
            sd_event_unref(event);
    }
};

struct HidrawChangeWatch::FolderWatch {
    int fd = -1;
    ~FolderWatch() {
        if (fd >= 0)
            close(fd);
    }
};

HidrawChangeWatch::HidrawChangeWatch(std::string nodeFolder, std::string udevControl)
    : m_nodeFolder(std::move(nodeFolder)), m_udevControl(std::move(udevControl)) {}

HidrawChangeWatch::~HidrawChangeWatch() = default;

bool HidrawChangeWatch::StartUdev() {
    auto monitor = std::make_unique<Monitor>();
    const auto onEvent = [](sd_device_monitor*, sd_device*, void* data) {
        ++*static_cast<std::uint64_t*>(data);
        return 0;
    };
    if (sd_event_new(&monitor->event) < 0 || sd_device_monitor_new(&monitor->monitor) < 0 ||
        sd_device_monitor_filter_add_match_subsystem_devtype(monitor->monitor, "hidraw", nullptr) <
            0 ||
        sd_device_monitor_attach_event(monitor->monitor, monitor->event) < 0 ||
        sd_device_monitor_start(monitor->monitor, onEvent, &m_count) < 0)
        return false;
    m_monitor = std::move(monitor);
    return true;
}

// Without udev the kernel makes and removes the nodes itself, and nobody changes them after.
bool HidrawChangeWatch::StartFolder() {
    auto watch = std::make_unique<FolderWatch>();
    watch->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch->fd < 0 || inotify_add_watch(watch->fd, m_nodeFolder.c_str(),
                                           IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM |
                                               IN_MOVED_TO | IN_ONLYDIR) < 0)
        return false;
    m_folder = std::move(watch);
    return true;
}

std::optional<std::uint64_t> HidrawChangeWatch::Count() {
    std::lock_guard lock(m_mutex);
    if (!m_tried) {
        m_tried = true;
        // udev's control socket: with udevd running its events are the ones to follow, since a
        // node is usable only once udev has set its rights.
        const bool udev = access(m_udevControl.c_str(), F_OK) == 0;
        if (udev ? !StartUdev() : !StartFolder())
            return std::nullopt;
    }
    if (m_monitor) {
        for (int i = 0; i < kMaxEventsPerCount; ++i) {
            const int r = sd_event_run(m_monitor->event, 0);
            if (r < 0) {
                m_monitor.reset();  // broken for good: every enumeration is needed from now on
                return std::nullopt;
            }
            if (r == 0)
                break;
            if (i + 1 == kMaxEventsPerCount)
                ++m_count;
        }
        return m_count;
    }
    if (!m_folder)
        return std::nullopt;
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t n = read(m_folder->fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return m_count;
        if (n <= 0) {
            m_folder.reset();
            return std::nullopt;
        }
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const std::string_view name(buffer.data() + at + sizeof event,
                                        ::strnlen(buffer.data() + at + sizeof event, event.len));
            at += static_cast<ssize_t>(sizeof event + event.len);
            // The folder itself went away: nothing tells of changes any more.
            if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) != 0) {
                m_folder.reset();
                return std::nullopt;
            }
            // Events were lost: something may have changed.
            if ((event.mask & IN_Q_OVERFLOW) != 0 || name.starts_with("hidraw"))
                ++m_count;
        }
    }
}

}  // namespace hid::hidraw
