// Internal to the win and hid layers: the kernel object behind an event handle, for callers that
// set or reset an event while they already hold the kernel lock (an I/O completion, say).
#pragma once

#include "platform/win/handle.h"

namespace win::detail {

class EventObject final : public KernelObject {
  public:
    EventObject(bool manualReset, bool signalled)
        : m_manualReset(manualReset), m_signalled(signalled) {}

    bool IsWaitable() const override { return true; }
    bool IsSignalledLocked(DWORD) const override { return m_signalled; }
    void AcquireLocked(DWORD) override {
        if (!m_manualReset)
            m_signalled = false;
    }
    // Setting an event that is already set wakes nobody: whoever waits on it was woken when it
    // became set and has not taken it yet.
    void SetLocked(DeferredWakes& wakes) {
        if (m_signalled)
            return;
        m_signalled = true;
        wakes.Add(waiters);
    }
    void ResetLocked() { m_signalled = false; }

  private:
    const bool m_manualReset;
    bool m_signalled;
};

// The event a handle names; null for a null handle or one that names no event.
std::shared_ptr<EventObject> LookupEvent(HANDLE handle);

}  // namespace win::detail
