// The whole program as a user runs it, on a private Xvfb: the time from exec to its window
// mapped, on a first start and on a later one (median of several starts; goal 150 ms on a
// quiet machine), and the CPU the idle program takes over 20 s (goals: 0.1 % of a core with no
// device, 0.3 % with every simulated device and light control off, 2 % with every simulated
// device streaming light).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/app_messages.h"
#include "platform/win/codepage.h"
#include "platform/win/local_broadcast.h"
#include "platform/win/temp_dir.h"
#include "support/xvfb_server.h"

// Xlib last (through the process helper): its macros clash with names in the headers above.
#include "app/program_process.h"

namespace {

using namespace std::chrono_literals;
using app::testing::ProgramProcess;

constexpr auto kStartLimit = 30s;
constexpr auto kSettle = 3s;
constexpr auto kIdleSpan = 20s;

// One server for every run, started on first use and stopped at the end; null when there is
// none.
dui::testing::XvfbServer* Server() {
    static dui::testing::XvfbServer server;
    static const bool started = server.Start("1920x1080x24");
    return started ? &server : nullptr;
}

bool HaveServer(benchmark::State& state) {
    if (!dui::testing::XvfbServer::Installed() || Server() == nullptr) {
        state.SkipWithError("Xvfb is not installed or did not start");
        return false;
    }
    return true;
}

const char* DeviceSet(std::int64_t arg) {
    return arg == 0 ? "" : "all";
}

// CPU seconds the process's threads have run so far: the scheduler's nanosecond count per
// thread, since the 10 ms ticks of /proc/<pid>/stat are too coarse for a tenth of a percent
// over 20 s. Threads that ended meanwhile are not counted (an idle program starts none).
double ProgramCpuSeconds(pid_t pid) {
    std::error_code error;
    double ns = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double running = 0;
        if (in >> running)
            ns += running;
    }
    return ns / 1e9;
}

// Data and configuration folders an earlier start has filled, as a user's are on every start
// but the first; null when none could be made.
const win::testing_support::TempDir* UsedFolders() {
    static win::testing_support::TempDir folders;
    static const bool seeded = [] {
        if (folders.path().empty() || Server() == nullptr)
            return false;
        ProgramProcess first(Server()->Name());
        first.SetEnv("XDG_DATA_HOME", folders.path());
        first.SetEnv("XDG_CONFIG_HOME", folders.path() + "/config");
        return first.Start(VELMO_PROGRAM) && first.WaitMapped(kStartLimit).has_value();
    }();
    return seeded ? &folders : nullptr;
}

// Exec to the first map of the program's window. Arguments: 0 no device, 1 every simulated
// device; 0 a first start (empty folders: the default data is copied in), 1 a later start.
void BM_ProgramExecToWindowMapped(benchmark::State& state) {
    if (!HaveServer(state))
        return;
    const win::testing_support::TempDir* used = state.range(1) == 1 ? UsedFolders() : nullptr;
    if (state.range(1) == 1 && used == nullptr) {
        state.SkipWithError("no folders from an earlier start");
        return;
    }
    for (auto _ : state) {
        ProgramProcess program(Server()->Name());
        program.SetEnv("VELMO_SIM_DEVICES", DeviceSet(state.range(0)));
        if (used != nullptr) {
            program.SetEnv("XDG_DATA_HOME", used->path());
            program.SetEnv("XDG_CONFIG_HOME", used->path() + "/config");
        }
        if (!program.Start(VELMO_PROGRAM)) {
            state.SkipWithError("the program did not start");
            return;
        }
        const auto mapped = program.WaitMapped(kStartLimit);
        if (!mapped) {
            state.SkipWithError("the window never mapped");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(*mapped - program.StartedAt()).count());
        program.Drain();
        state.counters["maps"] = program.Maps();
        state.counters["unmaps"] = program.Unmaps();
    }
    state.counters["goal_ms"] = 150;
}
BENCHMARK(BM_ProgramExecToWindowMapped)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The started program left alone for 20 s after it settled: CPU time over wall time, in percent
// of one core. Argument: 0 no device; 1 every simulated device with light control handed to
// another application (the request other applications send); 2 every simulated device with the
// program's light running and its frames streaming to the devices.
void BM_ProgramIdleCpu(benchmark::State& state) {
    if (!HaveServer(state))
        return;
    for (auto _ : state) {
        ProgramProcess program(Server()->Name());
        program.SetEnv("VELMO_SIM_DEVICES", DeviceSet(state.range(0)));
        if (!program.Start(VELMO_PROGRAM) || !program.WaitMapped(kStartLimit)) {
            state.SkipWithError("the program did not come up");
            return;
        }
        if (state.range(0) == 1) {
            const std::string name = win::Utf16ToUtf8(app::kLightControlRequestMessageName);
            win::SendLocalBroadcast(program.RuntimeFolder() + "/velmo", {name, 1, 0});
        }
        std::this_thread::sleep_for(kSettle);
        const double cpuStart = ProgramCpuSeconds(program.Pid());
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kIdleSpan);
        const double cpu = ProgramCpuSeconds(program.Pid()) - cpuStart;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        constexpr double kGoals[] = {0.1, 0.3, 2.0};
        state.counters["goal_percent"] = kGoals[static_cast<std::size_t>(state.range(0))];
    }
}
BENCHMARK(BM_ProgramIdleCpu)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
