// The built-in keyboard's and mouse's uploads prepared from the game modes' profile files.
#include "pages/builtin_profile_upload.h"

#include <functional>

#include "profile/data_files.h"
#include "profile/json_value_access.h"
#include "profile/macro_library.h"
#include "profile/profile_document.h"
#include "profile/record_json.h"

namespace pages {

using win::BYTE;

namespace {

// Turns game-mode profile files into a ProfileUpload and brings the main window's slot images in
// line with it. The two public Prepare functions each describe their device in a DeviceUploadKind
// and pass it to the common Prepare, which picks the target slots, loads the profile nodes, places
// key codes while numbering macros, and then builds the records. The profiles are all loaded
// before an image is touched, so a refused slot or an unreadable target profile leaves the images
// as they were. The key index map in the images should be filled by a key-map read first, since
// without one no key table is put in the upload.
constexpr int kKeyboardNode = 0;
constexpr int kMouseNode = 1;

// Flags become 0 or 1 and the numeric stages keep only their low byte, so a stored 256 would turn
// into 0.
profile::KeyboardSystemStages KeyboardStagesOf(const Json::Value& node) {
    const Json::Value& stages = profile::JsonMember(node, "SystemStages");
    profile::KeyboardSystemStages read;
    read.wWFlag = profile::JsonGetBool(stages, "WFlag") ? 1 : 0;
    read.wKey6Flag = profile::JsonGetBool(stages, "Key6Flag") ? 1 : 0;
    read.wWinFlag = profile::JsonGetBool(stages, "WinFlag") ? 1 : 0;
    read.wPollingRate = static_cast<win::WORD>(profile::JsonGetInt(stages, "PollingRate") & 0xFF);
    read.wRepeat = static_cast<win::WORD>(profile::JsonGetInt(stages, "Repeat") & 0xFF);
    read.wRepeatDelay = static_cast<win::WORD>(profile::JsonGetInt(stages, "RepeatDelay") & 0xFF);
    return read;
}

// What differs between the two devices in the one frame.
struct DeviceUploadKind {
    int node;
    win::WORD stride;
    std::vector<profile::RecordBytes> carried;
    // The record of a profile node for one slot, in device form.
    std::function<std::vector<BYTE>(const Json::Value& node)> record;
    // The slot-0 record turned into the current-profile record.
    std::function<void(std::vector<BYTE>& record)> markCurrent;
};

PreparedUpload Prepare(const profile::CJsonFile& file, const BuiltinUploadRequest& request,
                       const DeviceUploadKind& kind, BuiltinDeviceImages& images) {
    PreparedUpload prepared;
    const GameModeFiles& files = request.files;
    if (ClassifyUploadSlot(request.slot, files.hardwareCount) == UploadSlotKind::kRefused)
        return prepared;

    const Json::Value library =
        file.ReadJson(profile::DataFilePath(files.userFolder, profile::kMacroListFile));
    CMacroNumbering macros(
        static_cast<int>(profile::JsonSize(profile::JsonMember(library, "MacroInfo"))));

    // The targets, in write order. One device macro buffer serves every slot, so a one-slot
    // upload numbers the macros of every hardware game mode first, as an upload of them all
    // does: the keys of the slots not written keep playing their own macros.
    std::vector<int> targets;
    // With three hardware game modes, a full upload targets slots 0, 1 and 2; the bound on
    // kProfileSlotCount keeps each target a valid index into the image arrays.
    if (request.all) {
        for (int i = 0; i < files.hardwareCount && i < kProfileSlotCount; ++i)
            targets.push_back(i);
    } else {
        targets.push_back(request.slot);
    }
    const bool special = !request.all && ClassifyUploadSlot(request.slot, files.hardwareCount) ==
                                             UploadSlotKind::kSpecial;

    // Pairs a slot with its device node, where slot -1 marks a profile that only takes part in
    // macro numbering. With three hardware modes and slot 1 requested, the list holds -1, 1, -1;
    // for special slot 7 it holds -1, -1, -1, 7.
    std::vector<std::pair<int, Json::Value>> nodes;
    for (int i = 0; i < files.hardwareCount && i < kProfileSlotCount; ++i) {
        const bool target = std::find(targets.begin(), targets.end(), i) != targets.end();
        Json::Value document = ReadSlotProfile(file, files, i);
        if (document.isNull()) {
            // Only a profile that is to be written makes its absence an error; a missing one that
            // would merely be numbered is skipped.
            if (target) {
                prepared.status = PrepareStatus::kNoProfile;
                return prepared;
            }
            continue;
        }
        nodes.emplace_back(target ? i : -1, profile::ProfileDeviceNode(document, kind.node));
    }
    if (special) {
        Json::Value document = ReadSlotProfile(file, files, request.slot);
        if (document.isNull()) {
            prepared.status = PrepareStatus::kNoProfile;
            return prepared;
        }
        nodes.emplace_back(request.slot, profile::ProfileDeviceNode(document, kind.node));
    }

    ProfileUpload& upload = prepared.upload;
    upload.recordStride = kind.stride;
    upload.carried = kind.carried;
    for (const auto& [slot, node] : nodes) {
        // For slot -1 the codes go into this throwaway copy, so `macros` advances while no image
        // changes. std::max merely keeps the index valid, and slot 0's table then serves as the
        // base.
        KeyTableBuffer scratch = images.keyTables[static_cast<std::size_t>(std::max(slot, 0))];
        KeyTableBuffer& block =
            slot >= 0 ? images.keyTables[static_cast<std::size_t>(slot)] : scratch;
        // The same `macros` object runs through all the nodes, so their order decides the
        // numbering; keep the hardware modes in slot order and the special one last.
        PlaceKeyCodes(node, images.keyIndexMap, macros, block);
        if (slot < 0)
            continue;
        std::vector<BYTE>& record = images.records[static_cast<std::size_t>(slot)];
        // The image takes the new record before anything is sent, and the upload gets a copy of
        // it.
        record = kind.record(node);
        SlotWrite write;
        write.slot = slot;
        // Without a key-map read every key index is unmapped and the table holds none of the
        // device's own codes, so the slot is written with its record alone.
        if (images.IsKeyMapKnown())
            write.keyTable = block;
        write.record = record;
        upload.slots.push_back(std::move(write));
    }

    // The current-profile byte lies at the start of slot 0's record, so an upload of another
    // single slot would not reach it and needs this extra write.
    if (!request.all && request.slot != 0) {
        // Byte 0 of the settings memory names the device's current profile.
        std::vector<BYTE>& current = images.records[0];
        if (current.empty()) {
            // Nothing prepared or read slot 0: only its current-profile byte is written.
            upload.currentProfileRecord = std::vector<BYTE>{static_cast<BYTE>(request.selectedGm)};
        } else {
            // Changes the slot 0 image in place, so that it stays equal to the record being sent.
            kind.markCurrent(current);
            upload.currentProfileRecord = current;
        }
    }

    // Macro events are loaded only after all nodes are placed, because only then does `macros`
    // know every macro in use.
    if (!library.isNull() && !macros.Used().empty()) {
        std::optional<profile::MacroEventLists> events =
            profile::LoadMacroEventLists(file, files.userFolder, macros.Used());
        if (events)
            upload.macros = std::move(*events);
    }
    prepared.status = PrepareStatus::kReady;
    return prepared;
}

}  // namespace

profile::KeyboardSettingsRecord BuiltinKeyboardRecord(const Json::Value& node, int selectedGm) {
    const profile::LightInfoRecord light =
        profile::ReadLightInfoRecord(profile::JsonMember(node, "LightInfo"));
    profile::KeyboardSettingsRecord record = profile::BuildKeyboardSettingsRecord(
        static_cast<BYTE>(selectedGm), light, KeyboardStagesOf(node), true);
    record[5] = light.byMultiColor;  // the built-in keyboard keeps it in the static mode too
    return record;
}

profile::MouseSettingsRecord BuiltinMouseRecord(const Json::Value& node,
                                                const profile::MouseRecordExtras& extras) {
    const profile::LightInfoRecord light =
        profile::ReadLightInfoRecord(profile::JsonMember(node, "LightInfo"));
    profile::MouseSystemStages stages;
    stages.wReportRate = static_cast<win::WORD>(
        profile::JsonGetInt(profile::JsonMember(node, "ReportStages"), "StageActive") & 0xFF);
    // The DPI stages and the correction entries are collected in file order, and the active stage
    // is passed on as the file's number, so reordering the list would make it point at a different
    // stage.
    const Json::Value& dpi = profile::JsonMember(node, "DPIStages");
    std::vector<profile::DPIStageRecord> stageList;
    const Json::Value& stageArray = profile::JsonMember(dpi, "StageDPIs");
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(stageArray); ++i)
        stageList.push_back(profile::ReadDPIStage(profile::JsonAt(stageArray, i)));
    std::vector<profile::CorrectInfoRecord> correct;
    const Json::Value& correctArray = profile::JsonMember(node, "CorrectInfo");
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(correctArray); ++i)
        correct.push_back(profile::ReadCorrectInfo(profile::JsonAt(correctArray, i)));
    return profile::BuildMouseSettingsRecord(
        0, light, stages, stageList, profile::JsonGetInt(dpi, "StageActive"), correct, extras);
}

