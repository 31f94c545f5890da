// What the user does with local items and shared profiles: select, delete, upload, download,
// rate, share, back up. Each call to the service runs on a worker with a copy of the rows it
// works on; the rows change only once the service answered.
#include <filesystem>

#include "cloud/cloud_session.h"
#include "cloud/window/cloud_wnd.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/option.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/sync.h"
#include "profile/data_files.h"
#include "profile/game_mode_lists.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "profile/macro_library.h"
#include "profile/text_conversion.h"
#include "ui/list_items.h"
#include "ui/msg_wnd.h"

namespace cloud {

namespace {

// How often the backup looks at the user's profiles.
constexpr win::DWORD kBackupIntervalMs = 500 * 1000;

// Only the answer 1 counts as yes. The question does not name the item, and the callers ask it
// again for each one.
bool Confirmed(win::HWND owner) {
    return ui::ShowMsgWnd(owner, u"", u"cloud_delete_question_text", 0, 1,
                          ui::MSGWND_CONFIRM_CANCEL) == 1;
}

// Removes the light effect at `position` of the first light list and its file.
bool DeleteLocalLight(const std::string& folder, int position) {
    const profile::CJsonFile file;
    const std::u16string path =
        profile::DataFilePath(profile::Utf8ToDuiString(folder), kLightListFile);
    Json::Value list = file.ReadJsonForUpdate(path);
    // The lights lie one level down: the first element of LightInfo is itself the array of lights.
    // Anything else there ends the call before the list is changed.
    if (!profile::JsonAt(profile::JsonMember(list, "LightInfo"), 0).isArray())
        return false;
    Json::Value removed;
    // removeIndex hands back the entry it takes out, whose Guid is needed below to find the file.
    // A position past the end makes it return false, and the list on disk stays as it was.
    if (!profile::JsonMutableAt(profile::JsonMutableMember(list, "LightInfo"), 0)
             .removeIndex(static_cast<Json::ArrayIndex>(position), &removed))
        return false;
    // The list is written before the light's file is removed. If the write fails, entry and file
    // both remain; the other order could leave an entry without its file.
    if (file.WriteJson(path, list) != 0)
        return false;
    const std::u16string item =
        profile::ItemFilePath(profile::Utf8ToDuiString(folder),
                              profile::JsonGetString(removed, "Guid"), profile::kLightExtension);
    std::error_code ignored;
    // The error code overload does not throw, so a file that is already gone does not turn a
    // finished deletion into a failure.
    if (!item.empty())
        std::filesystem::remove(profile::WideToUtf8(item), ignored);
    return true;
}

// Deletes macro `position` of the library, renumbering the profiles' references, and its events
// file: unlike the macro page, the cloud window's deletion leaves no "<Guid>.mac" behind.
bool DeleteLocalMacro(const profile::CJsonFile& file, std::u16string_view folder, int position) {
    // Read before the deletion, because afterwards the Guid can no longer be looked up at this
    // position. ArrayIndex is unsigned, so a negative position becomes 0 for this read alone;
    // DeleteMacro still gets the original value.
    const Json::Value entry = profile::JsonAt(
        profile::JsonMember(file.ReadJson(profile::DataFilePath(folder, profile::kMacroListFile)),
                            "MacroInfo"),
        static_cast<Json::ArrayIndex>(position < 0 ? 0 : position));
    if (!profile::DeleteMacro(file, folder, position))
        return false;
    const std::u16string item = profile::ItemFilePath(folder, profile::JsonGetString(entry, "Guid"),
                                                      profile::kMacroExtension);
    std::error_code ignored;
    if (!item.empty())
        std::filesystem::remove(profile::WideToUtf8(item), ignored);
    return true;
}

}  // namespace

// Reads the items again and pairs them with the check boxes by position: item 0 belongs to the box
// numbered 1. The rows on screen must therefore come from the same kind and the same state of the
// data folder.
std::vector<LocalItem> CCloudWnd::CheckedLocalItems() const {
    const SharedKind kind = SelectedKind();
    const std::vector<LocalItem> items = ReadLocalItems(kind, m_strDataFolder);
    std::vector<LocalItem> checked;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::u16string name =
            std::u16string(CheckPrefix(kind)) + profile::Utf8ToDuiString(std::to_string(i + 1));
        if (IsOptionSelected(name.c_str()))
            checked.push_back(items[i]);
    }
    return checked;
}

