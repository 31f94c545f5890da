// The whole program as a user runs it, on a private Xvfb: the time from exec to its window
// mapped, on a first start and on a later one (median of several starts; goal 150 ms on a
// quiet machine); a later start with every data file at its cap against one with the default
// files (goal: within twice the time); and the CPU the idle program takes over 20 s (goals:
// 0.1 % of a core with no device, 0.3 % with every simulated device and light control off, 2 %
// with every simulated device streaming light).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/app_messages.h"
#include "platform/win/codepage.h"
#include "platform/win/local_broadcast.h"
#include "platform/win/temp_dir.h"
#include "profile/json_file.h"
#include "profile/json_styled_text.h"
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

// A copy of the folders an earlier start filled, with every data file the start reads made as
// large as its kind may be: an array added to each JSON document up to its cap, comment lines
// added to the settings files in INI form. Null when none could be made.
const win::testing_support::TempDir* FoldersAtTheirCaps() {
    static win::testing_support::TempDir folders;
    static const bool made = [] {
        const win::testing_support::TempDir* used = UsedFolders();
        if (used == nullptr || folders.path().empty())
            return false;
        std::error_code error;
        std::filesystem::copy(used->path(), folders.path(),
                              std::filesystem::copy_options::recursive, error);
        if (error)
            return false;
        const std::filesystem::path data = std::filesystem::path(folders.path()) / "DoRirudu_R57";
        // The lists the start reads that a first start leaves out.
        std::ofstream(data / "velmo_macro.config") << "{\"MacroInfo\": []}";
        std::ofstream(data / "velmo_light.config") << "{\"LightInfo\": []}";
        // The document grown by an array of zeros to the most its cap holds, in the text the
        // program writes (a long array one element to a line), so its own saves keep the size.
        const auto pad = [](const std::filesystem::path& file, std::size_t cap) {
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            Json::Value document;
            if (!profile::ParseJsonText(text, document) || !document.isObject())
                return;
            const auto grown = [&](std::size_t count) {
                Json::Value padded = document;
                Json::Value& zeros = padded["Padding"];
                zeros = Json::Value(Json::arrayValue);
                for (std::size_t i = 0; i < count; ++i)
                    zeros.append(0);
                return profile::JsonFileText(padded);
            };
            const std::size_t base = profile::JsonFileText(document).size();
            const std::size_t perThousand = grown(1000).size() - base;
            std::size_t count = (cap - base) * 1000 / perThousand;
            std::string padded = grown(count);
            while (padded.size() > cap && count > 0) {
                count -= std::max<std::size_t>(1, (padded.size() - cap) / 16);
                padded = grown(count);
            }
            std::ofstream(file, std::ios::binary | std::ios::trunc) << padded;
        };
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".json"))
                pad(entry.path(), profile::kMaxProfileFileBytes);
            else if (name.ends_with(".config"))
                pad(entry.path(), profile::kMaxListFileBytes);
        }
        // The settings, in the settings' own form, to their cap.
        {
            const std::filesystem::path settings =
                std::filesystem::path(folders.path()) / "config/DrennockTessaloom/registry.json";
            std::ifstream in(settings, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            const std::size_t close = text.rfind('}');
            if (close != std::string::npos && text.size() + 32 < (64u << 10)) {
                std::string padding = ", \"Padding\": \"";
                padding += std::string((64u << 10) - text.size() - padding.size() - 2, 'x');
                padding += "\"";
                text.insert(close, padding);
                std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
            }
        }
        std::ofstream ini(data / "LoginCloud.ini", std::ios::binary | std::ios::app);
        for (std::size_t size = 0; size + 64 < (256u << 10); size += 64)
            ini << ";" << std::string(61, 'x') << "\r\n";
        return true;
    }();
    return made ? &folders : nullptr;
}

// Exec to the first map of the window with the data files of an earlier start, then with every
// data file at its cap (goal: within twice the time with the default files). Median of seven
// starts each, taken in turns.
void BM_ProgramStartWithDataFilesAtTheirCaps(benchmark::State& state) {
    if (!HaveServer(state))
        return;
    const win::testing_support::TempDir* folders[] = {UsedFolders(), FoldersAtTheirCaps()};
    if (folders[0] == nullptr || folders[1] == nullptr) {
        state.SkipWithError("no folders to start with");
        return;
    }
    constexpr int kStarts = 7;
    for (auto _ : state) {
        std::vector<double> ms[2];
        for (int i = 0; i < kStarts; ++i) {
            for (int at = 0; at < 2; ++at) {
                ProgramProcess program(Server()->Name());
                program.SetEnv("XDG_DATA_HOME", folders[at]->path());
                program.SetEnv("XDG_CONFIG_HOME", folders[at]->path() + "/config");
                if (!program.Start(VELMO_PROGRAM)) {
                    state.SkipWithError("the program did not start");
                    return;
                }
                const auto mapped = program.WaitMapped(kStartLimit);
                if (!mapped) {
                    state.SkipWithError("the window never mapped");
                    return;
                }
                ms[at].push_back(
                    std::chrono::duration<double, std::milli>(*mapped - program.StartedAt())
                        .count());
                program.Drain();
            }
        }
        for (std::vector<double>& times : ms)
            std::sort(times.begin(), times.end());
        const double defaults = ms[0][kStarts / 2];
        const double atCaps = ms[1][kStarts / 2];
        state.SetIterationTime(atCaps / 1000.0);
        state.counters["default_files_ms"] = defaults;
        state.counters["files_at_caps_ms"] = atCaps;
        state.counters["ratio"] = atCaps / defaults;
    }
    state.counters["goal_ratio"] = 2;
}
BENCHMARK(BM_ProgramStartWithDataFilesAtTheirCaps)
    ->Iterations(1)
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
