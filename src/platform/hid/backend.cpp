// The installed backend list and the backend choice.
#include "platform/hid/backend.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/hid/hidraw/hidraw_backend.h"

namespace hid {

namespace {

struct Installed {
    std::mutex mutex;
    std::optional<BackendList> backends;
};

Installed& State() {
    static Installed* state = new Installed;
    return *state;
}

}  // namespace

BackendList InstallBackends(BackendList backends) {
    Installed& s = State();
    std::lock_guard lock(s.mutex);
    BackendList previous = s.backends.value_or(BackendList{});
    s.backends = std::move(backends);
    return previous;
}

BackendList InstalledBackends() {
    Installed& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.backends)
        s.backends = BackendList{std::make_shared<hidraw::HidrawBackend>()};
    return *s.backends;
}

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