void CCloudWnd::SelectAllLocalItems() {
    const SharedKind kind = SelectedKind();
    const std::size_t count = ReadLocalItems(kind, m_strDataFolder).size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string name =
            std::u16string(CheckPrefix(kind)) + profile::Utf8ToDuiString(std::to_string(i + 1));
        if (auto* check = dynamic_cast<dui::COptionUI*>(m_pm.FindControl(name.c_str())))
            check->Selected(true);
    }
}

// Asks about each selected item in turn. A refusal ends the loop, but the items confirmed before
// it are already deleted. The list is rebuilt in either case, which gives the check boxes their
// new numbers.
void CCloudWnd::DeleteSelectedLocalItems() {
    const SharedKind kind = SelectedKind();
    const std::vector<LocalItem> items = ReadLocalItems(kind, m_strDataFolder);
    const profile::CJsonFile file;
    const std::u16string folder = profile::Utf8ToDuiString(m_strDataFolder);
    // Game modes below this index sit in device slots. With a count of 3 and five selected modes,
    // the indexes 4 and 3 are asked about and deleted, while 2, 1 and 0 are kept and reported once
    // at the end. The other kinds have no slots, so 0 lets them all through.
    const int hardware = kind == SharedKind::kGameMode
                             ? profile::ParseGameModeList(file.ReadJson(profile::DataFilePath(
                                                              folder, profile::kGameModeListFile)))
                                   .nHardwareCount
                             : 0;
    bool keptHardware = false;
    // From the last row up, so the rows not yet visited keep their positions.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        const std::u16string name =
            std::u16string(CheckPrefix(kind)) + profile::Utf8ToDuiString(std::to_string(i + 1));
        if (!IsOptionSelected(name.c_str()))
            continue;
        // A game mode in a device slot goes only through the game-mode bar's slot handling.
        if (i < hardware) {
            keptHardware = true;
            continue;
        }
        if (!Confirmed(m_hWnd))
            break;
        // Locked per item and after the question, so workers that need the list lock are not held
        // up while the user decides.
        std::lock_guard<std::mutex> lock(m_listLock);
        if (kind == SharedKind::kGameMode)
            profile::RemoveGameMode(file, folder, i);
        else if (kind == SharedKind::kMacro)
            DeleteLocalMacro(file, folder, i);
        else if (kind == SharedKind::kLight)
            DeleteLocalLight(m_strDataFolder, i);
    }
    ListLocalItems();
    if (keptHardware)
        ui::ShowMsgWnd(m_hWnd, u"", u"cloud_hardware_kept_text", 0, 1, ui::MSGWND_CONFIRM);
}

void CCloudWnd::ShowStatus(const char16_t* key, bool visible) {
    SetLabelKey(u"down_time", key);
    if (dui::CControlUI* label = m_pm.FindControl(u"down_time"))
        label->SetVisible(visible);
}

// Copies the checked items and the resource path on the window's thread and leaves the upload to a
// worker. The result is posted first; the list that received the items is reloaded afterwards.
void CCloudWnd::UploadCheckedItems(bool shared) {
    std::vector<LocalItem> items = CheckedLocalItems();
    const std::string skin = profile::WideToUtf8(dui::CPaintManagerUI::GetResourcePath().view());
    const int slot = shared ? CLOUD_SLOT_START : CLOUD_SLOT_PERSONAL_UPLOAD;
    ShowStatus(u"cloud_uploading_text", true);
    StartWorker(slot, [this, items = std::move(items), shared, skin](win::HANDLE stop) {
        const UploadResult result =
            UploadLocalItems(items, shared, 0, m_strDataFolder, skin, &m_store, m_listLock, stop);
        Post([this, result] {
            if (result.signedOut) {
                OnSignedOut();
                return;
            }
            // The label stays visible only for a problem. After a full success the text is set but
            // the label is hidden, which takes the uploading text away.
            ShowStatus(result.notSignedIn  ? u"cloud_sign_in_first_text"
                       : result.failed > 0 ? u"cloud_upload_failed_text"
                                           : u"cloud_upload_done_text",
                       result.notSignedIn || result.failed > 0);
        });
        // Even a partly failed upload reloads the list if something was sent: the public list for
        // shared items, the personal one otherwise.
        if (result.sent > 0)
            ReloadList(!shared, stop);
    });
}

