// Start-up bootstrap of the per-user folder. Nothing the user made is ever overwritten or dropped:
// profiles are only seeded where missing, and damaged files are kept aside before a default
// replaces them.
#include "app/data/user_data_bootstrap.h"

#include <array>

#include "app/data/data_folders.h"
#include "app/data/game_mode_list_update.h"
#include "app/data/stale_files.h"
#include "platform/win/codepage.h"
#include "platform/win/folders.h"
#include "platform/win/path.h"
#include "platform/win/trace.h"
#include "profile/data_files.h"
#include "profile/file_set_aside.h"
#include "profile/file_set_update.h"
#include "profile/json_value_access.h"
#include "profile/version_file.h"

namespace app {

namespace {

using profile::CJsonFile;
using profile::JsonReadResult;

// The profiles that the default lists name, in the order they are seeded.
constexpr std::array<std::u16string_view, 3> kSpecialProfileFiles = {
    u"special_game_mode1.json", u"special_game_mode2.json", u"special_game_mode3.json"};
constexpr std::array<std::u16string_view, 5> kDefaultGameProfileFiles = {
    u"Default_Game1.json", u"Default_Game2.json", u"Default_Game3.json", u"Default_Game4.json",
    u"Default_Game5.json"};

enum class UserFileState {
    Usable,   // a document the program can work with
    Absent,   // no file, or one that holds nothing (no text, or the text "null")
    Damaged,  // a file whose content cannot be used: unreadable, malformed or not an object
};

UserFileState Examine(const CJsonFile& file, std::u16string_view path, Json::Value& document) {
    switch (file.ReadJson(path, document)) {
        case JsonReadResult::Missing:
        case JsonReadResult::Empty:
        case JsonReadResult::TooLarge:  // the read has already kept it aside
            return UserFileState::Absent;
        case JsonReadResult::Unreadable:
        case JsonReadResult::Malformed:
            return UserFileState::Damaged;
        case JsonReadResult::Parsed:
            break;
    }
    if (document.isObject()) {
        return UserFileState::Usable;
    }
    return document.isNull() ? UserFileState::Absent : UserFileState::Damaged;
}

// One run of the bootstrap over a pair of folders.
class Bootstrap {
  public:
    Bootstrap(const CJsonFile& file, std::u16string_view defaultFolder,
              std::u16string_view userFolder, BootstrapResult& result)
        : m_file(file),
          m_defaultFolder(defaultFolder),
          m_userFolder(userFolder),
          m_result(result) {}

    void SpecialGameModes(ISmartEyesSettings& smartEyes) {
        Json::Value list;
        if (ReadList(profile::kSpecialGameModeListFile, list) != UserFileState::Usable) {
            // The copied settings take effect at the next start; this run checks at 9:00.
            (void)smartEyes.SetSenseTime(kFirstStartSenseHour, kFirstStartSenseMinute);
            (void)Copy(profile::kSpecialGameModeListFile);
            EnsureProfile(profile::kSmartEyesProfileFile);
            for (const std::u16string_view name : kSpecialProfileFiles) {
                EnsureProfile(name);
            }
            return;
        }
        SeedNamedProfiles(list);
        const Json::Value& info = profile::JsonMember(list, "SmartEyesInfo");
        smartEyes.SetActivated(profile::JsonGetBool(info, "ActivateSmartEyes"));
        smartEyes.SetStarted(profile::JsonGetBool(info, "StarteSmartEyes"));
        const Json::Value& sense = profile::JsonMember(info, "SmartEyesSense");
        for (Json::ArrayIndex i = 0; i < profile::JsonSize(sense); ++i) {
            // The settings refuse indices they do not have.
            (void)smartEyes.SetSenseFlag(
                static_cast<int>(i), profile::JsonGetBool(profile::JsonAt(sense, i), "SenseFlags"));
        }
        if (smartEyes.IsActivated()) {
            m_result.bSpecialGameMode = true;
        }
        (void)smartEyes.SetSenseTime(profile::JsonGetInt(info, "SmartEyeswHour"),
                                     profile::JsonGetInt(info, "SmartEyeswMinute"));
    }

    void GameModes() {
        Json::Value list;
        const std::u16string versionPath = UserPath(profile::kVersionFile);
        if (ReadList(profile::kGameModeListFile, list) != UserFileState::Usable) {
            (void)Copy(profile::kGameModeListFile);
            for (const std::u16string_view name : kDefaultGameProfileFiles) {
                EnsureProfile(name);
            }
            if (!profile::HasVersionFile(m_file, versionPath)) {
                WriteVersion();
            }
            return;
        }
        SeedNamedProfiles(list);
        if (profile::HasVersionFile(m_file, versionPath)) {
            return;
        }
        // A list from before the version marker. The marker is written only once the list is up
        // to date, so a run that cannot read the defaults tries again at the next start.
        if (!UpdateGameModeList(m_file, m_defaultFolder, m_userFolder)) {
            win::Trace("BootstrapUserData: game-mode list not updated");
            return;
        }
        m_result.bGameModeListUpdated = true;
        m_result.written.emplace_back(profile::kGameModeListFile);
        WriteVersion();
        for (const std::u16string_view name : kDefaultGameProfileFiles) {
            EnsureProfile(name);
        }
    }

