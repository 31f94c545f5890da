// The game-mode profile upload of the main window's built-in keyboard and mouse: which profile
// file serves a device profile slot, the macro numbering shared by every key table of one upload,
// and the upload itself (macro buffer, key tables, settings records) sent in one session.
//
// An upload is prepared on the interface thread from the profile files (ProfileUpload) and sent
// on a device worker (SendProfileUpload); the prepared data is a copy, so nothing is shared.
#pragma once

#include <json/value.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/hid_report_channel.h"
#include "pages/key_table_image.h"
#include "profile/json_file.h"
#include "profile/macro_buffer.h"
#include "profile/settings_records.h"

namespace pages {

// Device profile slots: hardware game mode i is slot i; the special game modes share 5..9.
constexpr int kProfileSlotCount = 10;
constexpr int kFirstSpecialSlot = 5;

enum class UploadSlotKind { kRefused, kHardware, kSpecial };
// 0 .. hardwareCount - 1 hardware; 5..9 at or above the count special; anything else (negative
// slots, as "no active game mode" gives) refused.
UploadSlotKind ClassifyUploadSlot(int slot, int hardwareCount);

// Where the game modes' profile files are found.
struct GameModeFiles {
    std::u16string userFolder;  // ends in a separator
    Json::Value gameModeList;   // the game-mode list document
    int hardwareCount = 0;
    // "DefaultGame.json": what a game mode whose profile is missing or damaged reads as; empty
    // when there is none.
    std::u16string defaultProfilePath;
};

// The profile document of `slot`: for a hardware slot the file named by its game mode's
// "game_uuid", for a special slot the file of the special list's selected entry. A profile that
// cannot be read as a document is kept aside (the user is told) and, like a missing one, reads
// as the default profile. Null when the slot is refused, names no game mode, or neither the
// profile nor the default profile can be read.
Json::Value ReadSlotProfile(const profile::CJsonFile& file, const GameModeFiles& files, int slot);

// Numbers the macros that the key tables of one upload use in order of first use: the device's
// single macro buffer holds exactly those, in that order.
class CMacroNumbering {
  public:
    explicit CMacroNumbering(int libraryCount) : m_nLibraryCount(libraryCount) {}
    // The buffer number of library macro `position`, appended on its first use; -1 when the
    // library has no such macro.
    int Number(int position);
    // Library positions in buffer order.
    [[nodiscard]] const std::vector<int>& Used() const { return m_vecUsed; }

  private:
    int m_nLibraryCount;
    std::vector<int> m_vecUsed;
};

// The three device bytes of "KeyList"[key] of a device node: the assignment, with a macro key's
// number turned into its buffer number, or the key's default assignment when its macro is gone.
std::array<win::BYTE, 3> DeviceKeyCode(const Json::Value& node, int key, CMacroNumbering& macros);

// Lays the node's keys over `block` at their device positions (`positions`[key index]); an
// unmapped key leaves the block's bytes as they are.
void PlaceKeyCodes(const Json::Value& node, std::span<const int> positions, CMacroNumbering& macros,
                   KeyTableBuffer& block);

// One profile slot's writes.
struct SlotWrite {
    int slot = 0;
    std::optional<KeyTableBuffer> keyTable;  // absent while the device's key map is unknown
    std::vector<win::BYTE> record;           // device form, written at slot x stride
};

// Everything one upload sends, in order: the macro buffer (when any macro is used), each slot's
// key table and record, then the current-profile record at address 0 (when one is due).
struct ProfileUpload {
    profile::MacroEventLists macros;
    std::vector<SlotWrite> slots;
    std::optional<std::vector<win::BYTE>> currentProfileRecord;
    win::WORD recordStride = 0;
    // Bytes of each record that the writer does not own (a mouse record's calibration result,
    // for one): read from the slot first, in the same session, and written back as they were.
    // A failed read writes nothing; a run past a record's end is cut to it.
    std::vector<profile::RecordBytes> carried;
};

enum class UploadStatus {
    kSent,
    kUnreachable,     // no channel connected or no linked mouse: nothing sent
    kNoDeviceInfo,    // the device information read failed or named no keys: nothing written
    kMacrosTooLarge,  // `eventsOver` events beyond the device's macro memory: nothing written
    kNoMemory,        // the macro buffer could not be built: nothing written
    kWriteFailed,     // a write failed (`result`); the writes stopped there
};

struct UploadResult {
    UploadStatus status = UploadStatus::kUnreachable;
    int result = 0;      // the failing command's result
    int eventsOver = 0;  // kMacrosTooLarge
    device::DeviceInfoRecord info;
};

// Any thread but the interface thread. Opens a session, reads the device information (the key
// count and macro space of this very device), sends the upload and closes the session on every
// path once it was opened.
UploadResult SendProfileUpload(device::CHidReportChannel& channel, const ProfileUpload& upload);

}  // namespace pages
