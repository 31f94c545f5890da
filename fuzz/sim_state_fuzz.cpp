// libFuzzer target: a simulated device's state file, raw or as edits of a valid one, through the
// model's own load, then any requests, and a save. Nothing may crash; the memories keep their
// model's sizes and are taken from the file whole or not at all; a model loading the saved file
// has the same memories as the one that saved it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "sim/device_model.h"
#include "sim/model_traits.h"

namespace {

using sim::Byte;

constexpr std::size_t kKeyMemorySize = 0x10000;
constexpr std::string_view kMagic = "VELMOSIM1";

void Check(bool condition) {
    if (!condition)
        std::abort();
}

const std::string& StatePath() {
    static const std::string path = (fuzz_support::ScratchFolder() / "state.sim").string();
    return path;
}

struct Memories {
    std::vector<Byte> settings;
    std::vector<Byte> keys;
    std::vector<Byte> macros;
    friend bool operator==(const Memories&, const Memories&) = default;
};

Memories Of(const sim::DeviceModel& model) {
    return {model.SettingsMemory(), model.KeyMemory(0, kKeyMemorySize), model.MacroMemory()};
}

void AppendMemory(std::string& out, const std::vector<Byte>& memory) {
    const auto size = static_cast<std::uint32_t>(memory.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((size >> (8 * i)) & 0xFF);
    out.append(memory.begin(), memory.end());
}

// A state file the model would write, of memories that differ from its factory contents.
std::string ValidState(const Memories& factory) {
    std::string out(kMagic);
    Memories changed = factory;
    for (std::vector<Byte>* memory : {&changed.settings, &changed.keys, &changed.macros}) {
        for (std::size_t i = 0; i < memory->size(); i += 97)
            (*memory)[i] = static_cast<Byte>((*memory)[i] ^ 0x5A);
    }
    AppendMemory(out, changed.settings);
    AppendMemory(out, changed.keys);
    AppendMemory(out, changed.macros);
    return out;
}

sim::CommandReport Request(Byte command, Byte length, unsigned offset, Byte value) {
    sim::CommandReport request{};
    request[0] = sim::kCommandReportId;
    request[3] = command;
    request[4] = length;
    request[5] = static_cast<Byte>(offset & 0xFF);
    request[6] = static_cast<Byte>(offset >> 8);
    request[sim::kPayloadOffset] = value;
    sim::SealReply(request);
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::vector<sim::ModelTraits>& models = sim::AllModelTraits();
    const sim::ModelTraits& traits = models[data[0] % models.size()];
    const bool edits = (data[1] & 1) != 0;
    data += 2;
    size -= 2;

    Memories factory;
    {
        const sim::DeviceModel fresh(traits);
        factory = Of(fresh);
    }
    std::string file;
    std::size_t used = size;
    if (edits) {
        // Pairs of a 24-bit position and a byte change a valid file; a last odd byte cuts it.
        file = ValidState(factory);
        used = 0;
        for (; used + 4 <= size && used < 64; used += 4) {
            const std::size_t at =
                (data[used] | data[used + 1] << 8 | data[used + 2] << 16) % file.size();
            file[at] = static_cast<char>(data[used + 3]);
        }
        if (used < size && (data[used] & 0x80) != 0)
            file.resize(file.size() * data[used] / 256);
    } else {
        file.assign(reinterpret_cast<const char*>(data), size);
    }
    {
        std::ofstream out(StatePath(), std::ios::binary | std::ios::trunc);
        out << file;
    }

    Memories loaded;
    {
        sim::DeviceModel model(traits);
        Check(model.KeepStateIn(StatePath(), false));
        loaded = Of(model);
        Check(loaded.settings.size() == factory.settings.size() &&
              loaded.keys.size() == factory.keys.size() &&
              loaded.macros.size() == factory.macros.size());
        // Whole or not at all: a file that was not taken leaves every memory as the factory's.
        const bool taken = loaded.settings != factory.settings || loaded.keys != factory.keys ||
                           loaded.macros != factory.macros;
        Check(taken || loaded == factory);
        Check(!taken ||
              (file.size() > kMagic.size() && file.compare(0, kMagic.size(), kMagic) == 0));
        // The rest of the input as requests the model serves.
        for (std::size_t at = used; at + 8 <= size; at += 8) {
            const sim::CommandReport request =
                Request(data[at], data[at + 1], data[at + 2] | data[at + 3] << 8, data[at + 4]);
            const sim::ServeResult result = model.Serve(request);
            Check(result.reply[3] == request[3]);
        }
        loaded = Of(model);
        // A write of the byte it holds makes the model save; the closing command writes the file.
        (void)model.Serve(Request(0x06, 1, 0, loaded.settings.at(0)));
        (void)model.Serve(Request(0x02, 0, 0, 0));
    }
    sim::DeviceModel again(traits);
    Check(again.KeepStateIn(StatePath(), false));
    Check(Of(again) == loaded);
    return 0;
}
