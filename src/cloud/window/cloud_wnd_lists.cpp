// The cloud window's three lists: the user's local items of one kind, the public shared profiles
// and the user's own, with the row cache and the sort menu.
#include <set>

#include "cloud/cloud_session.h"
#include "cloud/window/cloud_wnd.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/controls/menu.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/display.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/sync.h"
#include "platform/win/window.h"
#include "profile/text_conversion.h"
#include "ui/list_items.h"

namespace cloud {

namespace {

// Read for the first shared row. The root it builds must be a CCloudShareListItemUI, or
// FillNextRows drops the waiting rows and stops.
inline constexpr const char16_t* kRowLayout = u"XML\\CustomControlXML\\cloud_share_list_item.xml";
constexpr int kSharedRowHeight = 80;
constexpr int kLocalRowHeight = 30;
// Rows built in one step of the window's thread: a few milliseconds of work between two looks at
// the user's input.
constexpr std::size_t kRowsPerSlice = 20;

std::u16string U16(const std::string& text) {
    return profile::Utf8ToDuiString(text);
}

}  // namespace

// The prefix plus a number counted from 1 names a local item's check box: the third macro, at
// index 2, is "gamemode_macro_check_3". ListLocalItems gives these names, and the code that
// selects, uploads or deletes local items looks them up, so both must count alike.
const char16_t* CheckPrefix(SharedKind kind) {
    switch (kind) {
        case SharedKind::kGameMode:
            return u"gamemode_name_check_";
        case SharedKind::kMacro:
            return u"gamemode_macro_check_";
        case SharedKind::kLight:
            return u"gamemode_lighting_check_";
        case SharedKind::kOther:
            break;
    }
    return u"";
}

// Returns null when the control is missing or is no list, so callers have to check. The same flag
// picks the slot in the per-list arrays: 0 for public, 1 for personal.
dui::CListUI* CCloudWnd::SharedList(bool personal) const {
    return dynamic_cast<dui::CListUI*>(
        m_pm.FindControl(personal ? u"personal_cloud_list" : u"share_cloud_list"));
}

// Runs on a worker. For each category it fetches the public list, then the personal one, writes
// the result to the cache and posts the rows. After the last category it prunes the cache and
// downloads the user's own profiles. A stop or a sign-out ends it before either of these.
void CCloudWnd::LoadSharedLists(win::HANDLE stop) {
    Post([this] { ClearSharedLists(); });
    std::set<std::string> listed;
    std::vector<SharedProfile> mine;
    bool complete = true;
    for (int category = kFirstCategory; category <= kLastCategory; ++category) {
        for (const bool personal : {false, true}) {
            // A wait of zero milliseconds only tests the stop handle, so a closing window waits
            // for one fetch at most and not for the remaining categories.
            if (win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
                return;
            bool signedOut = false;
            std::optional<std::vector<SharedProfile>> profiles =
                FetchProfiles(personal, category, &m_store, stop, &signedOut);
            if (signedOut) {
                Post([this] { OnSignedOut(); });
                return;
            }
            // A failed public fetch makes complete false for good, and the cache is not pruned. A
            // failed personal fetch with nobody signed in leaves it unchanged, as there was no
            // personal list to expect. With a user signed in, a failed personal fetch also
            // prevents pruning, since that user's entries would look deleted.
            if (!profiles) {
                // Nothing listed: a list that could not be fetched says nothing about the cache.
                complete = complete && personal && !CCloudSession::Instance().SignedIn();
                continue;
            }
            // Written before the rows are posted, because SortCloudList rebuilds its rows from
            // this cache.
            WriteCachedProfiles(m_store.IniPath(), *profiles);
            // The ids, and below them the user's own profiles, are copied out here because the
            // posted call then moves the vector away.
            for (const SharedProfile& profile : *profiles)
                listed.insert(profile.id);
            if (personal)
                mine.insert(mine.end(), profiles->begin(), profiles->end());
            Post([this, personal, profiles = std::move(*profiles)] {
                FillProfileList(profiles, personal);
            });
        }
    }
    // The cache keeps only what the service listed now.
    if (complete)
        PruneProfileCache(m_store.IniPath(), listed);
    SyncPersonalProfiles(mine, stop);
}

// Fetches one list again, on a worker. Unlike LoadSharedLists it does not prune the cache: it sees
// the ids of one list, and pruning by them would throw out the entries of the other.
void CCloudWnd::ReloadList(bool personal, win::HANDLE stop) {
    Post([this, personal] { ClearSharedList(personal); });
    for (int category = kFirstCategory; category <= kLastCategory; ++category) {
        if (win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
            return;
        bool signedOut = false;
        std::optional<std::vector<SharedProfile>> profiles =
            FetchProfiles(personal, category, &m_store, stop, &signedOut);
        if (signedOut) {
            Post([this] { OnSignedOut(); });
            return;
        }
        if (!profiles)
            continue;
        WriteCachedProfiles(m_store.IniPath(), *profiles);
        Post([this, personal, profiles = std::move(*profiles)] {
            FillProfileList(profiles, personal);
        });
    }
}

// Downloads the user's profiles one by one. Only kDone counts as added, so when nothing new
// arrived the local list is not rebuilt and the check marks in it stay.
void CCloudWnd::SyncPersonalProfiles(const std::vector<SharedProfile>& mine, win::HANDLE stop) {
    int added = 0;
    for (const SharedProfile& profile : mine) {
        if (win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
            return;
        if (DownloadSharedProfile(profile, m_strDataFolder, m_listLock, stop).outcome ==
            DownloadResult::kDone)
            ++added;
    }
    if (added > 0)
        Post([this] { ListLocalItems(); });
}

void CCloudWnd::ClearSharedLists() {
    for (const bool personal : {false, true})
        ClearSharedList(personal);
}

// The rows, the ids and the waiting profiles must go together. An id left in m_listed would make
// FillNextRows skip that profile after a reload, and a waiting profile would reappear in the
// emptied list. A slice already posted still arrives and works on whatever is waiting by then.
void CCloudWnd::ClearSharedList(bool personal) {
    if (dui::CListUI* list = SharedList(personal))
        list->RemoveAll();
    m_listed[personal ? 1 : 0].clear();
    m_pendingRows[personal ? 1 : 0].clear();
}

// Appends to the waiting rows and starts building only if no slice is on its way; otherwise that
// slice picks up the new rows too. This keeps one chain of slices per list.
void CCloudWnd::FillProfileList(const std::vector<SharedProfile>& profiles, bool personal) {
    const int index = personal ? 1 : 0;
    m_pendingRows[index].insert(m_pendingRows[index].end(), profiles.begin(), profiles.end());
    if (!m_bSlicePosted[index])
        FillNextRows(personal);
}

// Builds up to kRowsPerSlice rows, then posts itself for the rest. With 45 new profiles the slices
// build 20, 20 and 5, and the third posts nothing because the queue is empty.
void CCloudWnd::FillNextRows(bool personal) {
    const int index = personal ? 1 : 0;
    m_bSlicePosted[index] = false;
    dui::CListUI* list = SharedList(personal);
    if (list == nullptr) {
        m_pendingRows[index].clear();
        return;
    }
    // The first row reads the layout; the others are built again from what it read.
    auto newRow = [this]() -> dui::CControlUI* {
        // A builder that exists has already read the layout, so it can build another row without
        // the file. It is dropped again when the first row fails, so a later call reads the layout
        // afresh.
        if (m_rowBuilder != nullptr)
            return m_rowBuilder->Create(this, &m_pm);
        m_rowBuilder = std::make_unique<dui::CDialogBuilder>();
        dui::CControlUI* first = m_rowBuilder->Create(kRowLayout, nullptr, this, &m_pm);
        if (first == nullptr)
            m_rowBuilder.reset();
        return first;
    };
    const std::u16string listName = personal ? u"personal_cloud_list" : u"share_cloud_list";
    std::deque<SharedProfile>& pending = m_pendingRows[index];
    // The pop stands in the loop header so that it also runs on continue. Skipped duplicates leave
    // the queue without counting towards the slice, and the reference to the front stays valid
    // throughout the body.
    for (std::size_t count = 0; count < kRowsPerSlice && !pending.empty(); pending.pop_front()) {
        const SharedProfile& profile = pending.front();
        // A profile already listed (a second fetch of the same list) keeps its one row.
        if (!m_listed[index].emplace(profile.id, profile).second)
            continue;
        dui::CControlUI* built = newRow();
        auto* row = dynamic_cast<ui::CCloudShareListItemUI*>(built);
        if (row == nullptr) {
            delete built;
            pending.clear();
            return;
        }
        row->SetFixedHeight(kSharedRowHeight);
        row->ShowShareIdLayout(true);
        row->SetShareId(U16(profile.id).c_str());
        // The id as user data is the key by which the selection, sort, rating and delete code gets
        // from a row back to its profile.
        row->SetUserData(U16(profile.id).c_str());
        row->SetGrade(profile.score);
        row->SetShareLanguage(u"tw");
        row->SetCheckText(U16(profile.name).c_str());
        row->SetFileUrl(U16(profile.url).c_str());
        row->SetFileName(U16(profile.fileName).c_str());
        row->SetShareName(U16(profile.sharer).c_str());
        row->SetShareTime(U16(profile.time).c_str());
        row->SetCategoryId(profile.category);
        // The list's name and the row's index before it is added: the fifth personal row gets
        // "personal_cloud_list_4".
        row->SetGradeUserData((listName + u"_" + U16(std::to_string(list->GetCount()))).c_str());
        list->Add(row);
        ++count;
    }
    if (!pending.empty()) {
        m_bSlicePosted[index] = true;
        Post([this, personal] { FillNextRows(personal); });
    }
}

// Follows the order of the rows on screen, not that of m_listed. A row whose id is no longer
// listed is left out.
std::vector<SharedProfile> CCloudWnd::ListedProfiles(bool personal) const {
    std::vector<SharedProfile> profiles;
    dui::CListUI* list = SharedList(personal);
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const std::string id = profile::WideToUtf8(list->GetItemAt(i)->GetUserData().view());
        const auto& listed = m_listed[personal ? 1 : 0];
        if (auto it = listed.find(id); it != listed.end())
            profiles.push_back(it->second);
    }
    return profiles;
}

std::vector<SharedProfile> CCloudWnd::CheckedProfiles(bool personal) const {
    std::vector<SharedProfile> profiles;
    dui::CListUI* list = SharedList(personal);
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        auto* row = dynamic_cast<ui::CCloudShareListItemUI*>(list->GetItemAt(i));
        if (row == nullptr || !row->IsChecked())
            continue;
        const auto& listed = m_listed[personal ? 1 : 0];
        if (auto it = listed.find(profile::WideToUtf8(row->GetUserData().view()));
            it != listed.end())
            profiles.push_back(it->second);
    }
    return profiles;
}

// The cases follow the order of the entries in the combo, so a change there must be made here too.
// A missing combo or no selection gives kOther, whose check box prefix is empty.
SharedKind CCloudWnd::SelectedKind() const {
    const auto* kinds = dynamic_cast<dui::CComboUI*>(m_pm.FindControl(u"Game_mode_share"));
    switch (kinds != nullptr ? kinds->GetCurSel() : -1) {
        case 0:
            return SharedKind::kGameMode;
        case 1:
            return SharedKind::kMacro;
        case 2:
            return SharedKind::kLight;
        default:
            return SharedKind::kOther;
    }
}

// Rebuilds the list for the selected kind, so earlier check marks are lost. A row's position is
// the item's position in ReadLocalItems, which the deletion relies on.
void CCloudWnd::ListLocalItems() {
    auto* list = dynamic_cast<dui::CListUI*>(m_pm.FindControl(u"gamemode_list"));
    if (list == nullptr)
        return;
    list->RemoveAll();
    const SharedKind kind = SelectedKind();
    const std::vector<LocalItem> items = ReadLocalItems(kind, m_strDataFolder);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* row = new dui::CListContainerElementUI;
        row->SetFixedHeight(kLocalRowHeight);
        row->SetAttribute(u"childvalign", u"vcenter");
        list->Add(row);
        auto* check = new dui::CCheckBoxUI;
        row->Add(check);
        check->SetName((std::u16string(CheckPrefix(kind)) + U16(std::to_string(i + 1))).c_str());
        check->SetAttribute(u"style", u"cloud_gm_name_style");
        check->SetText(U16(items[i].name).c_str());
    }
}

// The target is stored because the choice arrives later as a message that does not say which list
// it was meant for; SortCloudList reads it then.
void CCloudWnd::OpenSortMenu(int target) {
    m_nSortTarget = target;
    win::POINT point{};
    dui::GetCursorPos(&point);
    // Deletes itself when it closes, or at once when it cannot open.
    auto* menu = new dui::CMenuWnd();
    (void)menu->Init(nullptr, dui::STRINGorID(u"XML\\Menus\\sortlist.xml"), point, &m_pm);
}

// Receives the sort menu's choice. The unique_ptr takes the record over first, so it is freed on
// each way out, also when the clicked item is no sort order.
win::LRESULT CCloudWnd::HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM,
                                            win::BOOL& bHandled) {
    if (uMsg != dui::WM_MENUCLICK)
        return 0;
    // The record belongs to the receiver.
    const std::unique_ptr<dui::MenuCmd> command(reinterpret_cast<dui::MenuCmd*>(wParam));
    bHandled = win::FALSE;
    if (command == nullptr)
        return 0;
    if (const std::optional<SortOrder> order = SortOrderOfMenuItem(command->szName.view()))
        SortCloudList(*order);
    return 0;
}

