// The main window's update check: a worker that asks the update service about every connected
// model (and the application) once at start and again whenever a device was opened or bound,
// and reports whether a newer version exists. It never touches the window: it asks the
// interface thread for the model list and hands its result back through its host.
#pragma once

#include <mutex>
#include <vector>

#include "cloud/http_client.h"
#include "device/device_catalogue.h"
#include "platform/win/types.h"

namespace app {

struct WorkerThreadParam;

// What the check needs of the main window; called on the worker thread.
class IUpdateCheckHost {
  public:
    virtual ~IUpdateCheckHost() = default;
    // The model records with a version, in table order, as the interface thread rebuilt them
    // just now; empty when `stop` was signalled first.
    virtual std::vector<device::DeviceCodeRecord> FetchDeviceCodes(win::HANDLE stop) = 0;
    // The end of a pass: a newer version exists (the thread then ends) or not.
    virtual void ReportUpdateCheck(bool found) = 0;
};

// The hand-over of the model list: the worker posts its request to the window and waits for
// the answer or its stop, so the window never serves it while it stops or goes away.
class CUpdateModelsExchange {
  public:
    CUpdateModelsExchange();
    ~CUpdateModelsExchange();
    CUpdateModelsExchange(const CUpdateModelsExchange&) = delete;
    CUpdateModelsExchange& operator=(const CUpdateModelsExchange&) = delete;

    // Worker: posts UWM_UPDATE_MODELS_MSG to `window` and waits; empty after a stop.
    std::vector<device::DeviceCodeRecord> Request(win::HWND window, win::HANDLE stop);
    // Interface thread: the answer to the request.
    void Answer(std::vector<device::DeviceCodeRecord> codes);

  private:
    std::mutex m_lock;
    std::vector<device::DeviceCodeRecord> m_codes;
    win::HANDLE m_hAnswered = nullptr;
};

// One pass over `codes` in order: the first model offered a newer version ends it found; a
// service that cannot be reached ends it not found; models without a readable answer are
// skipped. A stop ends it early, not found.
bool CheckModelsOnce(const std::vector<device::DeviceCodeRecord>& codes,
                     const cloud::CHttpClient& client, win::HANDLE stop);

// The thread body: a pass at once, then one after every signal of `recheck` (reset here), until
// `stop` or a pass that found something. Every wait is on `stop`.
win::DWORD RunUpdateCheck(IUpdateCheckHost& host, const cloud::CHttpClient& client,
                          win::HANDLE stop, win::HANDLE recheck);

// The worker slot's routine over the main window.
win::DWORD UpdateCheckThread(WorkerThreadParam& param);

// Trace lines of the thread.
inline constexpr const char* kUpdateThreadEndTrace = "获取更新线程退出";
inline constexpr const char* kUpdateRecheckTrace = "需要去获取更新";

}  // namespace app
