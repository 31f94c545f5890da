// CCloudWnd: the cloud window. The user signs in, registers, asks for a password mail, changes
// the password and signs out here, and shares profiles with other users. Every call to the
// service runs on one of the window's workers (kept per slot); a worker never touches a control
// but hands each change to the window's thread, where the changes run in the order posted.
// Closing stops every worker and waits for it: a worker uses the window, so none outlives it.
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cloud/session_store.h"
#include "cloud/shared_profile.h"
#include "cloud/shared_transfer.h"
#include "pages/interface_mailbox.h"
#include "platform/dui/window_impl_base.h"
#include "platform/win/stoppable_thread.h"

namespace dui {
class CDialogBuilder;
class CListUI;
}  // namespace dui

namespace cloud {

constexpr int kCloudWndWidth = 800;
constexpr int kCloudWndHeight = 572;

// Pages of "cloud_funtion_tab_layout".
enum CloudPage : int {
    CLOUD_PAGE_SIGN_IN = 0,
    CLOUD_PAGE_REGISTER = 1,
    CLOUD_PAGE_MAIL_SENT = 2,
    CLOUD_PAGE_ACCOUNT = 3,
    CLOUD_PAGE_CLOUD = 4,
};

// The worker slots: what runs on each.
enum CloudSlot : int {
    CLOUD_SLOT_REGISTER_CHOICES = 1,
    CLOUD_SLOT_SIGN_IN = 2,
    CLOUD_SLOT_PASSWORD_MAIL = 3,
    CLOUD_SLOT_REGISTER = 4,
    CLOUD_SLOT_START = 5,  // the opening's renewal and lists; the public upload
    CLOUD_SLOT_PERSONAL_UPLOAD = 6,
    CLOUD_SLOT_DOWNLOAD = 7,
    CLOUD_SLOT_RATE = 8,
    CLOUD_SLOT_SHARE = 9,
    CLOUD_SLOT_BACKUP = 10,
    CLOUD_SLOT_REFRESH_PUBLIC = 11,
    CLOUD_SLOT_PASSWORD_CHANGE = 12,
    CLOUD_SLOT_ACCOUNT_PAGE = 13,
    CLOUD_SLOT_DELETE = 14,
    CLOUD_SLOT_COUNT = 15,
};

// How long the close waits for one worker before it traces it as late (and waits on): every
// request and every loop of a worker ends within a poll step of its stop.
constexpr win::DWORD kCloudWorkerJoinMs = 1000;

// The name prefix of a row's check box in the list of shared items of `kind` ("" for kOther);
// the rows are numbered from 1.
const char16_t* CheckPrefix(SharedKind kind);

class CCloudWnd : public dui::WindowImplBase {
  public:
    using Work = std::function<void(win::HANDLE stop)>;

    // `dataFolder`: the per-user data folder (native, trailing '/'); empty: the program's.
    explicit CCloudWnd(std::string dataFolder = {});
    ~CCloudWnd() override;

    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"CloudWnd"; }
    void OnFinalMessage(win::HWND) override {}
    void InitWindow() override;
    void Notify(dui::TNotifyUI& msg) override;

    // Set by the opener before the window is shown.
    void SetDpi(int dpi);

    // The close sequence: stops every worker, waits for each, closes the window.
    void CloseSequence();
    // Stops and joins every worker (the close sequence without the close).
    void StopWorkers();

    [[nodiscard]] int GetSelectedPage() const;
    [[nodiscard]] const std::string& GetDataFolder() const { return m_strDataFolder; }
    [[nodiscard]] const CSessionStore& GetSessionStore() const { return m_store; }
    // Workers that have not been joined yet (finished ones included).
    [[nodiscard]] int GetWorkerCount(int slot) const;
    // Workers of `slot` still at work.
    [[nodiscard]] int GetBusyWorkers(int slot) const;

  protected:
    dui::CDuiString GetSkinFile() override { return u"Cloud.xml"; }
    win::LRESULT OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;
    // The sort menu's pick.
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override;

    // Account (cloud_wnd_account.cpp).
    void LoadRegisterChoices();
    void LoginCloud();
    void RequestPasswordMail();
    void RegisterAccount();
    void RefreshStoredToken(win::HANDLE stop);
    void ChangeCloudPassword();
    void ShowAccountPage();
    void SignOut();
    void OpenWebmail();
    // The user's token was refused and could not be renewed: back to the sign-in page.
    void OnSignedOut();
    void ShowSignedIn(const std::string& userName);

