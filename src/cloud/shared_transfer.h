// Moving shared profiles between the data folder and the service: the list fetches, the download
// of a listed profile into the local lists under a new local identifier, the upload of local
// items, the rating, the deletion and the backup pass. All block their thread (workers only) and
// end within a poll step of their stop event.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "cloud/shared_profile.h"
#include "platform/win/types.h"
#include "profile/json_file.h"

namespace cloud {

class CSessionStore;

// The local lists a game mode, macro or light effect of the share page comes from.
inline constexpr char16_t kLightListFile[] = u"velmo_light.config";

// One list fetch; nothing when the service gave no readable list (the list stays as it was).
// `signedOut` is set when the user's token was refused for good.
[[nodiscard]] std::optional<std::vector<SharedProfile>> FetchProfiles(bool personal, int category,
                                                                      const CSessionStore* store,
                                                                      win::HANDLE stop,
                                                                      bool* signedOut = nullptr);

// The most a shared item's download may bring, by kind: what the program reads from a local
// file of that kind (far above what the editors make: a profile of every device is some 30 kB).
// A larger item would be kept only to be set aside as damaged at its first use.
inline constexpr std::size_t kMaxGameModeDownloadBytes = profile::kMaxProfileFileBytes;
inline constexpr std::size_t kMaxMacroDownloadBytes = profile::kMaxMacroFileBytes;
inline constexpr std::size_t kMaxLightDownloadBytes = profile::kMaxLightFileBytes;
// The bound of `kind`; 0 for kOther.
[[nodiscard]] std::size_t MaxDownloadBytes(SharedKind kind);
// Whether a downloaded `document` reads as an item of `kind` through the loaders the local files
// go through: its name a text, every event, step or device node an object.
[[nodiscard]] bool IsSharedItemOfKind(const Json::Value& document, SharedKind kind);

struct DownloadResult {
    enum Outcome {
        kDone,        // stored (and registered for game modes and macros)
        kPresent,     // already here: nothing was done
        kRefused,     // a file name or URL the program does not take
        kFailed,      // the transfer did not complete, or brought more than its kind's bound
        kUnreadable,  // the document is not an item of its kind: nothing was kept
    };
    Outcome outcome = kFailed;
    SharedKind kind = SharedKind::kOther;
    std::string localId;
    int resetKeys = 0;  // keys of a game mode that named the sharer's macros
};

// Downloads `profile`, checks it as the loaders of its kind read it, and only then stores it in
// `dataFolder` under a new identifier and registers it: a game mode as
// a software game mode at the end of velmo_gm.config, a macro at the end of velmo_macro.config,
// a light effect as a file only. The list files are changed under `listLock`.
[[nodiscard]] DownloadResult DownloadSharedProfile(const SharedProfile& profile,
                                                   const std::string& dataFolder,
                                                   std::mutex& listLock, win::HANDLE stop);
// True when the profile came from here (its file exists) or was downloaded before.
[[nodiscard]] bool IsPresentLocally(const SharedProfile& profile, const std::string& dataFolder);

// A local item of the share page.
struct LocalItem {
    SharedKind kind = SharedKind::kOther;
    std::string id;  // "game_uuid" or "Guid"
    std::string name;
    std::string imagePath;  // a game mode's "GameImagePath"; empty: no cover is sent
};

// The entries of the list file of `kind`.
[[nodiscard]] std::vector<LocalItem> ReadLocalItems(SharedKind kind, const std::string& dataFolder);

struct UploadResult {
    int sent = 0;
    int failed = 0;
    bool signedOut = false;
    bool notSignedIn = false;  // nothing was sent
};

// Uploads `items` as the user's shared profiles (public or private) with `category` (0: the
// share page's category of the kind). A game mode with a picture first uploads it as its cover;
// a failed cover keeps the profile's picture reference. `skinFolder` holds the default cover.
[[nodiscard]] UploadResult UploadLocalItems(const std::vector<LocalItem>& items, bool shared,
                                            int category, const std::string& dataFolder,
                                            const std::string& skinFolder,
                                            const CSessionStore* store, std::mutex& listLock,
                                            win::HANDLE stop);

// The local copy of one of the user's shared profiles: (kind, item) when its file is here.
[[nodiscard]] std::optional<LocalItem> LocalCopyOf(const SharedProfile& profile,
                                                   const std::string& dataFolder);

// Rates a shared profile; true on a 2xx answer.
bool RateProfile(const std::string& id, int grade, const CSessionStore* store, win::HANDLE stop,
                 bool* signedOut = nullptr);
// Deletes one of the user's shared profiles; true on a 2xx answer.
bool DeleteProfile(const std::string& id, const CSessionStore* store, win::HANDLE stop,
                   bool* signedOut = nullptr);

// What the backup has sent, by local file: the SHA-256 of the content sent last.
using BackupState = std::map<std::string, std::string>;
// Takes the local copies of `profiles` as already backed up (they are in the cloud).
void RememberBackedUp(const std::vector<SharedProfile>& profiles, const std::string& dataFolder,
                      BackupState& state);
// One backup pass: every local copy of `profiles` whose content changed since it was last sent
// is uploaded privately. Returns what was sent.
UploadResult BackupPass(const std::vector<SharedProfile>& profiles, const std::string& dataFolder,
                        BackupState& state, const CSessionStore* store, std::mutex& listLock,
                        win::HANDLE stop);

}  // namespace cloud
