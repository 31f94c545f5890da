// libFuzzer target: one text as each record the device settings window edits (the macro list and a
// ".mac" file, the light-effect list and a ".light" file, a profile's key lists), read through the
// loaders the program uses and the editor's own reading of events and frames. Nothing may throw,
// every result stays within the list it came from, and what the program writes back from a result
// reads as the same result.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/light_frame_values.h"
#include "editor/macro_actions.h"
#include "fuzz_scratch.h"
#include "gamemode/game_mode_writer.h"
#include "lighting/custom_effect.h"
#include "platform/win/codepage.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "profile/light_library.h"
#include "profile/macro_buffer.h"
#include "profile/macro_library.h"
#include "profile/profile_document.h"
#include "profile/record_json.h"

namespace {

using namespace profile;

constexpr char kMacroId[] = "m";
constexpr char kEffectId[] = "e";

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Holds the input under every name it is tried as.
const std::filesystem::path& Folder() {
    return fuzz_support::ScratchFolder();
}

std::u16string FolderText() {
    return win::Utf8ToUtf16((Folder() / "").string());
}

void WriteAs(const std::string& name, const std::string& text) {
    std::ofstream(Folder() / name, std::ios::binary | std::ios::trunc) << text;
}

Json::Value Reparse(const Json::Value& value) {
    Json::Value again;
    Check(ParseJsonText(JsonFileText(value), again));
    return again;
}

bool SameLook(const editor::EventRowLook& a, const editor::EventRowLook& b) {
    return a.pszNameStyle == b.pszNameStyle && a.strName == b.strName &&
           a.pszActionStyle == b.pszActionStyle && a.strActionText == b.strActionText;
}

void CheckMacroList(const Json::Value& document) {
    const std::vector<MacroLibraryEntry> entries = ParseMacroLibrary(document);
    Check(entries.size() <= JsonSize(JsonMember(document, "MacroInfo")));
    // The list as the program appends to it: a name and an identifier per entry.
    Json::Value list(Json::objectValue);
    Json::Value infos(Json::arrayValue);
    for (const MacroLibraryEntry& entry : entries) {
        Json::Value info(Json::objectValue);
        info["MacroName"] = entry.strName;
        info["Guid"] = entry.strGuid;
        infos.append(info);
    }
    list["MacroInfo"] = infos;
    const std::vector<MacroLibraryEntry> again = ParseMacroLibrary(Reparse(list));
    Check(again.size() == entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        Check(again[i].strName == entries[i].strName && again[i].strGuid == entries[i].strGuid);
}

void CheckMacroEvents(const Json::Value& document) {
    const Json::Value& events = JsonMember(document, "Events");
    for (Json::ArrayIndex i = 0; i < JsonSize(events) && i < 256; ++i) {
        const Json::Value& event = JsonAt(events, i);
        // The device's record, and the event object the recorder writes for it.
        const MacroActionRecord record = ParseMacroAction(event);
        editor::MacroEvent recorded;
        recorded.down = (record.byType & kMacroPressFlag) != 0;
        recorded.type = record.byType & 0x7F;
        recorded.button = record.byButton;
        Check(ParseMacroAction(Reparse(editor::MakeEventObject(recorded, record.wDelay))) ==
              record);
        if (!event.isObject())
            continue;  // the editor shows no row for it
        // The editor's row, and the event as the row saves it.
        const editor::EventRowLook look = editor::LookOfEvent(event);
        const int delay = editor::EventDelay(JsonMember(event, "Delay"));
        Check(delay >= 0 && delay <= editor::kMaxEventDelay);
        Json::Value saved = event;
        JsonMutableMember(saved, "Delay") = std::to_string(delay);
        saved = Reparse(saved);
        Check(editor::EventDelay(JsonMember(saved, "Delay")) == delay);
        Check(SameLook(editor::LookOfEvent(saved), look));
    }
}

void CheckLightList(const Json::Value& document) {
    const Json::Value& lists = JsonMember(document, "LightInfo");
    for (int device = -1; device <= kProfileDeviceCount; ++device) {
        const std::vector<LightLibraryEntry> effects = ParseLightLibrary(document, device);
        Check(device >= 0 || effects.empty());
        if (device >= 0)
            Check(effects.size() <= JsonSize(JsonAt(lists, static_cast<Json::ArrayIndex>(device))));
    }
}

void CheckLightEffect(const Json::Value& document) {
    const Json::Value& steps = JsonMember(document, "LEDEffectList");
    const lighting::CustomEffect effect = lighting::CompileCustomEffect(document);
    Check(effect.size() <= JsonSize(steps));
    // The editor writes the step objects back as they are; the engine must play the same effect.
    Check(lighting::CompileCustomEffect(Reparse(document)) == effect);
    for (Json::ArrayIndex i = 0; i < JsonSize(steps) && i < 256; ++i) {
        const Json::Value& step = JsonAt(steps, i);
        (void)editor::StepColor(step);
        // A step as the library writes a new effect's steps.
        const LightEffectStep read = ReadLightEffectStep(step);
        Check(ReadLightEffectStep(Reparse(LightEffectStepToJson(read, 1, 0))) == read);
    }
}

void CheckKeyLists(const Json::Value& document, int keyCount) {
    for (int index = 0; index < kProfileDeviceCount; ++index) {
        const Json::Value& node = ProfileDeviceNode(document, index);
        const Json::Value& list = JsonMember(node, "KeyList");
        for (Json::ArrayIndex k = 0; k < JsonSize(list) && k < 256; ++k) {
            const KeyAssignmentEntry key = ReadKeyAssignment(JsonAt(list, k), static_cast<WORD>(k));
            // The codes as the key page and the purge write them.
            Json::Value written(Json::objectValue);
            written["Assignment"] = key.byType << 16 | key.byP1 << 8 | key.byP2;
            written["DefaultAssignment"] =
                key.byDefaultType << 16 | key.byDefaultP1 << 8 | key.byDefaultP2;
            const KeyAssignmentEntry again =
                ReadKeyAssignment(Reparse(written), static_cast<WORD>(k));
            Check(again.byType == key.byType && again.byP1 == key.byP1 && again.byP2 == key.byP2 &&
                  again.byDefaultType == key.byDefaultType &&
                  again.byDefaultP1 == key.byDefaultP1 && again.byDefaultP2 == key.byDefaultP2);
        }
        // The key table a game mode sends, with its macros renumbered.
        std::vector<int> used;
        int fitting = 3;
        const std::vector<KeyAssignmentEntry> keys =
            gamemode::BuildGameModeKeys(node, keyCount, 8, used, [&] { return fitting-- > 0; });
        Check(keys.size() == static_cast<std::size_t>(keyCount));
        Check(used.size() <= 3);
        for (int macro : used)
            Check(macro >= 0 && macro < 8);
    }
}

// The files as the program loads them.
void LoadFiles(const std::string& text) {
    WriteAs("velmo_macro.config", text);
    WriteAs(std::string(kMacroId) + ".mac", text);
    WriteAs(std::string(kEffectId) + ".light", text);
    const CJsonFile file;
    const std::u16string folder = FolderText();
    const std::vector<MacroActionRecord> events = ReadMacroEvents(file, folder, kMacroId);
    const std::vector<int> positions = {0, 1, 2, 7, -1};
    if (const std::optional<MacroEventLists> lists = LoadMacroEventLists(file, folder, positions)) {
        Check(lists->size() == positions.size());
        (void)MacroEventsOverCapacity(MacroBufferLength(*lists), 128 * 64);
    }
    const MacroEventLists one = {events};
    if (MacroBufferLength(one) <= 0xFFFF)
        Check(BuildMacroBuffer(one).size() == MacroBufferLength(one));
    const std::vector<LightEffectStep> steps = ReadLightEffectSteps(file, folder, kEffectId);
    Check(steps.size() ==
          JsonSize(JsonMember(file.ReadJson(win::Utf8ToUtf16((Folder() / "e.light").string())),
                              "LEDEffectList")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value document;
    if (ParseJsonText(text, document)) {
        CheckMacroList(document);
        CheckMacroEvents(document);
        CheckLightList(document);
        CheckLightEffect(document);
        CheckKeyLists(document, size % 2 == 0 ? 128 : 6);
    }
    LoadFiles(text);
    return 0;
}
