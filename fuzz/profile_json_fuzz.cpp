// libFuzzer target: any text through the JSON reader, every typed reader of the data files, the
// profile objects and the styled writer. Nothing may crash or throw, and the written text must
// read back as the same value.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/codepage.h"
#include "profile/basic_profile_data.h"
#include "profile/color_presets.h"
#include "profile/game_mode_lists.h"
#include "profile/headset_stages.h"
#include "profile/json_file.h"
#include "profile/json_styled_text.h"
#include "profile/json_value_access.h"
#include "profile/keyboard_profile_data.h"
#include "profile/language_list.h"
#include "profile/light_library.h"
#include "profile/macro_library.h"
#include "profile/macro_purge.h"
#include "profile/mouse_profile_data.h"
#include "profile/profile_document.h"
#include "profile/record_json.h"
#include "profile/settings_records.h"
#include "profile/update_time.h"

namespace {

using namespace profile;

// The input is written to one file of this process, removed again after each input.
std::filesystem::path ScratchFile() {
    // The process id keeps fuzzers running side by side out of each other's file. Within one
    // process the name is the same for each input.
    return std::filesystem::temp_directory_path() /
           ("velmo-fuzz-" + std::to_string(::getpid()) + ".json");
}

// Gives the value to each reader whatever its type, so a reader made for an object also meets
// numbers, strings, arrays and null, then does the same for the members or elements below it.
void ReadEveryMember(const Json::Value& value, int depth) {
    // Bounds the recursion on deeply nested input: the root is depth 0, values at depth 64 are
    // still read, and those at 65 return at once.
    if (depth > 64) {
        return;
    }
    (void)JsonInt(value);
    (void)JsonBool(value);
    (void)JsonString(value);
    (void)ParseMacroAction(value);
    (void)ReadLightInfoRecord(value);
    (void)ReadLightEffectStep(value);
    (void)ReadDPIStage(value);
    (void)ReadCorrectInfo(value);
    (void)ReadKeyAssignment(value, 0);
    (void)ParseGameModeInfo(value);
    (void)ReadHeadsetSystemStages(value);
    if (value.isObject()) {
        // The name goes on as a C string, so one with an embedded zero character is looked up only
        // by the part before it.
        for (const std::string& name : value.getMemberNames()) {
            ReadEveryMember(JsonMember(value, name.c_str()), depth + 1);
        }
    } else if (value.isArray()) {
        std::vector<LightListEntry> entries;
        ParseLightList(value, entries, JsonSize(value));
        // The cap keeps a long array from taking up the run: of 1000 elements, the first 64 are
        // descended into.
        for (Json::ArrayIndex i = 0; i < JsonSize(value) && i < 64; ++i) {
            ReadEveryMember(JsonAt(value, i), depth + 1);
        }
    }
}

void ReadAsEveryFile(const Json::Value& document) {
    (void)ParseGameModeList(document);
    (void)ParseSpecialGameModeList(document);
    (void)ParseMacroLibrary(document);
    (void)ParseLanguageList(document);
    (void)ReadUpdateTime(document);
    (void)ReadSynchroLightInfo(document);
    // Runs one step past both ends of the device range, so the readers must also cope with -1 and
    // with an index equal to the count.
    for (int index = -1; index <= kProfileDeviceCount; ++index) {
        (void)ParseLightLibrary(document, index);
        (void)ParseBuiltinEffectNames(document, index);
        (void)BuiltinEffectCount(document, index);
        (void)ParseAreaEffectNames(document, index);
        (void)IsSynchroLightDevice(document, index);
    }
    for (const ColorPresetList list :
         {ColorPresetList::Color, ColorPresetList::DefaultColor, ColorPresetList::AreaColor,
          ColorPresetList::PalletDialog, ColorPresetList::DeviceColor}) {
        (void)ReadColorPresets(document, list);
    }
    // The purge edits its argument, so it gets a copy; CheckRoundTrip still needs the document as
    // parsed.
    Json::Value copy = document;
    (void)PurgeMacroReferences(copy, 1);
    Json::Value inserted = document;
    (void)InsertGameMode(inserted, document);
}

// Aborts unless the written text parses back to an equal value and has a carriage return before
// each line feed.
void CheckRoundTrip(const Json::Value& value) {
    const std::string text = JsonFileText(value);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        // In "{\r\n}" the line feed is at 2 and the check looks at 1. Testing for 0 first avoids
        // reading before the text. A raw line feed inside a string would fail here too.
        if (at == 0 || text[at - 1] != '\r') {
            std::abort();
        }
    }
    Json::Value again;
    // The comparison covers the type as well as the number, so a real 1.0 that came back as the
    // integer 1 would abort.
    if (!ParseJsonText(text, again) || !(again == value)) {
        std::abort();
    }
}

void LoadAsProfile(const std::string& text) {
    const std::filesystem::path file = ScratchFile();
    {
        // Binary mode keeps the input's bytes unchanged. The enclosing block closes the stream, so
        // the text is flushed before the loaders open the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    const std::u16string path = win::Utf8ToUtf16(file.string());
    CMouseProfiledata mouse;
    mouse.SetDeviceIndex(1);
    mouse.SetLightConfigPath(path);
    mouse.LoadDeviceNode(path);
    mouse.LoadLightConfig(path);
    const LightInfoRecord light = mouse.GetLightInfo();
    (void)mouse.GetLightList();
    (void)mouse.GetKeyList();
    (void)mouse.GetCustomLightEffect();
    (void)BuildMouseSettingsRecord(1, light, mouse.GetSystemStages(), mouse.GetDPIStages(),
                                   mouse.GetActiveDPIStage(), mouse.GetCorrectInfo(), {});
    // Loads the same file again, so one input is tried as both kinds of profile.
    CKeyboardProfiledata keyboard;
    keyboard.SetDeviceIndex(8);
    keyboard.LoadDeviceNode(path);
    (void)BuildKeyboardSettingsRecord(1, keyboard.GetLightInfo(), keyboard.GetSystemStages());
    (void)BuildPadSettingsRecord(1, keyboard.GetLightInfo());
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing, which would end the run as if
    // a loader had failed.
    std::filesystem::remove(file, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built with the explicit size, since the input may hold zero bytes and has no terminator.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value document;
    if (ParseJsonText(text, document)) {
        ReadEveryMember(document, 0);
        ReadAsEveryFile(document);
        CheckRoundTrip(document);
    }
    // Runs even when parsing failed, so the profile objects also meet files that are not JSON.
    LoadAsProfile(text);
    return 0;
}