    // Shared-profile lists (cloud_wnd_lists.cpp). Worker side: empties both lists, fetches the
    // public and the user's profiles of every category, prunes the cache and brings the user's
    // own profiles that are missing here down.
    void LoadSharedLists(win::HANDLE stop);
    // Worker side: empties one list and fetches it again.
    void ReloadList(bool personal, win::HANDLE stop);
    // Worker side: downloads the user's own profiles that are missing here.
    void SyncPersonalProfiles(const std::vector<SharedProfile>& mine, win::HANDLE stop);
    // Window's thread.
    void ClearSharedLists();
    // Empties one list, rows still waiting to be built included.
    void ClearSharedList(bool personal);
    // Queues rows for `profiles` at the end of the list; they are built a slice at a time, so
    // the window stays answering however long the list is.
    void FillProfileList(const std::vector<SharedProfile>& profiles, bool personal);
    // Builds the next slice of queued rows and queues the rest for later.
    void FillNextRows(bool personal);
    void ListLocalItems();
    void OpenSortMenu(int target);
    void SortCloudList(SortOrder order);
    [[nodiscard]] dui::CListUI* SharedList(bool personal) const;
    [[nodiscard]] std::vector<SharedProfile> CheckedProfiles(bool personal) const;
    [[nodiscard]] std::vector<SharedProfile> ListedProfiles(bool personal) const;

    // Sharing (cloud_wnd_share.cpp), started from the window's thread.
    [[nodiscard]] SharedKind SelectedKind() const;
    [[nodiscard]] std::vector<LocalItem> CheckedLocalItems() const;
    void SelectAllLocalItems();
    void DeleteSelectedLocalItems();
    void UploadCheckedItems(bool shared);
    void DownloadCheckedProfiles(bool personal);
    void RateRow(dui::CControlUI* option, int grade);
    void DeleteCheckedPersonalProfiles();
    void SharePersonalProfiles();
    void StartBackup();
    void RefreshPublicList();
    void SelectAllRows(bool personal);
    void ToggleSearch();
    void ShowStatus(const char16_t* key, bool visible);

    // Runs `work` on a new worker of `slot` with a fresh stop event; false when it could not
    // start.
    bool StartWorker(int slot, Work work);
    // Hands `step` to the window's thread (any thread); dropped once the window is closing.
    void Post(std::function<void()> step);

    // Controls.
    void SelectPage(int page);
    void SetLabelKey(const char16_t* name, const char16_t* key);
    void SetLabelText(const char16_t* name, const std::u16string& text);
    [[nodiscard]] std::string FieldText(const char16_t* name) const;
    [[nodiscard]] bool IsOptionSelected(const char16_t* name) const;

    std::string m_strDataFolder;
    CSessionStore m_store;
    // The signed-in user's name, as the sign-in or the kept session gave it (window's thread).
    std::string m_strUserName;
    // The listed profiles by id: the public list, the user's list (window's thread).
    std::map<std::string, SharedProfile> m_listed[2];
    // Held for each read-modify-write of a list or profile file by a worker.
    std::mutex m_listLock;
    std::atomic<bool> m_bBackupRunning{false};
    int m_nSortTarget = 2;  // 1 the user's list, 2 the public one
    // Rows waiting to be built, per list (window's thread), and whether a slice is posted.
    std::deque<SharedProfile> m_pendingRows[2];
    bool m_bSlicePosted[2] = {false, false};
    // The row layout, read once for all the rows it builds.
    std::unique_ptr<dui::CDialogBuilder> m_rowBuilder;

  private:
    void OnWindowInit();
    void OnClick(dui::TNotifyUI& msg) override;
    void OnItemSelect(dui::TNotifyUI& msg);
    void OnSelectChanged(dui::TNotifyUI& msg);

    int m_nDpi = 96;
    dui::CControlUI* m_pCloseBtn = nullptr;
    dui::CControlUI* m_pMaxBtn = nullptr;
    dui::CControlUI* m_pRestoreBtn = nullptr;
    dui::CControlUI* m_pMinBtn = nullptr;
    dui::CControlUI* m_pMenuBtn = nullptr;

    // Every worker started on a slot since the window opened, until the close joins them.
    std::array<std::vector<std::unique_ptr<win::CStoppableThread>>, CLOUD_SLOT_COUNT> m_workers;
    std::shared_ptr<std::array<std::atomic<int>, CLOUD_SLOT_COUNT>> m_busy =
        std::make_shared<std::array<std::atomic<int>, CLOUD_SLOT_COUNT>>();
    pages::CInterfaceMailbox m_mailbox;
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace cloud
