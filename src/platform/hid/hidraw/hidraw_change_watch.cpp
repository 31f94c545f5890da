// The hidraw udev monitor, served without a thread: the caller drains it.
#include "platform/hid/hidraw/hidraw_change_watch.h"

#include <systemd/sd-device.h>
#include <systemd/sd-event.h>
#include <unistd.h>

namespace hid::hidraw {

namespace {

// udev's control socket: present while udevd runs. Without udevd no monitor event ever comes,
// and silence would wrongly mean "nothing changed".
constexpr const char* kUdevControl = "/run/udev/control";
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

HidrawChangeWatch::HidrawChangeWatch() = default;
HidrawChangeWatch::~HidrawChangeWatch() = default;

std::optional<std::uint64_t> HidrawChangeWatch::Count() {
    std::lock_guard lock(m_mutex);
    if (!m_tried) {
        m_tried = true;
        if (access(kUdevControl, F_OK) != 0)
            return std::nullopt;
        auto monitor = std::make_unique<Monitor>();
        const auto onEvent = [](sd_device_monitor*, sd_device*, void* data) {
            ++*static_cast<std::uint64_t*>(data);
            return 0;
        };
        if (sd_event_new(&monitor->event) < 0 || sd_device_monitor_new(&monitor->monitor) < 0 ||
            sd_device_monitor_filter_add_match_subsystem_devtype(monitor->monitor, "hidraw",
                                                                 nullptr) < 0 ||
            sd_device_monitor_attach_event(monitor->monitor, monitor->event) < 0 ||
            sd_device_monitor_start(monitor->monitor, onEvent, &m_count) < 0)
            return std::nullopt;
        m_monitor = std::move(monitor);
    }
    if (!m_monitor)
        return std::nullopt;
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

}  // namespace hid::hidraw
