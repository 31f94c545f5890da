// Simulated device base: input delivery and plug state.
#include "platform/hid/sim/sim_device.h"

#include <algorithm>

#include "platform/win/constants.h"
#include "platform/win/no_case.h"

namespace hid::sim {

// Keeps the plug state and the links of open handles for one simulated device, all under a single
// lock. Attach and Detach switch the state, AddLink and RemoveLink follow the handles, and
// QueueInputReport passes a report to each link of its collection. Links are borrowed pointers, so
// their owner must remove them before they die.
SimDevice::SimDevice(SimDeviceIdentity identity, std::vector<std::vector<BYTE>> collections)
    : m_identity(identity), m_collections(std::move(collections)) {}

DWORD SimDevice::OnOutputReport(std::size_t, std::span<const BYTE>) {
    return win::ERROR_SUCCESS;
}

void SimDevice::QueueInputReport(std::size_t collection, std::span<const BYTE> report) {
    std::lock_guard lock(m_mutex);
    if (!m_plugged)
        return;
    // Sinks are called with the lock held, which keeps each link valid during the call; a sink
    // must not call back into methods that take this lock.
    for (Link* link : m_links) {
        if (link->collection == collection)
            link->sink->OnInputReport(report);
    }
}

std::size_t SimDevice::OpenHandleCount(std::size_t collection) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(
        m_links.begin(), m_links.end(), [&](Link* l) { return l->collection == collection; }));
}

bool SimDevice::plugged() const {
    std::lock_guard lock(m_mutex);
    return m_plugged;
}

void SimDevice::Attach(std::string instance) {
    std::lock_guard lock(m_mutex);
    // Named on the first plug only, so the device returns under the same paths.
    if (m_instance.empty()) {
        m_instance =
            m_identity.instanceName.empty() ? std::move(instance) : m_identity.instanceName;
        // Paths compare without case, and parsed paths carry the instance in lower case.
        for (char& c : m_instance)
            c = win::FoldAscii(c);
    }
    m_plugged = true;
    ++m_plugCount;
}

void SimDevice::Detach() {
    std::lock_guard lock(m_mutex);
    // A repeated call stops here, so each link hears of the removal once.
    if (!m_plugged)
        return;
    m_plugged = false;
    // Handles of an unplugged device stay dead, even when it comes back.
    for (Link* link : m_links)
        link->sink->OnDeviceGone();
    // With the list empty, a later Attach revives no old handle, and their RemoveLink calls find
    // nothing to erase.
    m_links.clear();
}

void SimDevice::AddLink(Link* link) {
    std::lock_guard lock(m_mutex);
    if (m_plugged) {
        m_links.push_back(link);
    } else {
        // A handle opened too late is told at once and not stored, so a later plug does not bring
        // it to life.
        link->sink->OnDeviceGone();
    }
}

void SimDevice::RemoveLink(Link* link) {
    std::lock_guard lock(m_mutex);
    std::erase(m_links, link);
}

}  // namespace hid::sim
