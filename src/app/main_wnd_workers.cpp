// The main window's worker threads: the thread table, their start and stop, the one shutdown, and
// the restore-and-front step that shows the window after the first device scan.
#include "app/main_wnd.h"

#include "app/services/worker_routines.h"
#include "app/update/update_check.h"
#include "device/device_capture_thread.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/win/constants.h"
#include "platform/win/file_notices.h"
#include "platform/win/handle.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"

namespace app {

win::HANDLE g_hRecheckEvent = nullptr;

namespace {

constexpr win::WORD kCommandUsage = 0x92;
constexpr win::WORD kCommandUsagePage = 0xFF1C;
constexpr int kMouseChannel = 2;
constexpr int kReceiverChannel = 4;
constexpr int kMousePadChannel = 6;
constexpr int kKeyboardChannel = 0;
constexpr int kHubChannel = 7;
constexpr int kHeadsetChannel = 8;

// Identities of the built-in command channels, in the order they are given.
struct IdentityRow {
    int channel;
    win::WORD vendorId;
    win::WORD productId;
};
constexpr IdentityRow kChannelIdentities[] = {
    {kMouseChannel, 0x3938, 0x1167},    {kReceiverChannel, 0x450C, 0x6666},
    {kMousePadChannel, 0x3938, 0x1144}, {kKeyboardChannel, 0x3938, 0x1168},
    {kHubChannel, 0x3938, 0x1142},      {kHeadsetChannel, 0x0C76, 0x1630},
};

}  // namespace

WorkerTable DefaultWorkerTable() {
    WorkerTable table;
    table[kCaptureSlot] = [](WorkerThreadParam& p) {
        return device::DeviceCaptureThread(*p.m_pMainWnd, p.m_hStopEvent);
    };
    table[kUpdateCheckSlot] = &UpdateCheckThread;
    table[kMouseSyncSlot] = [](WorkerThreadParam& p) {
        return device::MouseSyncThread(*p.m_pMainWnd, p.m_hStopEvent);
    };
    table[kReceiverSyncSlot] = [](WorkerThreadParam& p) {
        return device::ReceiverSyncThread(*p.m_pMainWnd, p.m_hStopEvent);
    };
    table[kKeyboardSyncSlot] = [](WorkerThreadParam& p) {
        return device::KeyboardSyncThread(*p.m_pMainWnd, p.m_hStopEvent);
    };
    table[kKeyboardLightSlot] = &KeyboardLightThread;
    table[kMouseLightSlot] = &MouseLightThread;
    table[kMousePadLightSlot] = &MousePadLightThread;
    table[kSynchroLightSlot] = &SynchroLightThread;
    table[kHubLightSlot] = &HubLightThread;
    table[kHeadsetLightSlot] = &HeadsetLightThread;
    table[kProcessWatchSlot] = &ProcessWatchThread;
    return table;
}

void CMainWnd::StartWorkers() {
    if (m_bWorkersStarted || m_bShutDown)
        return;
    for (const IdentityRow& row : kChannelIdentities) {
        device::CHidReportChannel* channel = GetChannel(row.channel);
        channel->SetDeviceIds(row.vendorId, row.productId, kCommandUsage, kCommandUsagePage);
        if (row.channel == kReceiverChannel)
            channel->SetLinkMode(device::CHidReportChannel::kWirelessLinkMode);
    }

    // One recheck event for the process, however often a main window starts its workers.
    if (g_hRecheckEvent == nullptr)
        g_hRecheckEvent = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    win::ResetEvent(g_hRecheckEvent);

    for (int slot = 0; slot < kWorkerSlotCount; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        m_hStopEvents[i] = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
        m_pThreadParams[i] = std::make_unique<WorkerThreadParam>();
        m_pThreadParams[i]->m_pMainWnd = this;
        m_pThreadParams[i]->m_hStopEvent = m_hStopEvents[i];
    }
    m_bWorkersStarted = true;
    for (int slot = 0; slot < kWorkerSlotCount; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        if (!m_workerTable[i])
            continue;
        // Reset here, never inside the thread: a stop signalled before it runs must hold.
        win::ResetEvent(m_hStopEvents[i]);
        WorkerRoutine routine = m_workerTable[i];
        WorkerThreadParam* param = m_pThreadParams[i].get();
        m_hThreads[i] = win::CreateThread([routine, param]() { return routine(*param); });
    }
    StartLightSenders();
}

void CMainWnd::StopWorkers() {
    m_CalibrationWorker.Stop();
    if (!m_bWorkersStarted)
        return;
    if (m_hWnd != nullptr && win::IsWindow(m_hWnd))
        win::ShowWindow(m_hWnd, win::SW_HIDE);
    if (m_HeadsetChannel.IsConnected())
        m_HeadsetLibrary.PWM_SetConfig(0);

    for (win::HANDLE stop : m_hStopEvents) {
        if (stop != nullptr)
            win::SetEvent(stop);
    }
    StopLightSenders();
    for (int slot = 0; slot < kWorkerSlotCount; ++slot) {
        if (m_hThreads[static_cast<std::size_t>(slot)] != nullptr)
            WaitForWorker(slot);
    }
    for (std::size_t i = 0; i < m_hThreads.size(); ++i) {
        if (m_hStopEvents[i] != nullptr)
            win::CloseHandle(m_hStopEvents[i]);
        if (m_hThreads[i] != nullptr)
            win::CloseHandle(m_hThreads[i]);
        m_hStopEvents[i] = nullptr;
        m_hThreads[i] = nullptr;
        m_pThreadParams[i].reset();
    }
    m_bWorkersStarted = false;
}

void CMainWnd::WaitForWorker(int slot) {
    win::HANDLE thread = m_hThreads[static_cast<std::size_t>(slot)];
    // Every routine watches its stop event in all its waits, so it ends by itself. A thread still
    // running after the bound is reported and waited for again: ending it by force would leave
    // it running on over this object (a thread cannot be killed here) with its locks held.
    while (true) {
        const win::DWORD result = win::WaitServingSentMessages(1, &thread, kWorkerStopWaitMs);
        if (result == win::WAIT_OBJECT_0) {
            win::Trace("%s", kWorkerEndedTrace);
            return;
        }
        if (result == win::WAIT_TIMEOUT) {
            win::Trace("%s", kWorkerTimeoutTrace);
            continue;
        }
        win::Trace("%s", kWorkerWaitFailedTrace);
        win::Trace("%d", slot);
        return;
    }
}

void CMainWnd::Shutdown() {
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    win::SetFileNoticeListener({});
    StopWorkers();
    EndDeviceExchanges();
    m_TrayIcon.DeleteTrayIcon();
}

void CMainWnd::EndDeviceExchanges() {
    // A worker may be in an exchange with a device that does not answer, seconds long through a
    // receiver: closing its channel first ends that exchange, so no worker is waited out or left
    // running over the channels.
    for (int i = 0; device::CHidReportChannel* channel = GetChannel(i); ++i)
        channel->CloseRecords();
    for (pages::CPageDeviceWorker* worker :
         {&m_SmartEyesWorker, &m_KeyboardWorker, &m_MouseWorker, &m_MousePadWorker,
          &m_SystemInputWorker, &m_HeadsetWorker})
        worker->Stop();
}

win::HANDLE CMainWnd::GetWorkerThread(int slot) const {
    if (slot < 0 || slot >= kWorkerSlotCount)
        return nullptr;
    return m_hThreads[static_cast<std::size_t>(slot)];
}

win::HANDLE CMainWnd::GetWorkerStopEvent(int slot) const {
    if (slot < 0 || slot >= kWorkerSlotCount)
        return nullptr;
    return m_hStopEvents[static_cast<std::size_t>(slot)];
}

void CMainWnd::BringToFront(int flag) {
    (void)flag;
    const bool anyEntry = FindVisibleDeviceOptions();
    if (dui::CControlUI* noDevice = m_pm.FindControl(u"No_device_Link"))
        noDevice->SetVisible(!anyEntry);
    for (pages::CSorvanelMouseDevice* page : m_Binding.MousePages())
        page->SetWindowHidden(0);
    win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    // Above other applications for a moment, without staying on top; the timer takes it out of
    // the topmost band again so the interface thread never sleeps.
    win::SetWindowPos(m_hWnd, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    win::SetTimer(m_hWnd, kFrontTimerId, kFrontTopmostMs, nullptr);
}

}  // namespace app
