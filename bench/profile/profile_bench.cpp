// Costs of the profile document round trip (ten device nodes) and of building each device record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/codepage.h"
#include "profile/basic_profile_data.h"
#include "profile/json_file.h"
#include "profile/json_styled_text.h"
#include "profile/macro_buffer.h"
#include "profile/mouse_profile_data.h"
#include "profile/record_json.h"
#include "profile/settings_records.h"

namespace profile {
namespace {

// Only the effect varies; the other values are fixed. It fills the device nodes and the shared
// light of the document, and also feeds the keyboard and pad record benchmarks.
Json::Value LightInfo(int effect) {
    Json::Value light(Json::objectValue);
    light["SelectItem"] = effect;
    light["Light"] = 3;
    light["Speed"] = 1;
    light["Direction"] = 1;
    light["MultiColor"] = 0;
    light["Red"] = 0;
    light["Green"] = 153;
    light["Blue"] = 255;
    return light;
}

Json::Value LightList(int zones) {
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < zones; ++i) {
        Json::Value zone(Json::objectValue);
        zone["LEDREGMode"] = 1;
        zone["LEDBrightness"] = 3;
        zone["LEDSpeed"] = 2;
        zone["LEDDirection"] = 1;
        zone["LEDMultiColor"] = 0;
        // The remainder keeps red within a byte for any zone count. With 126 zones it runs from 0
        // to 125, so the zones differ from each other.
        zone["red"] = i % 256;
        zone["green"] = 0;
        zone["blue"] = 255;
        list.append(zone);
    }
    return list;
}

Json::Value KeyList(int keys) {
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < keys; ++i) {
        Json::Value key(Json::objectValue);
        // Both members get the same number, so each key still has its default. Key 5 holds
        // 0x200005 in both.
        key["Assignment"] = 0x200000 + i;
        key["DefaultAssignment"] = 0x200000 + i;
        list.append(key);
    }
    return list;
}

// A profile as the program keeps it: keyboards with 126 keys and zones, mice with five DPI
// stages and calibration profiles, a headset with its equaliser presets.
Json::Value FullProfileDocument() {
    Json::Value document(Json::objectValue);
    document["game_uuid"] = "2021_05_10_14_03_07_042";
    // The name holds UTF-8 bytes outside ASCII, so the benchmarks that read, write or style the
    // document also handle multibyte text.
    document["game_mode"] = "\xE6\xB8\xB8\xE6\x88\x8F Mode";
    document["AppLink"] = 1;
    document["AppName"] = "game.exe";
    document["AppPath"] = "C:\\Games\\game.exe";
    document["GameImagePath"] = "gamemode/no_image.png";
    for (int index = 0; index < 10; ++index) {
        Json::Value node(Json::objectValue);
        node["LightInfo"] = LightInfo(index);
        // Nodes 0 and 8 are keyboards, 1, 6, 7 and 9 mice, and 3 gets the equaliser data below.
        // Nodes 2, 4 and 5 hold only the light members. Benchmarks that load a mouse use index 1,
        // so it has to stay one.
        const bool keyboard = index == 0 || index == 8;
        const bool mouse = index == 1 || index == 6 || index == 7 || index == 9;
        node["LightList"] = LightList(keyboard ? 126 : 16);
        if (keyboard) {
            node["KeyList"] = KeyList(126);
            node["SystemStages"]["Repeat"] = 31;
            node["SystemStages"]["RepeatDelay"] = 1;
            node["SystemStages"]["PollingRate"] = 3;
        }
        if (mouse) {
            node["KeyList"] = KeyList(10);
            for (int stage = 0; stage < 5; ++stage) {
                // Indexing a missing member or element creates it, and the reference points into
                // node, so the lines below write straight into the document being built.
                Json::Value& s = node["DPIStages"]["StageDPIs"][stage];
                s["StageActive"] = 1;
                s["StageXY"] = 0;
                // Doubles with each stage: 400, 800, 1600, 3200, 6400.
                s["StageDPIX"] = 400 << stage;
                s["StageDPIY"] = 400 << stage;
                s["StageColorR"] = 255;
                s["StageColorG"] = 0;
                s["StageColorB"] = 0;
            }
            // This member sits beside StageDPIs and is apart from the StageActive inside each
            // stage.
            node["DPIStages"]["StageActive"] = 1;
            node["ReportStages"]["StageActive"] = 3;
            node["SystemStages"]["MouseSpeed"] = 10;
            node["SystemStages"]["DoubleClickTime"] = 500;
            for (int c = 0; c < 3; ++c) {
                node["CorrectInfo"][c]["CorrectName"] = "Desk " + std::to_string(c);
                node["CorrectInfo"][c]["CorrectMinSq"] = 5;
                node["CorrectInfo"][c]["CorrectPixThresh"] = 7;
                // Stored as a JSON boolean, unlike the integers around it; true only for the
                // middle one of the three.
                node["CorrectInfo"][c]["CorrectSelect"] = c == 1;
            }
        }
        // Six presets of eleven members each make 66 values, and every member of preset p holds p.
        if (index == 3) {
            for (int p = 0; p < 6; ++p) {
                for (const char* band : {"125hz", "250hz", "500hz", "1khz", "2khz", "4khz", "8khz",
                                         "16khz", "3d", "soundmode", "soundfield"}) {
                    node["SystemStages"]["eqinfo"][p][band] = p;
                }
            }
            for (int s = 0; s < 8; ++s) {
                node["SystemStages"]["disvalue"][s]["value"] = s;
                node["SystemStages"]["Anvalue"][s]["value"] = s;
            }
        }
        document["Device"][index] = node;
    }
    document["SynchroLight"]["LightInfo"] = LightInfo(2);
    for (int row = 0; row < 10; ++row) {
        // Even rows get 0 and odd rows 1.
        document["SynchroLight"]["deviceinfo"][row]["SynchroFlags"] = row % 2;
    }
    return document;
}

