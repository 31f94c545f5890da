// The light loops' wake events.
#include "lighting/light_wake.h"

#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace lighting {

LightWake::LightWake(int loops) : m_events(static_cast<std::size_t>(loops), nullptr) {
    // The events start unset. One that could not be created stays null, and both the destructor
    // and WakeAll skip it.
    for (win::HANDLE& event : m_events)
        event = win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr);
}

LightWake::~LightWake() {
    for (win::HANDLE event : m_events) {
        if (event != nullptr)
            win::CloseHandle(event);
    }
}

// An event set while its loop is not waiting stays set until the next wait takes it, so a wake
// just before a rest is not lost.
void LightWake::WakeAll() {
    for (win::HANDLE event : m_events) {
        if (event != nullptr)
            win::SetEvent(event);
    }
}

}  // namespace lighting
