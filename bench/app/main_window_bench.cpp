// Start-up and idle cost of the main window on the headless display: the time from the start
// of the program's sequence to the shown window over every simulated device, and the CPU the
// running program takes with no device.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "app/app_messages.h"
#include "app/app_startup.h"
#include "app/main_wnd.h"
#include "app/services/worker_routines.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/ext/headset_audio_stand_in.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "sim/device_set.h"

namespace {

// The window's initialisation seeds the per-user folders: point them at a scratch folder so that
// a benchmark run never writes into the real user's data.
void UseScratchUserFolders() {
    static const std::string scratch = [] {
        std::string pattern = "/tmp/velmo-bench-XXXXXX";
        return mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/tmp");
    }();
    setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
}

void PrepareResources() {
    UseScratchUserFolders();
    dui::CPaintManagerUI::SetInstancePath(
        dui::CDuiString::FromUtf8(std::string(VELMO_SOURCE_DIR) + "/resources/"));
    app::InitResources();
    app::RegisterInstanceMessage();
    app::RegisterFurtherAppMessages();
    ext::RegisterHeadsetAudioStandIn();
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Window set-up inside a process that has its resources loaded and its devices plugged already
// (not a program start; BM_ProgramExecToWindowMapped times that): window created, first layout
// and paint, capture's first pass over every simulated device, and the window shown.
void BM_WindowSetUpInAPreparedProcess(benchmark::State& state) {
    PrepareResources();
    auto backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("all");
    set.PlugInto(backend);
    for (auto _ : state) {
        auto window = std::make_unique<app::CMainWnd>();
        window->Create(nullptr, u" ", app::kMainWindowStyle, 0, 0, 0, app::kMainWindowWidth,
                       app::kMainWindowHeight);
        window->CenterWindow();
        win::ProcessPendingMessages();  // first paint: layout, "windowinit", workers start
        while (!win::IsWindowVisible(window->GetHWND())) {
            win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 5, win::QS_ALLINPUT);
            win::ProcessPendingMessages();
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    dui::CResourceManager::GetInstance()->Release();
}
BENCHMARK(BM_WindowSetUpInAPreparedProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The running program with no device for 10 s: CPU time over wall time, in percent of one core.
// Argument 1 replaces the three listener threads by plain stop waits, to show what their
// millisecond polling of a closed channel costs.
void BM_IdleCpuWithoutDevices(benchmark::State& state) {
    PrepareResources();
    auto backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    for (auto _ : state) {
        auto window = std::make_unique<app::CMainWnd>();
        window->Create(nullptr, u" ", app::kMainWindowStyle, 0, 0, 0, app::kMainWindowWidth,
                       app::kMainWindowHeight);
        if (state.range(0) == 1) {
            app::WorkerTable table = app::DefaultWorkerTable();
            for (int slot : {app::kMouseSyncSlot, app::kReceiverSyncSlot, app::kKeyboardSyncSlot})
                table[static_cast<std::size_t>(slot)] = &app::WaitForWorkerStop;
            window->SetWorkerTable(table);
        }
        win::HWND hwnd = window->GetHWND();
        std::thread closer([hwnd] {
            std::this_thread::sleep_for(std::chrono::seconds(10));
            win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
        });
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        dui::CPaintManagerUI::MessageLoop();
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        closer.join();
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        window.reset();
    }
    dui::CResourceManager::GetInstance()->Release();
}
BENCHMARK(BM_IdleCpuWithoutDevices)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
