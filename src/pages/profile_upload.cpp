// The game-mode profile upload: slot rule, profile files, macro numbering and the one session.
#include "pages/profile_upload.h"

#include <algorithm>
#include <new>

#include "pages/channel_settings_adapter.h"
#include "profile/data_files.h"
#include "profile/device_record_io.h"
#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"
#include "profile/key_code.h"

namespace pages {

using win::BYTE;

// Finds the profile document behind a device slot, turns its key list into device bytes and sends
// the finished upload in one channel session. ClassifyUploadSlot decides which list
// ReadSlotProfile searches. PlaceKeyCodes lays out a key table through DeviceKeyCode, and the
// tables of one upload must share one CMacroNumbering, because its numbers index the single macro
// buffer. SendProfileUpload takes the prepared ProfileUpload and stops at the first write that
// fails.
UploadSlotKind ClassifyUploadSlot(int slot, int hardwareCount) {
    if (slot >= 0 && slot < hardwareCount && slot < kProfileSlotCount)
        return UploadSlotKind::kHardware;
    // The hardware count wins where the ranges meet: with a count of 7, slots 5 and 6 are hardware
    // and 7 to 9 special. With a count of 3, slots 3 and 4 are refused.
    if (slot >= kFirstSpecialSlot && slot < kProfileSlotCount && slot >= hardwareCount)
        return UploadSlotKind::kSpecial;
    return UploadSlotKind::kRefused;
}

namespace {

Json::Value ReadGameModeProfile(const profile::CJsonFile& file, const GameModeFiles& files,
                                const Json::Value& list, int index) {
    const Json::Value& modes = profile::JsonMember(list, "gamemodeinfo");
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<Json::ArrayIndex>(index) >= profile::JsonSize(modes))
        return Json::Value();
    const std::u16string path = profile::GameModeProfilePath(
        files.userFolder,
        profile::ParseGameModeInfo(profile::JsonAt(modes, static_cast<Json::ArrayIndex>(index))));
    if (path.empty())
        return Json::Value();
    // What the devices get is what the user is told: a damaged profile is kept aside, and the
    // defaults stand in for it as they do for a missing one.
    Json::Value document = file.ReadJsonForUpdate(path);
    // Without a default path the caller gets whatever was read, which need not be an object.
    if (document.isObject() || files.defaultProfilePath.empty())
        return document;
    return file.ReadJson(files.defaultProfilePath);
}

}  // namespace

Json::Value ReadSlotProfile(const profile::CJsonFile& file, const GameModeFiles& files, int slot) {
    switch (ClassifyUploadSlot(slot, files.hardwareCount)) {
        case UploadSlotKind::kHardware:
            return ReadGameModeProfile(file, files, files.gameModeList, slot);
        case UploadSlotKind::kSpecial: {
            const Json::Value special = file.ReadJson(
                profile::DataFilePath(files.userFolder, profile::kSpecialGameModeListFile));
            if (special.isNull())
                return Json::Value();
            // The slot number plays no part here: every special slot leads to the one entry the
            // list marks as selected.
            return ReadGameModeProfile(file, files, special,
                                       profile::JsonGetInt(special, "SpecialGmSelectIndex"));
        }
        case UploadSlotKind::kRefused:
            break;
    }
    return Json::Value();
}

// With a library of 10, asking for 7, 2 and 7 again returns 0, 1 and 0, and Used() then holds 7,
// 2.
int CMacroNumbering::Number(int position) {
    if (position < 0 || position >= m_nLibraryCount)
        return -1;
    const auto found = std::find(m_vecUsed.begin(), m_vecUsed.end(), position);
    if (found != m_vecUsed.end())
        return static_cast<int>(found - m_vecUsed.begin());
    m_vecUsed.push_back(position);
    return static_cast<int>(m_vecUsed.size()) - 1;
}

std::array<BYTE, 3> DeviceKeyCode(const Json::Value& node, int key, CMacroNumbering& macros) {
    const Json::Value& entry =
        profile::JsonAt(profile::JsonMember(node, "KeyList"), static_cast<Json::ArrayIndex>(key));
    const auto code =
        static_cast<win::DWORD>(profile::JsonGetInt(entry, "Assignment")) & profile::kKeyCodeMask;
    std::array<BYTE, 3> bytes{profile::KeyCodeType(code), profile::KeyCodeP1(code),
                              profile::KeyCodeP2(code)};
    if (!profile::IsMacroKeyCode(code))
        return bytes;
    // The profile names a macro by its library position in P1, while the device needs its place in
    // the uploaded buffer; the other two bytes stay.
    const int number = macros.Number(bytes[1]);
    // The upper bound keeps the cast to one byte from cutting the number; -1 falls through to the
    // default assignment.
    if (number >= 0 && number <= 0xFF) {
        bytes[1] = static_cast<BYTE>(number);
        return bytes;
    }
    // The macro was deleted from the library: the key does its own job again.
    const auto fallback = static_cast<win::DWORD>(profile::JsonGetInt(entry, "DefaultAssignment")) &
                          profile::kKeyCodeMask;
    return {profile::KeyCodeType(fallback), profile::KeyCodeP1(fallback),
            profile::KeyCodeP2(fallback)};
}

