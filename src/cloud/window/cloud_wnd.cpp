// The cloud window: controls, the click table, the caption commands and the close sequence.
#include "cloud/window/cloud_wnd.h"

#include "cloud/cloud_session.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/no_case.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"
#include "profile/text_conversion.h"
#include "ui/dialog_dpi.h"
#include "ui/user_data_folder.h"

namespace cloud {

namespace {

// Runs the cloud window's shell: it routes control notifications to the account, list and sharing
// methods and owns the workers they start. Work goes out through StartWorker, and its results come
// back through Post as steps on the mailbox; both refuse once the shared closing flag is set. The
// close button and the system's close command both lead to CloseSequence, which joins the workers
// before the window closes.
std::string ProgramDataFolder() {
    return profile::WideToUtf8(ui::GetUserDataFolder().view());
}

}  // namespace

CCloudWnd::CCloudWnd(std::string dataFolder)
    : m_strDataFolder(dataFolder.empty() ? ProgramDataFolder() : std::move(dataFolder)),
      m_store(m_strDataFolder) {}

CCloudWnd::~CCloudWnd() {
    // Whatever ended the window, no worker outlives it.
    StopWorkers();
}

void CCloudWnd::InitWindow() {
    // The caption buttons are kept as pointers for OnClick to compare with. One missing from the
    // layout stays null and matches no click, because OnClick leaves on a null sender first.
    m_pCloseBtn = m_pm.FindControl(u"closebtn");
    m_pMaxBtn = m_pm.FindControl(u"maxbtn");
    m_pRestoreBtn = m_pm.FindControl(u"restorebtn");
    m_pMinBtn = m_pm.FindControl(u"minbtn");
    m_pMenuBtn = m_pm.FindControl(u"menubtn");
}

void CCloudWnd::SetDpi(int dpi) {
    // An unchanged value stops here, so SetDpi(96) on a new window does nothing.
    if (dpi == m_nDpi)
        return;
    m_nDpi = ui::ValidateDialogDpi(dpi, m_nDpi, "CLOUD_WND DPI SET ERROR");
    m_pm.SetDPI(m_nDpi);
}

void CCloudWnd::Notify(dui::TNotifyUI& msg) {
    const dui::CDuiString& type = msg.sType;
    if (type == u"windowinit")
        OnWindowInit();
    else if (type == u"click")
        OnClick(msg);
    else if (type == u"itemselect")
        OnItemSelect(msg);
    else if (type == u"selectchanged")
        OnSelectChanged(msg);
    else if (type == u"return" && msg.pSender != nullptr &&
             (msg.pSender->GetName().CompareNoCase(u"cloud_id_edit") == 0 ||
              msg.pSender->GetName().CompareNoCase(u"cloud_pw_edit") == 0))
        LoginCloud();  // Enter in the sign-in fields signs in, as the button does
}

void CCloudWnd::OnWindowInit() {
    // Must come before the worker below starts, since the steps it posts go through this mailbox.
    m_mailbox.Prepare();
    if (auto* kinds = dynamic_cast<dui::CComboUI*>(m_pm.FindControl(u"Game_mode_share"));
        kinds != nullptr && kinds->GetCurSel() < 0)
        kinds->SelectItem(0, false, false);
    ListLocalItems();
    // A session signed in earlier in this run, kept on disk or not, goes on in a reopened window.
    if (CCloudSession::Instance().SignedIn())
        ShowSignedIn(CCloudSession::Instance().UserName());
    // One worker does both in turn, so the token renewal has finished before the lists are
    // fetched. The captured window stays valid because closing joins the worker.
    StartWorker(CLOUD_SLOT_START, [this](win::HANDLE stop) {
        RefreshStoredToken(stop);
        LoadSharedLists(stop);
    });
}

void CCloudWnd::OnClick(dui::TNotifyUI& msg) {
    dui::CControlUI* sender = msg.pSender;
    if (sender == nullptr)
        return;
    // Caption buttons are matched by pointer before the name table. The return matters: after the
    // close sequence the sender is not looked at again.
    if (sender == m_pCloseBtn) {
        CloseSequence();
        return;
    }
    if (sender == m_pMinBtn) {
        // The caption commands are sent as WM_SYSCOMMAND so that they pass through OnSysCommand to
        // the base, like those from the system menu.
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
        return;
    }
    if (sender == m_pMaxBtn) {
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
        return;
    }
    if (sender == m_pRestoreBtn) {
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
        return;
    }
    if (sender == m_pMenuBtn)
        return;
    const dui::CDuiString name = sender->GetName();
    if (name.CompareNoCase(u"cloud_register_btn") == 0)
        LoadRegisterChoices();
    else if (name.CompareNoCase(u"cloud_load_btn") == 0)
        LoginCloud();
    else if (name.CompareNoCase(u"cloud_forget_password_btn") == 0)
        RequestPasswordMail();
    else if (name.CompareNoCase(u"cloud_ask_of_apply_btn") == 0)
        RegisterAccount();
    else if (name.CompareNoCase(u"cloud_ask_of_back_btn") == 0)
        SelectPage(CLOUD_PAGE_REGISTER);
    else if (name.CompareNoCase(u"cloud_ask_of_resend_btn") == 0 ||
             name.CompareNoCase(u"cloud_register_cancel_btn") == 0)
        SelectPage(CLOUD_PAGE_SIGN_IN);
    else if (name.CompareNoCase(u"cloud_edit_cancel_btn") == 0)
        SelectPage(CLOUD_PAGE_CLOUD);
    else if (name.CompareNoCase(u"cloud_edit_save_btn") == 0)
        ChangeCloudPassword();
    else if (name.CompareNoCase(u"cloud_sign_out_btn") == 0)
        SignOut();
    else if (name.CompareNoCase(u"cloud_personal_share_id_name") == 0)
        ShowAccountPage();
    else if (name.CompareNoCase(u"cloud_email_") == 0)
        OpenWebmail();
    else if (name.CompareNoCase(u"gamemodeupload") == 0) {
        // This click only reveals the two targets. The upload starts when one of them is clicked:
        // "upload_cloud" passes true for shared, "upload_personal_cloud" passes false.
        for (const char16_t* button : {u"upload_cloud", u"upload_personal_cloud"}) {
            if (dui::CControlUI* control = m_pm.FindControl(button))
                control->SetVisible(true);
        }
    } else if (name.CompareNoCase(u"upload_cloud") == 0)
        UploadCheckedItems(true);
    else if (name.CompareNoCase(u"upload_personal_cloud") == 0)
        UploadCheckedItems(false);
    else if (name.CompareNoCase(u"select_all") == 0)
        SelectAllLocalItems();
    else if (name.CompareNoCase(u"delete_slecte") == 0)
        DeleteSelectedLocalItems();
    else if (name.CompareNoCase(u"cloud_personal_allselect") == 0)
        SelectAllRows(true);
    else if (name.CompareNoCase(u"cloud_public_allselect") == 0)
        SelectAllRows(false);
    else if (name.CompareNoCase(u"cloud_personal_delete") == 0)
        DeleteCheckedPersonalProfiles();
    else if (name.CompareNoCase(u"cloud_personal_download") == 0)
        DownloadCheckedProfiles(true);
    else if (name.CompareNoCase(u"cloud_public_download") == 0)
        DownloadCheckedProfiles(false);
    else if (name.CompareNoCase(u"share_cloud_list") == 0 ||
             name.CompareNoCase(u"cloud_public_refresh") == 0)
        RefreshPublicList();
    else if (name.CompareNoCase(u"cloud_personal_rank") == 0)
        OpenSortMenu(1);
    else if (name.CompareNoCase(u"cloud_public_rank") == 0)
        OpenSortMenu(2);
    else if (name.CompareNoCase(u"cloud_public_search") == 0)
        ToggleSearch();
    else if (name.CompareNoCase(u"cloud_personal_upload") == 0)
        SharePersonalProfiles();
    else if (name.CompareNoCase(u"backup_aoto") == 0)
        StartBackup();
}

void CCloudWnd::OnItemSelect(dui::TNotifyUI& msg) {
    if (msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(u"Game_mode_share") == 0)
        ListLocalItems();
}

void CCloudWnd::OnSelectChanged(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    std::u16string prefix;
    int grade = 0;
    // The grade is read from the star's control name: "grade_option_3" gives 3. Another prefix, or
    // an index outside 1 to 5, is ignored.
    if (profile::SplitNameIndex(msg.pSender->GetName().view(), prefix, grade) &&
        win::EqualsNoCase(std::u16string_view(prefix), std::u16string_view(u"grade_option_")) &&
        grade >= 1 && grade <= 5) {
        // Only a star the user turned on rates; one turned off sends nothing.
        const auto* option = dynamic_cast<dui::COptionUI*>(msg.pSender);
        if (option != nullptr && option->IsSelected())
            RateRow(msg.pSender, grade);
    }
}

win::LRESULT CCloudWnd::OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) {
    // The system uses the low four bits of wParam itself, so they are masked off before comparing:
    // 0xF063 still counts as SC_CLOSE (0xF060). Marking the message handled keeps default
    // processing from closing the window a second time.
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        bHandled = win::TRUE;
        CloseSequence();
        return 0;
    }
    // The base swaps the maximise and restore buttons.
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

