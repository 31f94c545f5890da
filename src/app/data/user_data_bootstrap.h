// The start-up bootstrap of the per-user data folder: game-mode lists, their profiles, the version
// marker, and the Rozur Eviz settings read back from the special list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile/json_file.h"

namespace app {

// The Rozur Eviz settings the bootstrap restores, as the main window's usage statistics take
// them. The setters refuse what they cannot hold (a sense index above 4, a time outside 0:00 to
// 24:59) and keep their previous value then.
class ISmartEyesSettings {
  public:
    virtual ~ISmartEyesSettings() = default;
    virtual void SetActivated(bool activated) = 0;
    virtual bool IsActivated() const = 0;
    virtual void SetStarted(bool started) = 0;
    virtual bool SetSenseFlag(int index, bool flag) = 0;
    virtual bool SetSenseTime(int hour, int minute) = 0;
};

// The Rozur Eviz time set on a first start.
inline constexpr int kFirstStartSenseHour = 9;
inline constexpr int kFirstStartSenseMinute = 0;

// What a bootstrap did, for the caller and for tests.
struct BootstrapResult {
    // Rozur Eviz is activated in the user's special list: the special game mode starts switched
    // on. False leaves the main window's flag as it was.
    bool bSpecialGameMode = false;
    // The game-mode list was brought up to date with the defaults.
    bool bGameModeListUpdated = false;
    // Files written into the user folder, by name, in the order they were written.
    std::vector<std::u16string> written;
    // Damaged files that were kept aside, by the names they have now (full paths).
    std::vector<std::u16string> keptAside;
};

// Makes sure the user folder holds the game-mode lists, their profiles, the Rozur Eviz
// recommendation and the version file, copying them from the default folder where they are
// missing, and restores the Rozur Eviz settings from the user's special list. Both folders end in
// a separator; with an empty or unusable user folder nothing is read or written.
//
// First, what a killed process left is cleared: an update of several files is finished or undone
// (FinishFileSetUpdate), and temporary files of saves and partial downloads are removed.
//
// Copies are the writer's styled text of the default document, written atomically. A profile is
// copied only where the user has none (or an unreadable one), so profiles that the user's game
// modes still use are never overwritten; a profile that a present list names and that is missing
// (a start cut short after the list was copied) is seeded from its default. A list or profile that
// exists but cannot be read as a document (every profile a list names is looked at) is kept aside
// under a time-stamped ".bak" name, which the user is told, before the default replaces it. A
// default file that cannot be read is not copied, so the copy is tried again at the next start.
BootstrapResult BootstrapUserData(const profile::CJsonFile& file, std::u16string_view defaultFolder,
                                  std::u16string_view userFolder, ISmartEyesSettings& smartEyes);

// Brings the user's game-mode list up to date with the default list (UpdatedGameModeList) and
// writes it back. False, with nothing written, when either list cannot be read.
bool UpdateGameModeList(const profile::CJsonFile& file, std::u16string_view defaultFolder,
                        std::u16string_view userFolder);

}  // namespace app
