// Writing all five shipped game modes into a simulated keyboard, mouse and mouse pad: the key
// tables, the settings records and the macros, as a device worker does it on connection.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "gamemode/game_mode_writer.h"
#include "gamemode/page_game_mode_device.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/codepage.h"
#include "sim/device_set.h"

namespace {

namespace fs = std::filesystem;

// Opens the page's own channel on the model's command collection as a wired link. The set must
// hold the model, since the lookup result is dereferenced, and must already be plugged into the
// backend, which supplies the path.
bool Open(pages::CSorvanelUSBDevice& page, hid::sim::SimBackend& backend, sim::DeviceSet& set,
          std::string_view model) {
    const std::u16string path =
        backend.PathsOf(*set.Device(model))[sim::ModelDevice::kCommandCollection];
    page.SetMultiProfile(1);
    return page.GetChannel()->OpenRecord(device::CHidReportChannel::Record::kCable, path,
                                         device::CHidReportChannel::kWiredLinkMode);
}

void BM_ApplyFiveGameModesToEveryDevice(benchmark::State& state) {
    // The process id in the folder name keeps two runs at the same time out of each other's files.
    const fs::path home =
        fs::temp_directory_path() / ("velmo-gm-bench-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    const fs::path data = fs::path(VELMO_SOURCE_DIR) / "resources" / "DefaultData";
    gamemode::ApplyContext context;
    for (int i = 1; i <= 5; ++i) {
        const fs::path profile = home / ("Default_Game" + std::to_string(i) + ".json");
        // The benchmark library may call this function several times in one process while it
        // settles the iteration count, so copies from an earlier call can still be there and must
        // not make the copy throw.
        fs::copy_file(data / profile.filename(), profile, fs::copy_options::overwrite_existing);
        context.gameModes.push_back({win::Utf8ToUtf16(profile.string()), 0xFF00AEC7});
    }
    context.defaultProfilePath = win::Utf8ToUtf16((data / "DefaultGame.json").string());
    context.macroListPath = win::Utf8ToUtf16((home / "velmo_macro.config").string());

    auto backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("keyboard,mouse330,pad");
    set.PlugInto(backend);
    pages::CSorvanelKeyboardDevice keyboard;
    pages::CSorvanelMouseDevice mouse;
    pages::CSorvanelMousePadDevice pad;
    // The chain stops at the first failure, so the keyboard's configuration is read only once all
    // three channels are open.
    if (!Open(keyboard, *backend, set, "keyboard") || !Open(mouse, *backend, set, "mouse330") ||
        !Open(pad, *backend, set, "pad") || keyboard.ReadDeviceConfig() != 1) {
        state.SkipWithError("simulated devices did not open");
        return;
    }
    keyboard.SetKeyButtonCount(104);
    mouse.SetKeyButtonCount(13);
    const profile::CJsonFile file;
    for (auto _ : state) {
        // One iteration covers all three devices, so the reported time is their sum. The list type
        // is spelled out because the three pointers have different types and a plain braced list
        // would not deduce a common one.
        for (pages::CSorvanelUSBDevice* page :
             std::initializer_list<pages::CSorvanelUSBDevice*>{&keyboard, &mouse, &pad}) {
            // The wrapper is built anew for each page in each pass, so its construction is part of
            // the measured time.
            gamemode::CPageGameModeDevice device(*page);
            benchmark::DoNotOptimize(gamemode::ApplyGameModes(device, context, file));
        }
    }
    fs::remove_all(home);
}
BENCHMARK(BM_ApplyFiveGameModesToEveryDevice)->Unit(benchmark::kMillisecond);

}  // namespace
