// The device capture passes and the capture thread routine.
#include "device/device_capture_thread.h"

#include <string>
#include <string_view>

#include "device/device_path_parse.h"
#include "device/device_thread_messages.h"
#include "platform/hid/backend.h"
#include "platform/hid/file_io.h"
#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/trace.h"

namespace device {

namespace {

// Whether the path still names the node the slot was bound to. Looked up without opening it
// (other handles may hold the device); a device re-enumerated onto the same path between two
// passes is another node, so it counts as lost and arrives anew with the next pass.
bool IsSameNodePresent(const std::u16string& path, const std::string& boundIdentity) {
    std::string identity;
    return hid::GetInterfaceIdentity(path.c_str(), &identity) && identity == boundIdentity;
}

}  // namespace

CDeviceCapture::CDeviceCapture(IDeviceCaptureHost& host, HANDLE stop)
    : m_host(host), m_hStop(stop), m_pIdentify(std::make_unique<HidChannel>()) {
    HidChannelInit(m_pIdentify.get());
}

CDeviceCapture::~CDeviceCapture() {
    HidChannelDestroy(m_pIdentify.get());
}

void CDeviceCapture::RunPass() {
    // Taken before looking: a change while the pass runs shows in the next pass's stamp.
    const std::optional<std::uint64_t> stamp = hid::InterfaceChangeStamp();
    const int bound = BoundSlotCount();
    const bool quiet = stamp && m_settledStamp == stamp && bound == m_nSettledBound;
    if (!quiet) {
        bool settled = true;
        if (!m_host.GetDeviceSlots().AreAllSlotsBound())
            settled = BindNewInterfaces();
        if (Stopped())
            return;
        // Freed slots may fit interfaces this pass's enumeration saw taken.
        if (CheckLosses())
            settled = false;
        if (settled && stamp) {
            m_settledStamp = stamp;
            m_nSettledBound = BoundSlotCount();
        } else {
            m_settledStamp.reset();
        }
    }
    if (m_bFirstPass) {
        m_bFirstPass = false;
        win::PostMessage(m_host.GetMainWindow(), m_host.GetInstanceMessage(), 0, 0);
    }
    CheckHeadset();
}

int CDeviceCapture::BoundSlotCount() const {
    const CDeviceSlotList& slots = m_host.GetDeviceSlots();
    const int count = static_cast<int>(slots.SlotCount());
    int bound = 0;
    for (int slot = 0; slot < count; ++slot)
        bound += slots.IsSlotBound(slot) ? 1 : 0;
    return bound;
}

bool CDeviceCapture::BindNewInterfaces() {
    HidChannel* record = m_pIdentify.get();
    if (!HidEnumerateInterfaces(record)) {
        // Often a device going away mid-enumeration; the next pass tries again.
        // A failed enumeration leaves no list behind.
        win::Trace("device capture: enumeration failed");
        return false;
    }
    bool settled = true;
    while (const WCHAR* path = HidNextInterfacePath(record)) {
        if (Stopped()) {
            settled = false;
            break;
        }
        settled = Identify(path) && settled;
    }
    HidFreeInterfaceList(record);
    return settled;
}

bool CDeviceCapture::Stopped() const {
    return m_hStop != nullptr && win::WaitForSingleObject(m_hStop, 0) != win::WAIT_TIMEOUT;
}

bool CDeviceCapture::Identify(const WCHAR* path) {
    CDeviceSlotList& slots = m_host.GetDeviceSlots();
    const std::u16string_view text(path);
    DeviceSlotRecord candidate;
    candidate.wVendorId = ParsePathVid(text);
    candidate.wProductId = ParsePathPid(text);
    candidate.wInterface = ParsePathInterface(text);
    candidate.wCollection = ParsePathCollection(text);
    // Only interfaces whose path ids name a free slot are opened.
    if (!slots.MatchKnownInterface(candidate))
        return true;
    candidate.strDevicePath.assign(text);
    HidChannel* record = m_pIdentify.get();
    if (!HidChannelOpen(record, path, TRUE, FALSE, TRUE, FALSE))
        return false;  // in use exclusively, refused or gone: the next pass tries again
    candidate.wVendorId = record->Attributes.VendorID;
    candidate.wProductId = record->Attributes.ProductID;
    candidate.wUsagePage = record->Caps.UsagePage;
    candidate.wUsage = record->Caps.Usage;
    // Closed before the report, so the handler's own open never meets the probe handle.
    HidChannelClose(record);
    if (!hid::GetInterfaceIdentity(path, &candidate.strNodeIdentity))
        return false;  // gone again already: the next pass tries again
    int slot = -1;
    if (!slots.BindInterfaceSlot(candidate, slot))
        return true;  // its usages fit no row: nothing to try again
    win::SendMessage(m_host.GetMainWindow(), UWM_DEVICE_ARRIVED_MSG, static_cast<win::WPARAM>(slot),
                     0);
    return true;
}

void CDeviceCapture::CheckHeadset() {
    CHeadsetAudioLibrary* library = m_host.GetHeadsetLibrary();
    const bool present = library != nullptr && library->SearchHeadset();
    CHidReportChannel& channel = m_host.GetHeadsetChannel();
    if (present && !channel.m_bConnected) {
        channel.m_bConnected = 1;
        win::SendMessage(m_host.GetMainWindow(), UWM_HEADSET_PRESENCE_MSG, 1, 0);
    } else if (!present && channel.m_bConnected) {
        channel.m_bConnected = 0;
        win::SendMessage(m_host.GetMainWindow(), UWM_HEADSET_PRESENCE_MSG, 0, 0);
    }
}

bool CDeviceCapture::CheckLosses() {
    CDeviceSlotList& slots = m_host.GetDeviceSlots();
    const int count = static_cast<int>(slots.SlotCount());
    bool freed = false;
    for (int slot = 0; slot < count; ++slot) {
        const std::u16string path = slots.BoundPath(slot);
        if (path.empty() || IsSameNodePresent(path, slots.BoundIdentity(slot)))
            continue;
        if (slots.UnbindSlot(slot, path)) {
            freed = true;
            win::SendMessage(m_host.GetMainWindow(), UWM_DEVICE_REMOVED_MSG,
                             static_cast<win::WPARAM>(slot), 0);
        }
    }
    return freed;
}

DWORD DeviceCaptureThread(IDeviceCaptureHost& host, HANDLE hStopEvent) {
    CDeviceCapture capture(host, hStopEvent);
    // The stop event is the only thing waited on between passes.
    bool stopped = win::WaitForSingleObject(hStopEvent, 0) != win::WAIT_TIMEOUT;
    while (!stopped) {
        capture.RunPass();
        // Read before the wait takes its own start time, so the rest lasts at least this long.
        host.OnCaptureRest(win::CurrentClock().NowMs() + kCapturePassIntervalMs);
        stopped = win::WaitForSingleObject(hStopEvent, kCapturePassIntervalMs) != win::WAIT_TIMEOUT;
        host.OnCaptureRest(0);
    }
    win::Trace("%s", kCaptureThreadExitTrace);
    return 0;
}

}  // namespace device