void CCloudWnd::CloseSequence() {
    // Blocks the window's thread until the workers have ended, as they still use the window.
    StopWorkers();
    Close(0);
}

void CCloudWnd::StopWorkers() {
    // Set before any waiting, so that StartWorker refuses new work and steps already queued by
    // Post are dropped when their turn comes.
    m_closing->store(true);
    // Every worker is told first, so they all wind down together; then each is waited for.
    for (auto& slot : m_workers) {
        for (auto& worker : slot)
            worker->Signal();
    }
    for (auto& slot : m_workers) {
        for (auto& worker : slot)
            worker->Join(kCloudWorkerJoinMs, "cloud worker");
        // Thread objects are released only after their join. The emptied slots also make a second
        // call harmless, as when the destructor runs after CloseSequence.
        slot.clear();
    }
}

// A slot groups workers but does not limit them: two calls for the same slot run two workers side
// by side. The worker vectors have no lock, so starting and stopping belong on the window's
// thread.
bool CCloudWnd::StartWorker(int slot, Work work) {
    if (slot < 0 || slot >= CLOUD_SLOT_COUNT || m_closing->load())
        return false;
    auto worker = std::make_unique<win::CStoppableThread>();
    const auto index = static_cast<std::size_t>(slot);
    std::atomic<int>& busy = (*m_busy)[index];
    // Counted before the start, because a short piece of work may finish before Start returns and
    // would otherwise take the count to -1. A failed start takes it back below.
    ++busy;
    // The thread holds its own share of the counters, so the final decrement does not go through
    // the window.
    const bool started =
        worker->Start([work = std::move(work), counts = m_busy, index](win::HANDLE stop) {
            work(stop);
            --(*counts)[index];
            return win::DWORD{0};
        });
    if (!started) {
        --busy;
        return false;
    }
    // Only a started worker is kept. It stays here after its work ends, until StopWorkers joins
    // it, so GetWorkerCount can exceed GetBusyWorkers.
    m_workers[static_cast<std::size_t>(slot)].push_back(std::move(worker));
    return true;
}

