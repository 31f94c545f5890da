// The update check's passes and its thread.
#include "app/update/update_check.h"

#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "app/worker_threads.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/message.h"
#include "platform/win/no_case.h"
#include "platform/win/sync.h"
#include "platform/win/trace.h"

namespace app {

namespace {

// Runs update passes on a worker until one finds something or the stop is signalled.
// RunUpdateCheck gets the model list from its host, lets CheckModelsOnce ask the service and
// reports the result through the host. Over the main window, the list comes through
// CUpdateModelsExchange: Request posts a message and waits, and Answer, called on the interface
// thread, stores the list and wakes it.
bool IsStopped(win::HANDLE stop) {
    return win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0;
}

// The host over the main window: the model list through its exchange, the result posted.
class MainWindowUpdateHost : public IUpdateCheckHost {
  public:
    explicit MainWindowUpdateHost(CMainWnd& mainWnd)
        : m_hMainWnd(mainWnd.GetMainWindow()), m_exchange(mainWnd.GetUpdateModels()) {}
    std::vector<device::DeviceCodeRecord> FetchDeviceCodes(win::HANDLE stop) override {
        return m_exchange.Request(m_hMainWnd, stop);
    }
    // Posted, not sent, so the worker never waits for a window that may itself be waiting for the
    // worker to end.
    void ReportUpdateCheck(bool found) override {
        win::PostMessage(m_hMainWnd, found ? UWM_UPDATE_AVAILABLE_MSG : UWM_UPDATE_BADGE_CLEAR_MSG,
                         0, 0);
    }

  private:
    win::HWND m_hMainWnd;
    CUpdateModelsExchange& m_exchange;
};

}  // namespace

// Auto-reset and unsignalled at first: each successful wait uses up one answer.
CUpdateModelsExchange::CUpdateModelsExchange()
    : m_hAnswered(win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr)) {}

CUpdateModelsExchange::~CUpdateModelsExchange() {
    win::CloseHandle(m_hAnswered);
}

std::vector<device::DeviceCodeRecord> CUpdateModelsExchange::Request(win::HWND window,
                                                                     win::HANDLE stop) {
    // Drops the signal of an answer that came after an earlier request had given up; otherwise the
    // wait would end at once with that old list.
    win::ResetEvent(m_hAnswered);
    if (win::PostMessage(window, UWM_UPDATE_MODELS_MSG, 0, 0) == win::FALSE)
        return {};
    const win::HANDLE waits[2] = {stop, m_hAnswered};
    if (win::WaitForMultipleObjects(2, waits, win::FALSE, win::INFINITE) != win::WAIT_OBJECT_0 + 1)
        return {};
    std::lock_guard<std::mutex> lock(m_lock);
    return std::move(m_codes);
}

void CUpdateModelsExchange::Answer(std::vector<device::DeviceCodeRecord> codes) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_codes = std::move(codes);
    }
    // Signalled after the list is in place and the lock released, so the woken worker finds it
    // complete and does not block on the lock.
    win::SetEvent(m_hAnswered);
}

bool CheckModelsOnce(const std::vector<device::DeviceCodeRecord>& codes,
                     const cloud::CHttpClient& client, win::HANDLE stop) {
    for (const device::DeviceCodeRecord& record : codes) {
        if (IsStopped(stop))
            return false;
        const cloud::UpdateInfo info = client.CheckUpdate(
            client.MakeUpdateKey(record), record.nVersion, record.nDeviceCode != 0, stop);
        if (info.strName.empty())
            continue;
        if (win::EqualsNoCase(info.strName, cloud::kNoLinkServer))
            return false;
        // The status is looked at only once the name has ruled out an unreadable or missing
        // answer. Any value but 7 counts as found, and the remaining models are not asked.
        if (info.nStatus != 7)
            return true;
    }
    return false;
}

win::DWORD RunUpdateCheck(IUpdateCheckHost& host, const cloud::CHttpClient& client,
                          win::HANDLE stop, win::HANDLE recheck) {
    bool checkNeeded = true;
    while (true) {
        if (IsStopped(stop))
            break;
        if (checkNeeded) {
            checkNeeded = false;
            const bool found = CheckModelsOnce(host.FetchDeviceCodes(stop), client, stop);
            // A stopped pass returns false just like one that found nothing, so its result must
            // not be reported.
            if (IsStopped(stop))
                break;
            host.ReportUpdateCheck(found);
            if (found)
                return 0;
        }
        const win::HANDLE waits[2] = {stop, recheck};
        // Without a recheck event only the first handle is waited on, and the thread sleeps until
        // its stop.
        const win::DWORD count = recheck != nullptr ? 2 : 1;
        const win::DWORD woken =
            win::WaitForMultipleObjects(count, waits, win::FALSE, win::INFINITE);
        if (woken == win::WAIT_OBJECT_0 + 1) {
            // Reset before the next pass begins, so a signal that arrives during that pass stays
            // set and brings another.
            win::ResetEvent(recheck);
            win::Trace("%s", kUpdateRecheckTrace);
            checkNeeded = true;
        }
    }
    win::Trace("%s", kUpdateThreadEndTrace);
    return 0;
}

win::DWORD UpdateCheckThread(WorkerThreadParam& param) {
    MainWindowUpdateHost host(*param.m_pMainWnd);
    const cloud::CHttpClient client;
    return RunUpdateCheck(host, client, param.m_hStopEvent, g_hRecheckEvent);
}

}  // namespace app
