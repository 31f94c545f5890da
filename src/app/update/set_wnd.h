// CSetWnd: the settings window. It offers the interface languages and is the update page: one row
// per connected model and the application, filled by a check when it opens, from which the user
// downloads and installs newer versions. Three threads work behind the page (check, download,
// install); they never touch a control but hand every change to the window's thread, in order.
// The window can always be closed: closing stops the threads (a download in flight is cancelled
// and leaves nothing) and removes the window's download folder; a started installer runs on.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cloud/http_client.h"
#include "device/device_catalogue.h"
#include "platform/dui/window_impl_base.h"
#include "platform/win/stoppable_thread.h"
#include "profile/json_file.h"

namespace dui {
class CComboUI;
class CListUI;
}  // namespace dui

namespace ui {
class CUpdateInfoListItemUI;
}

namespace app {

class CInstallerWatch;

enum UpdatePageState : int {
    UPDATE_PAGE_CHECKING = 0,
    UPDATE_PAGE_AVAILABLE = 1,
    UPDATE_PAGE_NO_SERVICE = 2,
    UPDATE_PAGE_UPDATING = 3,
    UPDATE_PAGE_UP_TO_DATE = 4,
};

constexpr int kSetWndWidth = 900;
constexpr int kSetWndHeight = 500;
inline constexpr const char16_t* kUpdateFailedText = u"Update failed!";

class CSetWnd : public dui::WindowImplBase {
  public:
    CSetWnd();
    ~CSetWnd() override;

    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"SetWnd"; }
    void OnFinalMessage(win::HWND) override {}
    void InitWindow() override;
    void Notify(dui::TNotifyUI& msg) override;

    // Set by the opener before the window is shown.
    void SetDpi(int dpi);
    void SetOwnerParams(win::HWND mainWnd, int languageIndex);
    void SetDeviceCodes(std::vector<device::DeviceCodeRecord> codes);

    void SetUpdateState(int state);
    [[nodiscard]] int GetUpdateState() const { return m_nUpdateState; }
    bool AddUpdateItem(const cloud::UpdateInfo& info);
    // Shows a model's result in its row and dates the check: every model's result writes
    // today's date, answered or not.
    bool UpdateItemFromResult(const cloud::UpdateInfo& info, int row);
    void MarkCheckedItems();
    void OnUpdaterMessage(win::WPARAM wParam, win::LPARAM lParam);
    // The installer of `row` has ended with `exitCode` (-1: ended by a signal). A row whose
    // installer reported nothing ends by it: finished for 0, failed otherwise.
    void OnInstallerEnded(int row, int exitCode);
    // Signals the threads and joins them (each ends on its stop within a poll step).
    void StopThreads();
    [[nodiscard]] const std::string& GetUpdateFolder() const { return m_strUpdateFolder; }

    [[nodiscard]] ui::CUpdateInfoListItemUI* RowAt(int row) const;
    [[nodiscard]] int GetRowCount() const;
    [[nodiscard]] const std::vector<cloud::UpdateInfo>& GetUpdateInfos() const {
        return m_vecUpdateInfos;
    }
    [[nodiscard]] int GetInstallingRow() const { return m_nInstallingRow; }
    [[nodiscard]] pid_t GetInstallerPid() const { return m_installerPid.load(); }
    [[nodiscard]] const std::u16string& GetLastUpdateTime() const { return m_strLastUpdateTime; }

  protected:
    dui::CDuiString GetSkinFile() override { return u"setwnd.xml"; }
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override;
    win::LRESULT OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;

  private:
    // What the threads may read of a row, kept by the window's thread.
    struct RowView {
        int state = 0;
        bool checked = false;
        int deviceId = 0;
        std::u16string url;
        std::string localFile;
        std::string sha256;
    };

    void OnWindowInit();
    void OnClick(dui::TNotifyUI& msg) override;
    void OnSelectChanged(dui::TNotifyUI& msg);
    void OnItemSelect(dui::TNotifyUI& msg);
    void LoadLanguageList();
    void StartThreads();
    void RequestClose();
    void SetRowState(int row, int state);
    // Row `row` failed (state 8) for the reason the language key `why` names.
    void FailRow(int row, const char16_t* why);
    // The installing row is finished: its new version is its current one.
    void FinishInstalledRow(ui::CUpdateInfoListItemUI* item);
    // Once no row waits for or is in its download or installation, the page says what is left.
    void ShowPageAfterRowEnded();
    void FinishCheck(int failures);
    void ShowUpdateButton(bool show);
    void WriteUpdateTime();
    void SetLocalFile(cloud::UpdateInfo& info) const;
    // Copies the rows for the threads and wakes the install thread.
    void SyncRows();
    std::vector<RowView> RowsForThreads() const;

    // Hands `step` to the window's thread; steps run in the order they were posted.
    void PostStep(std::function<void()> step);
    void RunSteps();

    win::DWORD CheckThreadProc(win::HANDLE stop, std::vector<device::DeviceCodeRecord> codes);
    win::DWORD DownloadThreadProc(win::HANDLE stop);
    win::DWORD InstallThreadProc(win::HANDLE stop);
    static void OnDownloadProgress(double total, double done, void* item);

    std::vector<device::DeviceCodeRecord> m_vecDeviceCodes;
    std::vector<cloud::UpdateInfo> m_vecUpdateInfos;
    dui::CListUI* m_pUpdateList = nullptr;
    dui::CControlUI* m_pCloseBtn = nullptr;
    dui::CControlUI* m_pMaxBtn = nullptr;
    dui::CControlUI* m_pRestoreBtn = nullptr;
    dui::CControlUI* m_pMinBtn = nullptr;
    dui::CControlUI* m_pMenuBtn = nullptr;
    dui::CControlUI* m_pLaterBtn = nullptr;
    dui::CComboUI* m_pLanguageCombo = nullptr;
    int m_nItemCount = 0;
    int m_nInstallingRow = -1;
    std::atomic<pid_t> m_installerPid{0};
    // How long an installer's reports may still be on their way after its process ended.
    static constexpr win::DWORD kInstallerReportGraceMs = 500;
    win::HWND m_hMainWnd = nullptr;
    int m_nLanguageIndex = -1;
    int m_nDpi = 96;
    int m_nUpdateState = UPDATE_PAGE_CHECKING;
    std::u16string m_strLastUpdateTime;
    std::string m_strUpdateFolder;
    profile::CJsonFile m_JsonFile;
    cloud::CHttpClient m_HttpClient;

    win::CStoppableThread m_CheckThread;
    win::CStoppableThread m_DownloadThread;
    win::CStoppableThread m_InstallThread;
    // Auto-reset wake-ups of the download thread (a confirmation) and the install thread (a
    // row changed).
    win::HANDLE m_hDownloadWake = nullptr;
    win::HANDLE m_hInstallWake = nullptr;
    std::atomic<bool> m_bStartDownload{false};

    mutable std::mutex m_lock;  // the steps and the rows' view
    std::deque<std::function<void()>> m_steps;
    std::vector<RowView> m_rows;
};

}  // namespace app