int CCloudWnd::GetWorkerCount(int slot) const {
    if (slot < 0 || slot >= CLOUD_SLOT_COUNT)
        return 0;
    return static_cast<int>(m_workers[static_cast<std::size_t>(slot)].size());
}

int CCloudWnd::GetBusyWorkers(int slot) const {
    if (slot < 0 || slot >= CLOUD_SLOT_COUNT)
        return 0;
    // The counter is atomic and drops as soon as the work returns, without waiting for a join.
    return (*m_busy)[static_cast<std::size_t>(slot)].load();
}

void CCloudWnd::Post(std::function<void()> step) {
    // The step takes its own share of the flag, so it can still test it if it runs after the
    // window is gone.
    std::shared_ptr<std::atomic<bool>> closing = m_closing;
    if (closing->load())
        return;
    // The flag is tested again when the step runs, since closing may begin while it waits in the
    // queue. A step that captured the window is then skipped rather than called.
    m_mailbox.Post([closing, step = std::move(step)] {
        if (!closing->load())
            step();
    });
}

int CCloudWnd::GetSelectedPage() const {
    const auto* tabs =
        dynamic_cast<dui::CTabLayoutUI*>(m_pm.FindControl(u"cloud_funtion_tab_layout"));
    // -1 means that the layout has no such tab control; it matches none of the CloudPage values.
    return tabs != nullptr ? tabs->GetCurSel() : -1;
}

void CCloudWnd::SelectPage(int page) {
    if (auto* tabs =
            dynamic_cast<dui::CTabLayoutUI*>(m_pm.FindControl(u"cloud_funtion_tab_layout")))
        tabs->SelectItem(page);
}

void CCloudWnd::SetLabelKey(const char16_t* name, const char16_t* key) {
    if (dui::CControlUI* label = m_pm.FindControl(name)) {
        // This setter and SetLabelText each set the resource flag themselves, so one label can
        // switch between a resource key and literal text. Without that, a user's name could be
        // taken for a key.
        label->SetResourceText(true);
        label->SetText(key);
    }
}

void CCloudWnd::SetLabelText(const char16_t* name, const std::u16string& text) {
    if (dui::CControlUI* label = m_pm.FindControl(name)) {
        label->SetResourceText(false);
        label->SetText(text.c_str());
    }
}

std::string CCloudWnd::FieldText(const char16_t* name) const {
    dui::CControlUI* field = m_pm.FindControl(name);
    // A missing field and a blank one both give an empty string, so a caller cannot tell them
    // apart.
    return field != nullptr ? profile::WideToUtf8(field->GetText().view()) : std::string();
}

bool CCloudWnd::IsOptionSelected(const char16_t* name) const {
    const auto* option = dynamic_cast<dui::COptionUI*>(m_pm.FindControl(name));
    // A missing control, or one that is not an option, reads as not selected.
    return option != nullptr && option->IsSelected();
}

}  // namespace cloud