// Sorts pairs of key and id taken from the rows, then rebuilds the list in that order. The key is
// the grade or, for the other orders, the share time turned into a number, so SortRows compares
// plain numbers in both cases.
void CCloudWnd::SortCloudList(SortOrder order) {
    const bool personal = m_nSortTarget == 1;
    dui::CListUI* list = SharedList(personal);
    if (list == nullptr)
        return;
    const bool byGrade = order == SortOrder::kGradeHighFirst || order == SortOrder::kGradeLowFirst;
    std::vector<SortRow> rows;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = dynamic_cast<ui::CCloudShareListItemUI*>(list->GetItemAt(i));
        if (row == nullptr)
            continue;
        const std::string id = profile::WideToUtf8(row->GetUserData().view());
        const double key = byGrade
                               ? row->GetGrade()
                               : ShareTimeValue(profile::WideToUtf8(row->GetShareTime().view()));
        rows.push_back({key, id});
    }
    rows = SortRows(std::move(rows), order);
    // The rows are built again from the cache, in the new order.
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    for (const SortRow& row : rows)
        ids.push_back(row.id);
    const std::vector<SharedProfile> sorted = ReadCachedProfiles(m_store.IniPath(), ids);
    // The clearing must come before the filling: ids still in m_listed would be taken for
    // duplicates and their rows skipped.
    ClearSharedList(personal);
    FillProfileList(sorted, personal);
}

}  // namespace cloud
