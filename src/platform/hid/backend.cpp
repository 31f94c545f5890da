// The installed backend list and the backend choice.
#include "platform/hid/backend.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/hid/hidraw/hidraw_backend.h"

namespace hid {

namespace {

// Holds the process-wide list of HID backends and derives from it a stamp that callers compare to
// notice interface changes. The list starts unset, and the first InstalledBackends call fills it
// with the hidraw backend. InstallBackends swaps the list and counts the swap; ScopedBackends does
// this on entry and again on exit. The mutex guards list and counter, and callers get copies, so
// ChangeCount runs without the lock.
struct Installed {
    std::mutex mutex;
    std::optional<BackendList> backends;
    std::uint64_t installs = 0;  // a new list is a change too
};

Installed& State() {
    // Never deleted, so destructors of other static objects can still use it at exit.
    static Installed* state = new Installed;
    return *state;
}

}  // namespace

BackendList InstallBackends(BackendList backends) {
    Installed& s = State();
    std::lock_guard lock(s.mutex);
    BackendList previous = s.backends.value_or(BackendList{});
    s.backends = std::move(backends);
    ++s.installs;
    return previous;
}

std::optional<std::uint64_t> InterfaceChangeStamp() {
    std::uint64_t installs = 0;
    {
        Installed& s = State();
        std::lock_guard lock(s.mutex);
        installs = s.installs;
    }
    std::uint64_t stamp = installs;
    for (const std::shared_ptr<Backend>& backend : InstalledBackends()) {
        const std::optional<std::uint64_t> count = backend->ChangeCount();
        if (!count)
            return std::nullopt;
        // Each count only grows, so a mix of them moves whenever one does.
        stamp = stamp * 0x100000001B3u + *count;
    }
    return stamp;
}

BackendList InstalledBackends() {
    Installed& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.backends)
        s.backends = BackendList{std::make_shared<hidraw::HidrawBackend>()};
    return *s.backends;
}

// Reading through InstalledBackends creates the default first, so the destructor restores a real
// list rather than an empty one.
ScopedBackends::ScopedBackends(BackendList backends) : m_previous(InstalledBackends()) {
    InstallBackends(std::move(backends));
}

ScopedBackends::~ScopedBackends() {
    InstallBackends(std::move(m_previous));
}

BackendChoice BackendChoiceFromText(const char* value) {
    if (value == nullptr)
        return BackendChoice::kHidraw;
    if (std::strcmp(value, "sim") == 0)
        return BackendChoice::kSimulated;
    if (std::strcmp(value, "both") == 0)
        return BackendChoice::kBoth;
    return BackendChoice::kHidraw;
}

}  // namespace hid