PreparedUpload PrepareKeyboardUpload(const profile::CJsonFile& file,
                                     const BuiltinUploadRequest& request,
                                     BuiltinDeviceImages& images) {
    const BYTE selected = static_cast<BYTE>(request.selectedGm);
    // The lambdas capture the selected mode by value. Every keyboard record built here carries it
    // in byte 0, and markCurrent puts it into a slot 0 record left from earlier.
    const DeviceUploadKind kind{kKeyboardNode,
                                profile::kKeyboardRecordStride,
                                {},
                                [selected](const Json::Value& node) {
                                    const profile::KeyboardSettingsRecord record =
                                        BuiltinKeyboardRecord(node, selected);
                                    return std::vector<BYTE>(record.begin(), record.end());
                                },
                                [selected](std::vector<BYTE>& record) { record[0] = selected; }};
    return Prepare(file, request, kind, images);
}

PreparedUpload PrepareMouseUpload(const profile::CJsonFile& file,
                                  const BuiltinUploadRequest& request,
                                  const profile::MouseRecordExtras& extras,
                                  BuiltinDeviceImages& images) {
    const BYTE selected = static_cast<BYTE>(request.selectedGm);
    const DeviceUploadKind kind{
        kMouseNode,
        profile::kMouseRecordStride,
        {profile::kMouseCalibrationResult},
        [extras](const Json::Value& node) {
            // The full record is built first and then cut to kBuiltinMouseRecordLength bytes; the
            // stride still sets the distance between slots.
            const profile::MouseSettingsRecord record = BuiltinMouseRecord(node, extras);
            return std::vector<BYTE>(record.begin(),
                                     record.begin() + profile::kBuiltinMouseRecordLength);
        },
        [selected, extras](std::vector<BYTE>& record) {
            record[0] = selected;
            // Slot 0's image may hold a record of another length, so byte 59 is written only when
            // the record has at least 60 bytes.
            if (record.size() > 59)
                record[59] = extras.byHardwareModeCount;
        }};
    return Prepare(file, request, kind, images);
}

}  // namespace pages