void PlaceKeyCodes(const Json::Value& node, std::span<const int> positions, CMacroNumbering& macros,
                   KeyTableBuffer& block) {
    for (std::size_t key = 0; key < positions.size(); ++key) {
        const int position = positions[key];
        // Key 3 at position 10 fills bytes 30 to 32. A negative position, or one whose three bytes
        // would pass the block's end, is skipped before DeviceKeyCode runs, so its macro takes no
        // buffer number.
        if (position < 0 || static_cast<std::size_t>(position) * 3 + 3 > block.size())
            continue;
        const std::array<BYTE, 3> code = DeviceKeyCode(node, static_cast<int>(key), macros);
        std::copy(code.begin(), code.end(), block.begin() + position * 3);
    }
}

namespace {

// Closes the session opened by SendProfileUpload whatever way it ends.
class SessionGuard {
  public:
    explicit SessionGuard(device::CHidReportChannel& channel) : m_channel(channel) {}
    // The result is dropped because the upload's outcome is already decided by now.
    ~SessionGuard() { static_cast<void>(m_channel.EndSession()); }
    SessionGuard(const SessionGuard&) = delete;
    SessionGuard& operator=(const SessionGuard&) = delete;

  private:
    device::CHidReportChannel& m_channel;
};

// The record comes by value because the carried bytes are merged into it before the write; the
// prepared upload stays as it was.
int WriteRecord(device::CHidReportChannel& channel, const ProfileUpload& upload,
                std::vector<BYTE> record, win::WORD address) {
    ChannelSettingsAdapter settings(channel);
    const int read = profile::ReadCarriedBytes(settings, address, upload.carried, record);
    if (read != device::kResultOk)
        return read;
    return channel.WriteSettings(record.data(), static_cast<win::WORD>(record.size()), address);
}

UploadResult Failed(UploadResult result, int code) {
    result.status = UploadStatus::kWriteFailed;
    result.result = code;
    return result;
}

}  // namespace

UploadResult SendProfileUpload(device::CHidReportChannel& channel, const ProfileUpload& upload) {
    UploadResult outcome;
    if (!channel.IsConnected() || !channel.IsLinkUp())
        return outcome;
    const int opened = channel.BeginSession();
    // The status keeps its default, kUnreachable, and the channel's code goes along in the result.
    if (opened != device::kResultOk) {
        outcome.result = opened;
        return outcome;
    }
    // Built only after BeginSession succeeded, so a session that never opened is not ended; from
    // here on each return closes it.
    SessionGuard session(channel);

    const int read = channel.ReadDeviceInfo(outcome.info);
    // A count of zero is refused even after a good read, since the table size below is computed
    // from it; the result is then kResultOk and only the status tells the failure.
    if (read != device::kResultOk || outcome.info.KeyCount() == 0) {
        outcome.status = UploadStatus::kNoDeviceInfo;
        outcome.result = read;
        return outcome;
    }

    // Macros go first, as the key tables written later refer to them by buffer number.
    if (!upload.macros.empty()) {
        const std::size_t length = profile::MacroBufferLength(upload.macros);
        const std::size_t space =
            static_cast<std::size_t>(outcome.info.MacroUnits()) * profile::kMacroMemoryUnit;
        // Checked from the computed length before the buffer is built, so a set that is too large
        // costs no allocation and no write.
        outcome.eventsOver = profile::MacroEventsOverCapacity(length, space);
        if (outcome.eventsOver > 0) {
            outcome.status = UploadStatus::kMacrosTooLarge;
            return outcome;
        }
        std::vector<BYTE> buffer;
        try {
            buffer = profile::BuildMacroBuffer(upload.macros);
        } catch (const std::bad_alloc&) {
            outcome.status = UploadStatus::kNoMemory;
            return outcome;
        }
        const int written =
            channel.WriteMacroData(buffer.data(), static_cast<win::WORD>(buffer.size()));
        if (written != device::kResultOk)
            return Failed(outcome, written);
    }

    // Three bytes per key: 100 keys make a table of 300 bytes.
    const auto tableBytes = static_cast<win::WORD>(outcome.info.KeyCount() * 3);
    const bool anyTable = std::any_of(upload.slots.begin(), upload.slots.end(),
                                      [](const SlotWrite& s) { return s.keyTable.has_value(); });
    // A table that would not fit one 512-byte profile block is not written at all.
    const bool tablesFit = anyTable && channel.SetBlockSize(tableBytes) == 1;
    // The macro buffer may already be on the device at this point, but no slot has been touched.
    if (anyTable && !tablesFit)
        return Failed(outcome, 0);
    for (const SlotWrite& write : upload.slots) {
        if (write.keyTable) {
            const int written = channel.WriteKeyTable(write.keyTable->data(), write.slot,
                                                      device::CHidReportChannel::kMaxBlockSize);
            if (written != device::kResultOk)
                return Failed(outcome, written);
        }
        // Records lie one stride apart: with a stride of 64, the record of slot 3 starts at 192.
        const int written = WriteRecord(channel, upload, write.record,
                                        static_cast<win::WORD>(write.slot * upload.recordStride));
        if (written != device::kResultOk)
            return Failed(outcome, written);
    }
    // Address 0 is also where the record of slot 0 starts, so this write has to follow the loop to
    // be the one that remains.
    if (upload.currentProfileRecord) {
        const int written = WriteRecord(channel, upload, *upload.currentProfileRecord, 0);
        if (written != device::kResultOk)
            return Failed(outcome, written);
    }
    outcome.status = UploadStatus::kSent;
    outcome.result = device::kResultOk;
    return outcome;
}

}  // namespace pages