  private:
    std::u16string UserPath(std::u16string_view name) const {
        return profile::DataFilePath(m_userFolder, name);
    }

    // The user's list; a damaged one is kept aside, as the default will replace it.
    UserFileState ReadList(std::u16string_view name, Json::Value& document) {
        const UserFileState state = Examine(m_file, UserPath(name), document);
        if (state == UserFileState::Damaged) {
            KeepAside(name);
        }
        return state;
    }

    // Seeds a profile unless the user has one that reads as a document.
    void EnsureProfile(std::u16string_view name) {
        Json::Value document;
        const UserFileState state = Examine(m_file, UserPath(name), document);
        if (state == UserFileState::Usable) {
            return;
        }
        if (state == UserFileState::Damaged) {
            KeepAside(name);
        }
        (void)Copy(name);
    }

    // Every profile a present list names. A damaged one is kept aside (the user is told which
    // and where), so that nothing replaces it unseen later. A start cut short between the copy of
    // a list and the copies of its profiles leaves a list naming profiles that do not exist. Each
    // missing profile that has a default is seeded now; one without (the user's own game mode)
    // reads as the default profile wherever it is used.
    void SeedNamedProfiles(const Json::Value& list) {
        const Json::Value& entries = profile::JsonMember(list, "gamemodeinfo");
        for (Json::ArrayIndex i = 0; i < profile::JsonSize(entries); ++i) {
            const std::string uuid =
                profile::JsonGetString(profile::JsonAt(entries, i), "game_uuid");
            const std::u16string user =
                profile::ItemFilePath(m_userFolder, uuid, profile::kProfileExtension);
            if (user.empty()) {
                continue;
            }
            const std::u16string name = user.substr(m_userFolder.size());
            Json::Value document;
            if (Examine(m_file, user, document) == UserFileState::Damaged) {
                KeepAside(name);
            }
            if (win::FileExists(win::ToNativePath(user)) || !IsUsableFolder(m_defaultFolder)) {
                continue;
            }
            if (win::FileExists(win::ToNativePath(profile::DataFilePath(m_defaultFolder, name)))) {
                (void)Copy(name);
            }
        }
    }

    // The default document rewritten as the user's file. False when the default cannot be read
    // (then the user's file is left alone) or the write failed.
    bool Copy(std::u16string_view name) {
        Json::Value document;
        if (!IsUsableFolder(m_defaultFolder) ||
            m_file.ReadJson(profile::DataFilePath(m_defaultFolder, name), document) !=
                JsonReadResult::Parsed ||
            document.isNull()) {
            win::Trace("BootstrapUserData: no default %s", win::Utf16ToUtf8(name).c_str());
            return false;
        }
        if (m_file.WriteJson(UserPath(name), document) != 0) {
            return false;
        }
        m_result.written.emplace_back(name);
        return true;
    }

    void KeepAside(std::u16string_view name) {
        std::u16string kept = profile::KeepFileAside(UserPath(name), m_file.GetTimeStampText());
        if (!kept.empty()) {
            m_result.keptAside.push_back(std::move(kept));
        }
    }

    void WriteVersion() {
        if (profile::WriteVersionFile(m_file, UserPath(profile::kVersionFile))) {
            m_result.written.emplace_back(profile::kVersionFile);
        }
    }

    const CJsonFile& m_file;
    std::u16string_view m_defaultFolder;
    std::u16string_view m_userFolder;
    BootstrapResult& m_result;
};

bool ReadObject(const CJsonFile& file, std::u16string_view path, Json::Value& document) {
    return file.ReadJson(path, document) == JsonReadResult::Parsed && document.isObject();
}

}  // namespace

BootstrapResult BootstrapUserData(const CJsonFile& file, std::u16string_view defaultFolder,
                                  std::u16string_view userFolder, ISmartEyesSettings& smartEyes) {
    BootstrapResult result;
    if (!IsUsableFolder(userFolder)) {
        // Never fall back to names relative to the working folder.
        win::Trace("BootstrapUserData: no user data folder");
        return result;
    }
    // What a killed process left: an update of several files is finished (or undone) before
    // anything reads them, and temporary files go.
    (void)profile::FinishFileSetUpdate(userFolder);
    (void)RemoveStaleFiles(userFolder);
    Bootstrap bootstrap(file, defaultFolder, userFolder, result);
    bootstrap.SpecialGameModes(smartEyes);
    bootstrap.GameModes();
    return result;
}

bool UpdateGameModeList(const CJsonFile& file, std::u16string_view defaultFolder,
                        std::u16string_view userFolder) {
    if (!IsUsableFolder(defaultFolder) || !IsUsableFolder(userFolder)) {
        return false;
    }
    Json::Value defaults;
    Json::Value user;
    const std::u16string userPath = profile::DataFilePath(userFolder, profile::kGameModeListFile);
    if (!ReadObject(file, profile::DataFilePath(defaultFolder, profile::kGameModeListFile),
                    defaults) ||
        !ReadObject(file, userPath, user)) {
        return false;
    }
    return file.WriteJson(userPath, UpdatedGameModeList(defaults, std::move(user))) == 0;
}

}  // namespace app