// A scratch folder of its own for one benchmark, deleted with its contents when the object goes.
// Paths from File are of use only while it lives.
class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmo-profile-bench-XXXXXX").string();
        // mkdtemp fills in the X characters in place, and m_path is set only when it succeeds.
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~BenchFolder() {
        // With an error_code, a failed delete is reported there instead of thrown, which matters
        // in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::u16string File(const char* name) const {
        return win::Utf8ToUtf16((m_path / name).string());
    }

  private:
    std::filesystem::path m_path;
};

void BM_ReadProfileDocument(benchmark::State& state) {
    BenchFolder folder;
    const std::u16string path = folder.File("profile.json");
    CJsonFile file;
    // WriteJson returns 0 on success. Without the file the loop would time failed reads, so the
    // run is skipped.
    if (file.WriteJson(path, FullProfileDocument()) != 0) {
        state.SkipWithError("cannot write the profile");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.ReadJson(path));
    }
    // Turns the time into a throughput. The size comes from the styled text of the same document
    // and is worked out after the loop, so it is not timed.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(JsonFileText(FullProfileDocument()).size()));
}
BENCHMARK(BM_ReadProfileDocument);

// The whole save: styled text, temporary file, flush to disk and rename.
void BM_WriteProfileDocument(benchmark::State& state) {
    BenchFolder folder;
    const std::u16string path = folder.File("profile.json");
    // Built once outside the loop, so only the save is timed. From the second pass on, the save
    // replaces a file that is already there.
    const Json::Value document = FullProfileDocument();
    CJsonFile file;
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.WriteJson(path, document));
    }
}
BENCHMARK(BM_WriteProfileDocument)->Unit(benchmark::kMicrosecond);

// Makes the text without touching the disk. Set against BM_WriteProfileDocument, it shows how much
// of a save goes to the file work.
void BM_StyledProfileText(benchmark::State& state) {
    const Json::Value document = FullProfileDocument();
    for (auto _ : state) {
        benchmark::DoNotOptimize(JsonFileText(document));
    }
}
BENCHMARK(BM_StyledProfileText);

