// A full upload of the built-in keyboard against the simulated keyboard: five hardware game
// modes whose keys use macros, prepared from their profile files and sent in one session.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pages/builtin_device_reads.h"
#include "pages/builtin_profile_upload.h"
#include "pages/key_code_table.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "profile/key_code.h"
#include "sim/device_set.h"
#include "sim/model_device.h"

namespace {

// Used both for the number of profiles written and for the hardware count in the request, so the
// two cannot drift apart.
constexpr int kGameModes = 5;

// Five profiles, each assigning three macros of 20 events to keys, in a folder of their own.
std::string WriteProfiles(Json::Value& gameModes) {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the six X characters in place, so the path has to sit in a writable
    // string that afterwards holds the real folder name.
    std::string root = (fs::temp_directory_path() / "velmo-upload-bench-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr)
        return {};
    Json::Value library;
    for (int m = 0; m < 6; ++m) {
        library["MacroInfo"][m]["Guid"] = "m" + std::to_string(m);
        Json::Value macro;
        for (int e = 0; e < 20; ++e)
            macro["Events"][e]["Type"] = 1;
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the next one is written.
        std::ofstream(root + "/m" + std::to_string(m) + ".mac") << macro.toStyledString();
    }
    std::ofstream(root + "/velmo_macro.config") << library.toStyledString();
    for (int g = 0; g < kGameModes; ++g) {
        Json::Value document;
        Json::Value& node = document["Device"][0];
        // Every key first gets its own code from the table. The loop below then replaces keys 64,
        // 65 and 66, so it has to come second.
        for (int k = 0; k < pages::kKeyboardKeyIndexCount; ++k)
            node["KeyList"][k]["Assignment"] = static_cast<int>(pages::g_KeyCodeTable[k]);
        // The macro index wraps at six, the number of macros in the library: profile 0 takes
        // macros 0, 1 and 2, while profile 4 takes 4, 5 and 0. Neighbouring profiles therefore
        // share macros, and none refers to one that was not written.
        for (int m = 0; m < 3; ++m)
            node["KeyList"][64 + m]["Assignment"] =
                static_cast<int>(profile::MakeKeyCode(profile::KEYTYPE_MACRO, (g + m) % 6, 1));
        const std::string uuid = "gm" + std::to_string(g);
        // The identifier links the list entry to its file: entry 0 holds gm0 and its profile is
        // gm0.json.
        gameModes["gamemodeinfo"][g]["game_uuid"] = uuid;
        std::ofstream(root + "/" + uuid + ".json") << document.toStyledString();
    }
    return root + "/";
}

void BM_KeyboardUploadAllGameModes(benchmark::State& state) {
    auto backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("keyboard");
    set.PlugInto(backend);
    device::CHidReportChannel channel;
    if (!channel.OpenRecord(
            device::CHidReportChannel::Record::kCable,
            backend->PathsOf(*set.Device("keyboard"))[sim::ModelDevice::kCommandCollection],
            device::CHidReportChannel::kWiredLinkMode)) {
        state.SkipWithError("keyboard not opened");
        return;
    }
    pages::BuiltinDeviceImages images{pages::kBuiltinKeyboardKeys};
    // The key map is read from the device and stored in the images once, before the loop, so an
    // iteration times only preparing and sending.
    const pages::KeyMapRead read = pages::ReadBuiltinKeyMap(channel);
    images.TakeKeyTable(read.info, read.table, pages::g_KeyCodeTable);

    pages::BuiltinUploadRequest request;
    request.all = true;
    request.files.hardwareCount = kGameModes;
    const std::string folder = WriteProfiles(request.files.gameModeList);
    request.files.userFolder = std::u16string(folder.begin(), folder.end());
    const profile::CJsonFile json;
    for (auto _ : state) {
        const pages::PreparedUpload prepared = pages::PrepareKeyboardUpload(json, request, images);
        const pages::UploadResult result = pages::SendProfileUpload(channel, prepared.upload);
        // SkipWithError does not leave the loop by itself, hence the break. The folder is still
        // removed afterwards.
        if (result.status != pages::UploadStatus::kSent) {
            state.SkipWithError("upload failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeyboardUploadAllGameModes)->Unit(benchmark::kMillisecond);

}  // namespace