// Downloads the checked rows one after another and reports once at the end. A stop leaves without
// a report.
void CCloudWnd::DownloadCheckedProfiles(bool personal) {
    std::vector<SharedProfile> rows = CheckedProfiles(personal);
    ShowStatus(u"cloud_downloading_text", true);
    StartWorker(CLOUD_SLOT_DOWNLOAD, [this, rows = std::move(rows)](win::HANDLE stop) {
        int failed = 0;
        int added = 0;
        int resetKeys = 0;
        for (const SharedProfile& row : rows) {
            if (win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
                return;
            const DownloadResult result =
                DownloadSharedProfile(row, m_strDataFolder, m_listLock, stop);
            if (result.outcome == DownloadResult::kDone) {
                ++added;
                resetKeys += result.resetKeys;
            } else if (result.outcome != DownloadResult::kPresent) {
                ++failed;
            }
        }
        Post([this, failed, added, resetKeys] {
            // Rebuilding the local list clears its check marks, so it happens only when a download
            // really added something.
            if (added > 0)
                ListLocalItems();
            ShowStatus(failed > 0 ? u"cloud_download_failed_text" : u"cloud_download_done_text",
                       failed > 0);
            // The count of reset keys is appended to the looked-up text, so this message goes out
            // as ready text, with 0 where a text key would have 1.
            if (resetKeys > 0) {
                const std::u16string text = std::u16string(dui::CResourceManager::GetInstance()
                                                               ->GetText(u"cloud_keys_reset_text")
                                                               .view()) +
                                            profile::Utf8ToDuiString(std::to_string(resetKeys));
                ui::ShowMsgWnd(m_hWnd, u"", text.c_str(), 0, 0, ui::MSGWND_CONFIRM);
            }
        });
    });
}

void CCloudWnd::RateRow(dui::CControlUI* option, int grade) {
    // The row that holds the option, and its list, as they are at the click.
    dui::CControlUI* control = option;
    ui::CCloudShareListItemUI* row = nullptr;
    // Climbs from the clicked option through its parents to the enclosing row. If the top is
    // reached without one, the click did not come from a shared row and is ignored.
    while (control != nullptr && row == nullptr) {
        row = dynamic_cast<ui::CCloudShareListItemUI*>(control);
        control = control->GetParent();
    }
    if (row == nullptr)
        return;
    const std::string id = profile::WideToUtf8(row->GetUserData().view());
    if (!m_listed[0].count(id) && !m_listed[1].count(id))
        return;
    // The grade shows at once, before the service is asked. The worker passes back nothing but a
    // sign-out.
    row->SetGrade(grade);
    StartWorker(CLOUD_SLOT_RATE, [this, id, grade](win::HANDLE stop) {
        bool signedOut = false;
        RateProfile(id, grade, &m_store, stop, &signedOut);
        if (signedOut)
            Post([this] { OnSignedOut(); });
    });
}

// Asks once per checked row, from the bottom up. A refusal stops the questions, yet the profiles
// confirmed before it are still deleted. Only ids go to the worker, since rows can change while it
// runs.
void CCloudWnd::DeleteCheckedPersonalProfiles() {
    std::vector<std::string> confirmed;
    const std::vector<SharedProfile> checked = CheckedProfiles(true);
    for (auto it = checked.rbegin(); it != checked.rend(); ++it) {
        if (!Confirmed(m_hWnd))
            break;
        confirmed.push_back(it->id);
    }
    if (confirmed.empty())
        return;
    StartWorker(CLOUD_SLOT_DELETE, [this, confirmed](win::HANDLE stop) {
        for (const std::string& id : confirmed) {
            bool signedOut = false;
            const bool deleted = DeleteProfile(id, &m_store, stop, &signedOut);
            // The row goes only once the service has deleted the profile.
            Post([this, id, deleted, signedOut] {
                if (signedOut) {
                    OnSignedOut();
                    return;
                }
                // A failed deletion keeps its row and tells the user; the worker meanwhile goes on
                // with the next id.
                if (!deleted) {
                    ui::ShowMsgWnd(m_hWnd, u"", u"cloud_delete_failed_text", 0, 1,
                                   ui::MSGWND_CONFIRM);
                    return;
                }
                dui::CListUI* list = SharedList(true);
                // Looked up by id at this moment, because the list may have been sorted or
                // reloaded since the click and an index from then could hit another row.
                for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
                    if (profile::WideToUtf8(list->GetItemAt(i)->GetUserData().view()) == id) {
                        list->RemoveAt(i);
                        break;
                    }
                }
                // The id must leave together with the row, or FillNextRows would skip the profile
                // as a duplicate if a later fetch lists it again.
                m_listed[1].erase(id);
            });
            if (signedOut || win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
                return;
        }
    });
}

// Shares from the local copies: a checked profile without one is left out, and so are lights.
void CCloudWnd::SharePersonalProfiles() {
    std::vector<LocalItem> items;
    for (const SharedProfile& profile : CheckedProfiles(true)) {
        std::optional<LocalItem> item = LocalCopyOf(profile, m_strDataFolder);
        if (item && item->kind != SharedKind::kLight)
            items.push_back(*item);
    }
    StartWorker(CLOUD_SLOT_SHARE, [this, items = std::move(items)](win::HANDLE stop) {
        int sent = 0;
        for (const LocalItem& item : items) {
            if (win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
                return;
            const int category =
                item.kind == SharedKind::kGameMode ? kCategoryGameMode : kCategoryBackupMacro;
            // Items go up one at a time because the category belongs to the whole call and game
            // modes and macros need different ones.
            const UploadResult result = UploadLocalItems({item}, true, category, m_strDataFolder,
                                                         {}, &m_store, m_listLock, stop);
            sent += result.sent;
            if (result.signedOut) {
                Post([this] { OnSignedOut(); });
                return;
            }
        }
        if (sent > 0)
            ReloadList(false, stop);
    });
}

// exchange sets the flag and returns its former value in one step, so two starts cannot both find
// it false. The worker resets it as it ends, which allows a new backup later.
void CCloudWnd::StartBackup() {
    // One backup at a time: a second click has nothing to add.
    if (m_bBackupRunning.exchange(true))
        return;
    StartWorker(CLOUD_SLOT_BACKUP, [this](win::HANDLE stop) {
        // The user's profiles as the service holds them now.
        auto mine = [this, stop] {
            std::vector<SharedProfile> profiles;
            for (int category = kFirstCategory; category <= kLastCategory; ++category) {
                // A category that cannot be fetched is passed over, so the result may be partial.
                if (auto listed = FetchProfiles(true, category, &m_store, stop))
                    profiles.insert(profiles.end(), listed->begin(), listed->end());
            }
            return profiles;
        };
        // Lives outside the loop because what is remembered here is handed to each pass. It is
        // filled from the service's present holdings before the first pass.
        BackupState state;
        RememberBackedUp(mine(), m_strDataFolder, state);
        // The wait is both timer and stop test. 500 * 1000 ms is 8 minutes 20 seconds, so the
        // first pass runs that long after the start. A signalled stop ends the wait at once with a
        // result other than WAIT_TIMEOUT, and the loop is left.
        while (win::WaitForSingleObject(stop, kBackupIntervalMs) == win::WAIT_TIMEOUT) {
            const UploadResult result =
                BackupPass(mine(), m_strDataFolder, state, &m_store, m_listLock, stop);
            if (result.sent > 0)
                ReloadList(true, stop);
        }
        m_bBackupRunning = false;
    });
}

void CCloudWnd::RefreshPublicList() {
    StartWorker(CLOUD_SLOT_REFRESH_PUBLIC, [this](win::HANDLE stop) { ReloadList(false, stop); });
}

void CCloudWnd::SelectAllRows(bool personal) {
    dui::CListUI* list = SharedList(personal);
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        if (auto* row = dynamic_cast<ui::CCloudShareListItemUI*>(list->GetItemAt(i)))
            row->SetChecked(true);
    }
}

// A hidden search field is shown, and a visible one is hidden only while it is empty. With text in
// it the click changes nothing, so a search in use does not vanish.
void CCloudWnd::ToggleSearch() {
    dui::CControlUI* search = m_pm.FindControl(u"seach_list");
    if (search == nullptr)
        return;
    if (!search->IsVisible())
        search->SetVisible(true);
    else if (search->GetText().IsEmpty())
        search->SetVisible(false);
}

}  // namespace cloud