// What a setting change costs a page: load its node, change it, save the whole document.
void BM_SaveDeviceNode(benchmark::State& state) {
    BenchFolder folder;
    const std::u16string path = folder.File("profile.json");
    CJsonFile file;
    (void)file.WriteJson(path, FullProfileDocument());
    CMouseProfiledata mouse;
    mouse.SetDeviceIndex(1);
    // SaveCurrentDevice takes no path, so the path has to be set beforehand, apart from the one
    // given to the load.
    mouse.SetProfilePath(path);
    mouse.LoadDeviceNode(path);
    int stage = 0;
    for (auto _ : state) {
        // Cycles through 0, 1, 2, 3, 4 and back to 0, within the five stages the document holds,
        // so no two saves in a row set the same stage.
        mouse.SetActiveDPIStage(stage++ % 5);
        benchmark::DoNotOptimize(mouse.SaveCurrentDevice());
    }
}
BENCHMARK(BM_SaveDeviceNode)->Unit(benchmark::kMicrosecond);

// A mouse with its node loaded, for the record benchmarks. The folder is local to the constructor,
// so the file is gone once it returns: the getters must work from what was loaded, and no path is
// set for saving.
struct MouseInputs {
    CMouseProfiledata mouse;
    MouseInputs() {
        BenchFolder folder;
        const std::u16string path = folder.File("profile.json");
        (void)CJsonFile().WriteJson(path, FullProfileDocument());
        mouse.SetDeviceIndex(1);
        mouse.LoadDeviceNode(path);
    }
};

void BM_BuildMouseSettingsRecord(benchmark::State& state) {
    MouseInputs inputs;
    // The records are read before the loop, so the time is that of building alone, apart from
    // GetActiveDPIStage, which is called on each pass. BM_MouseRecordFromNode reads them all
    // inside its loop, and the difference shows what the getters cost.
    const LightInfoRecord light = inputs.mouse.GetLightInfo();
    const MouseSystemStages stages = inputs.mouse.GetSystemStages();
    const std::vector<DPIStageRecord> dpi = inputs.mouse.GetDPIStages();
    const std::vector<CorrectInfoRecord> correct = inputs.mouse.GetCorrectInfo();
    MouseRecordExtras extras;
    // A screen size is given here, while BM_MouseRecordFromNode passes default extras.
    extras.wScreenWidth = 1920;
    extras.wScreenHeight = 1080;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildMouseSettingsRecord(
            1, light, stages, dpi, inputs.mouse.GetActiveDPIStage(), correct, extras));
    }
}
BENCHMARK(BM_BuildMouseSettingsRecord);

// From the loaded node to the record, as an upload does it (the getters read the JSON).
void BM_MouseRecordFromNode(benchmark::State& state) {
    MouseInputs inputs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BuildMouseSettingsRecord(1, inputs.mouse.GetLightInfo(), inputs.mouse.GetSystemStages(),
                                     inputs.mouse.GetDPIStages(), inputs.mouse.GetActiveDPIStage(),
                                     inputs.mouse.GetCorrectInfo(), {}));
    }
}
BENCHMARK(BM_MouseRecordFromNode);

void BM_BuildKeyboardSettingsRecord(benchmark::State& state) {
    const LightInfoRecord light = ReadLightInfoRecord(LightInfo(3));
    // Filled by position, so what each number means depends on the order of the members in
    // KeyboardSystemStages.
    const KeyboardSystemStages stages{31, 1, 0, 3, 0, 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildKeyboardSettingsRecord(1, light, stages));
    }
}
BENCHMARK(BM_BuildKeyboardSettingsRecord);

void BM_BuildPadSettingsRecord(benchmark::State& state) {
    // Converted from JSON once, outside the loop, so the parsing is not part of the time.
    const LightInfoRecord light = ReadLightInfoRecord(LightInfo(3));
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildPadSettingsRecord(1, light));
    }
}
BENCHMARK(BM_BuildPadSettingsRecord);

void BM_BuildMacroBuffer(benchmark::State& state) {
    // A device's full macro memory: 32 macros of 60 events in 8 KiB.
    const MacroEventLists macros(32, std::vector<MacroActionRecord>(60, {50, 0x8A, 4}));
    // Each pass packs 32 x 60 = 1920 equal events. The lists stay constant, so the length used for
    // the throughput below holds for every pass.
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildMacroBuffer(macros));
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(MacroBufferLength(macros)));
}
BENCHMARK(BM_BuildMacroBuffer);

}  // namespace
}  // namespace profile
