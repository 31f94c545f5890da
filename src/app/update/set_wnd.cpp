// The settings window: controls, handlers, the page status, the rows and the close rule.
#include "app/update/set_wnd.h"

#include "app/app_messages.h"
#include "app/data/data_folders.h"
#include "app/data/language_settings.h"
#include "app/main_wnd_message_ids.h"
#include "app/update/installer_launch.h"
#include "cloud/version_number.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/message.h"
#include "platform/win/path.h"
#include "platform/win/registered_message.h"
#include "platform/win/sync.h"
#include "platform/win/system_message_box.h"
#include "platform/win/window.h"
#include "profile/data_files.h"
#include "profile/text_conversion.h"
#include "profile/update_time.h"
#include "ui/dialog_dpi.h"
#include "ui/update_list_item.h"
#include "ui/user_data_folder.h"

namespace app {

namespace {

// The window's own message: steps handed over by its threads are waiting.
constexpr win::UINT kStepsWaitingMsg = win::WM_USER + 0x321;
// Both AddUpdateItem and UpdateItemFromResult set this height, so a row keeps its size when a
// result replaces what it first showed.
constexpr int kRowHeight = 50;
inline constexpr const char16_t* kRowLayout = u"XML\\CustomControlXML\\device_Update_list_item.xml";

// Reading in OnWindowInit and writing in WriteUpdateTime both go through this path, so the date
// shown and the date stored come from the same file.
std::u16string UpdateTimePath() {
    return profile::DataFilePath(ui::GetUserDataFolder().view(), profile::kUpdateTimeFile);
}

}  // namespace

// Both events are auto-reset and start unsignalled. A SetEvent that comes before the thread waits
// is kept until that wait, so an early wake-up is not lost; several before one wait count as one.
CSetWnd::CSetWnd()
    : m_hDownloadWake(win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr)),
      m_hInstallWake(win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr)) {}

// The order matters: the sender check goes first because its lambda holds `this`, then the threads
// are joined, and only then do the folder and the wake handles they work with go away.
CSetWnd::~CSetWnd() {
    if (g_uUpdaterMsg != 0)
        win::SetBroadcastSenderCheck(g_uUpdaterMsg, {});
    // RequestClose and WM_CLOSE may already have stopped the threads, so StopThreads has to stay
    // harmless when it is called again.
    StopThreads();
    // Each opening's folder goes with its window, with what it downloaded.
    RemovePrivateUpdateFolder(m_strUpdateFolder);
    win::CloseHandle(m_hDownloadWake);
    win::CloseHandle(m_hInstallWake);
}

// Looks the controls up once. Any of them may be null when the skin lacks the name or, for the
// list and the combo, has another type there; the methods that use those two test for that.
void CSetWnd::InitWindow() {
    m_pCloseBtn = m_pm.FindControl(u"closebtn");
    m_pMaxBtn = m_pm.FindControl(u"maxbtn");
    m_pRestoreBtn = m_pm.FindControl(u"restorebtn");
    m_pMinBtn = m_pm.FindControl(u"minbtn");
    m_pMenuBtn = m_pm.FindControl(u"menubtn");
    m_pLaterBtn = m_pm.FindControl(u"laterbtn");
    m_pUpdateList = dynamic_cast<dui::CListUI*>(m_pm.FindControl(u"device_update_list_info"));
    m_pLanguageCombo = dynamic_cast<dui::CComboUI*>(m_pm.FindControl(u"Language_combox_info"));
    win::SetWindowPos(m_hWnd, nullptr, 0, 0, kSetWndWidth, kSetWndHeight,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void CSetWnd::Notify(dui::TNotifyUI& msg) {
    const dui::CDuiString& type = msg.sType;
    if (type == u"windowinit")
        OnWindowInit();
    else if (type == u"click")
        OnClick(msg);
    else if (type == u"selectchanged")
        OnSelectChanged(msg);
    else if (type == u"itemselect")
        OnItemSelect(msg);
}

// What is stored and passed on is the value ValidateDialogDpi returns, which need not be `dpi`
// itself.
void CSetWnd::SetDpi(int dpi) {
    if (dpi == m_nDpi)
        return;
    m_nDpi = ui::ValidateDialogDpi(dpi, m_nDpi, "SET_WND DPI SET ERROR");
    m_pm.SetDPI(m_nDpi);
}

void CSetWnd::SetOwnerParams(win::HWND mainWnd, int languageIndex) {
    m_hMainWnd = mainWnd;
    m_nLanguageIndex = languageIndex;
}

void CSetWnd::SetDeviceCodes(std::vector<device::DeviceCodeRecord> codes) {
    m_vecDeviceCodes = std::move(codes);
}

// Runs on the "windowinit" notice. The date, the download folder and the sender check are set up
// before StartThreads, because the steps the threads post lead to code that reads them.
void CSetWnd::OnWindowInit() {
    LoadLanguageList();
    m_strLastUpdateTime =
        profile::Utf8ToDuiString(profile::ReadUpdateTime(m_JsonFile.ReadJson(UpdateTimePath())));
    // A file without a date gets today's.
    if (m_strLastUpdateTime.empty())
        WriteUpdateTime();
    // Must precede the first row: SetLocalFile builds each row's file path from this folder and
    // leaves the path empty when no folder could be made.
    m_strUpdateFolder = MakePrivateUpdateFolder();
    // Installer reports count only while this window's installer runs, and from it or its
    // children. A sender that left before it could be named or traced (a one-shot reporting
    // tool such as dbus-send) cannot be told apart and is heard. It may leave while its parents
    // are being followed, so whether it still exists is asked after that walk, not before.
    if (g_uUpdaterMsg != 0) {
        // The pid is loaded once, so both tests see the same installer. With installer 500
        // running, a report from its child 720 is heard, one from an unrelated live process 900 is
        // not, and sender 0 (unknown) is. With no installer (0) every report is refused.
        win::SetBroadcastSenderCheck(g_uUpdaterMsg, [this](int senderPid) {
            const pid_t installer = m_installerPid.load();
            const auto sender = static_cast<pid_t>(senderPid);
            return installer != 0 && (senderPid == 0 || IsProcessOrDescendant(sender, installer) ||
                                      !ProcessExists(sender));
        });
    }
    StartThreads();
}

// Items go in the order of the list, since a language is known here by its position:
// m_nLanguageIndex selects it below, and OnItemSelect sends the chosen position back to the main
// window.
void CSetWnd::LoadLanguageList() {
    if (m_pLanguageCombo == nullptr)
        return;
    const std::vector<profile::LanguageEntry> languages = ReadLanguageList(
        m_JsonFile, DefaultDataFolderOf(dui::CPaintManagerUI::GetInstancePath().str()));
    for (const profile::LanguageEntry& language : languages) {
        auto* label = new dui::CListLabelElementUI;
        label->SetResourceText(true);
        label->SetText(profile::Utf8ToDuiString(language.strText).c_str());
        m_pLanguageCombo->Add(label);
    }
    m_pLanguageCombo->SelectItem(m_nLanguageIndex, true, false);
}

// The title bar buttons are matched by the pointers InitWindow found, the page's own buttons by
// name. Close and "later" do the same thing.
void CSetWnd::OnClick(dui::TNotifyUI& msg) {
    dui::CControlUI* sender = msg.pSender;
    if (sender == nullptr)
        return;
    if (sender == m_pCloseBtn || sender == m_pLaterBtn) {
        RequestClose();
        return;
    }
    if (sender == m_pMinBtn) {
        // Sent as a system command rather than done directly, so that it passes through
        // OnSysCommand like one from the system.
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
    const dui::CDuiString name = sender->GetName();
    if (name.CompareNoCase(u"set_in_update_wnd_btn") == 0) {
        if (dui::CControlUI* hint = m_pm.FindControl(u"update_tishi_layout"))
            hint->SetVisible(false);
        win::SetWindowPos(m_hWnd, nullptr, 0, 0, kSetWndWidth, kSetWndHeight,
                          win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    } else if (name.CompareNoCase(u"update_fw_and_ap") == 0) {
        // Only turns to the second tab. Nothing is marked or downloaded until "update_OK_btn" is
        // clicked there, which turns back to the first.
        if (auto* tabs =
                dynamic_cast<dui::CTabLayoutUI*>(m_pm.FindControl(u"get_update_tab_layout")))
            tabs->SelectItem(1);
    } else if (name.CompareNoCase(u"update_OK_btn") == 0) {
        // Marking comes before the wake-up: it publishes the waiting rows through SyncRows, so the
        // download thread finds them in its copy as soon as it runs.
        MarkCheckedItems();
        if (dui::CControlUI* update = m_pm.FindControl(u"update_fw_and_ap"))
            update->SetEnabled(false);
        // Set before the event, so that a thread woken by the event already sees the flag.
        m_bStartDownload = true;
        win::SetEvent(m_hDownloadWake);
        if (auto* tabs =
                dynamic_cast<dui::CTabLayoutUI*>(m_pm.FindControl(u"get_update_tab_layout")))
            tabs->SelectItem(0);
    }
}

// Runs when a row's check box changes. The update button is shown while at least one row is
// checked, and SyncRows passes the new checks on to the threads' copy.
void CSetWnd::OnSelectChanged(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr || msg.pSender->GetName().CompareNoCase(u"check_name_select") != 0)
        return;
    bool any = false;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (ui::CUpdateInfoListItemUI* item = RowAt(row); item != nullptr && item->IsChecked())
            any = true;
    }
    ShowUpdateButton(any);
    SyncRows();
}

// SendMessage returns only after the main window has dealt with the change. Without a main window
// the choice is ignored and m_nLanguageIndex keeps its old value.
void CSetWnd::OnItemSelect(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr || msg.pSender != m_pLanguageCombo || m_hMainWnd == nullptr)
        return;
    m_nLanguageIndex = m_pLanguageCombo->GetCurSel();
    win::SendMessage(m_hMainWnd, UWM_LANGUAGE_CHANGED_MSG,
                     static_cast<win::WPARAM>(m_nLanguageIndex), 0);
}

void CSetWnd::ShowUpdateButton(bool show) {
    if (dui::CControlUI* update = m_pm.FindControl(u"update_fw_and_ap")) {
        update->SetEnabled(show);
        update->SetVisible(show);
    }
}

// Sets the page's ring, image and text for `state`. The number is stored even when it is out of
// range, but the controls then stay as they were; the range test also keeps the index into kKeys
// valid.
void CSetWnd::SetUpdateState(int state) {
    m_nUpdateState = state;
    if (state < UPDATE_PAGE_CHECKING || state > UPDATE_PAGE_UP_TO_DATE)
        return;
    dui::CControlUI* ring = m_pm.FindControl(u"update_status_ring");
    dui::CControlUI* image = m_pm.FindControl(u"update_status_image");
    dui::CControlUI* text = m_pm.FindControl(u"Update_Status_text");
    if (ring != nullptr)
        ring->SetVisible(state == UPDATE_PAGE_CHECKING);
    if (image != nullptr)
        image->SetVisible(state != UPDATE_PAGE_CHECKING);
    if (text == nullptr)
        return;
    // Indexed by UpdatePageState, so the keys must stay in the order of that enum: state 3,
    // UPDATE_PAGE_UPDATING, takes "ISUpdateINGText".
    static constexpr const char16_t* kKeys[] = {u"GetUpdateInfoText", u"HaveUpdateInfoText",
                                                u"NoUpdateInfoText", u"ISUpdateINGText",
                                                u"UpdateIsLastText"};
    if (state != UPDATE_PAGE_CHECKING)
        text->SetResourceText(true);
    text->SetText(kKeys[state]);
    if (state == UPDATE_PAGE_UP_TO_DATE) {
        // GetText is read while the text still stands for a resource key, so the date is added to
        // the words in the current language. Resource lookup is then turned off, as the joined
        // text is no longer a key.
        const dui::CDuiString joined = text->GetText() + dui::CDuiString(m_strLastUpdateTime);
        text->SetResourceText(false);
        text->SetText(joined);
        if (m_hMainWnd != nullptr)
            win::SendMessage(m_hMainWnd, UWM_UPDATE_BADGE_CLEAR_MSG, 0, 0);
    }
}

// Example: in folder "/run/u/x/" the name "Pad 2/B" gives "/run/u/x/Pad_2_B.exe". An empty path
// means there is nowhere to download to.
void CSetWnd::SetLocalFile(cloud::UpdateInfo& info) const {
    info.strLocalFile =
        m_strUpdateFolder.empty()
            ? std::u16string()
            : profile::Utf8ToDuiString(m_strUpdateFolder + SafeFileName(info.strName) + ".exe");
}

// Adds the row to the list and its record to m_vecUpdateInfos together, because the two are
// matched by index everywhere else. When the row cannot be built, neither is touched and false is
// returned.
bool CSetWnd::AddUpdateItem(const cloud::UpdateInfo& info) {
    if (m_pUpdateList == nullptr)
        return false;
    dui::CDialogBuilder builder;
    auto* row =
        dynamic_cast<ui::CUpdateInfoListItemUI*>(builder.Create(kRowLayout, nullptr, this, &m_pm));
    if (row == nullptr)
        return false;
    row->SetFixedHeight(kRowHeight);
    row->SetItemName(info.strName.c_str());
    row->SetNewVersion(info.strNewVersion.c_str());
    row->SetOldVersion(info.strCurrentVersion.c_str());
    row->SetState(info.nStatus);
    row->SetUserData(info.strDownloadPath.c_str());
    // No row can be chosen until FinishCheck has seen the results and enables those with something
    // to offer.
    row->EnableCheck(false);
    m_pUpdateList->Add(row);
    cloud::UpdateInfo record = info;
    SetLocalFile(record);
    m_vecUpdateInfos.push_back(record);
    m_nItemCount = m_pUpdateList->GetCount();
    SyncRows();
    return true;
}

// Replaces both the row and its record at the same index, and changes nothing when either is
// lacking. An up-to-date row shows no new version.
bool CSetWnd::UpdateItemFromResult(const cloud::UpdateInfo& info, int row) {
    ui::CUpdateInfoListItemUI* item = RowAt(row);
    if (item == nullptr || static_cast<std::size_t>(row) >= m_vecUpdateInfos.size())
        return false;
    item->SetFixedHeight(kRowHeight);
    item->SetItemName(info.strName.c_str());
    item->SetOldVersion(info.strCurrentVersion.c_str());
    item->SetNewVersion(info.nStatus == ui::UPDATE_ITEM_UPDATE_OK ? u""
                                                                  : info.strNewVersion.c_str());
    item->SetState(info.nStatus);
    item->SetUserData(info.strDownloadPath.c_str());
    item->EnableCheck(false);
    cloud::UpdateInfo record = info;
    SetLocalFile(record);
    m_vecUpdateInfos[static_cast<std::size_t>(row)] = record;
    m_nItemCount = m_pUpdateList->GetCount();
    WriteUpdateTime();
    SyncRows();
    return true;
}

// The shown date changes only when the file was written, so the page never gives a date that was
// not stored.
void CSetWnd::WriteUpdateTime() {
    const std::string today = profile::TodayUpdateDate();
    if (profile::WriteUpdateTime(m_JsonFile, UpdateTimePath(), today))
        m_strLastUpdateTime = profile::Utf8ToDuiString(today);
}

// Ends the check: each row that is not up to date, less or failed is enabled and checked in
// advance, and one such row is enough for the "available" page.
void CSetWnd::FinishCheck(int failures) {
    bool offered = false;
    for (int row = 0; row < GetRowCount(); ++row) {
        ui::CUpdateInfoListItemUI* item = RowAt(row);
        if (item == nullptr)
            continue;
        const int state = item->GetState();
        if (state != ui::UPDATE_ITEM_UPDATE_OK && state != ui::UPDATE_ITEM_LESS &&
            state != ui::UPDATE_ITEM_CHECK_FAIL) {
            item->EnableCheck(true);
            item->SetChecked(true);
            ShowUpdateButton(true);
            offered = true;
        } else {
            item->EnableCheck(false);
        }
    }
    // The service is said to be out of reach only when no model got an answer; a model whose
    // check failed says so in its row, never "Updated".
    if (offered)
        SetUpdateState(UPDATE_PAGE_AVAILABLE);
    else if (failures > 0 && failures >= GetRowCount())
        SetUpdateState(UPDATE_PAGE_NO_SERVICE);
    else
        SetUpdateState(UPDATE_PAGE_UP_TO_DATE);
    SyncRows();
}

// Turns the user's choice into work: checked rows that need an update become DOWNLOAD_WAIT. Those
// left unchecked are locked, so the choice cannot change during the run; ShowPageAfterRowEnded
// unlocks them.
void CSetWnd::MarkCheckedItems() {
    for (int row = 0; row < GetRowCount(); ++row) {
        ui::CUpdateInfoListItemUI* item = RowAt(row);
        if (item == nullptr)
            continue;
        const int state = item->GetState();
        if (state != ui::UPDATE_ITEM_NEED && state != ui::UPDATE_ITEM_NEED_OTHER)
            continue;
        if (item->IsChecked())
            item->SetState(ui::UPDATE_ITEM_DOWNLOAD_WAIT);
        else
            item->EnableCheck(false);
    }
    SyncRows();
}

void CSetWnd::SetRowState(int row, int state) {
    if (ui::CUpdateInfoListItemUI* item = RowAt(row)) {
        item->SetState(state);
        SyncRows();
    }
}

// Changes the row only. When it was the installing row, the caller also has to clear
// m_nInstallingRow and m_installerPid and then call ShowPageAfterRowEnded.
void CSetWnd::FailRow(int row, const char16_t* why) {
    ui::CUpdateInfoListItemUI* item = RowAt(row);
    if (item == nullptr)
        return;
    item->SetState(ui::UPDATE_ITEM_UPDATE_FAIL);
    item->SetStatusText(why);
    item->EnableCheck(true);
    SyncRows();
}

// Shared by a reported success and an exit code of 0. It leaves SyncRows to its callers, which
// both call it afterwards.
void CSetWnd::FinishInstalledRow(ui::CUpdateInfoListItemUI* item) {
    // The new version must be copied before the next line empties it.
    item->SetOldVersion(item->GetNewVersion());
    item->SetNewVersion(u"");
    item->SetState(ui::UPDATE_ITEM_UPDATE_OK);
    item->SetChecked(false);
    m_nInstallingRow = -1;
    // With 0 here the sender check refuses further reports, and with row -1 OnUpdaterMessage
    // ignores any already on their way.
    m_installerPid = 0;
    ShowPageAfterRowEnded();
}

// Call it after the ended row has its final state: a row still marked UPDATING would make it
// return early and leave the page unchanged. Example: one row done and one still DOWNLOADING
// returns at once; one done and one NEED gives the "available" page.
void CSetWnd::ShowPageAfterRowEnded() {
    bool offered = false;
    bool checkFailed = false;
    for (int row = 0; row < GetRowCount(); ++row) {
        ui::CUpdateInfoListItemUI* item = RowAt(row);
        if (item == nullptr)
            continue;
        switch (item->GetState()) {
            case ui::UPDATE_ITEM_DOWNLOAD_WAIT:
            case ui::UPDATE_ITEM_DOWNLOADING:
            case ui::UPDATE_ITEM_DOWNLOAD_OK:
            case ui::UPDATE_ITEM_UPDATING:
                return;  // the page stays "Updating" while a row goes on
            case ui::UPDATE_ITEM_NEED:
            case ui::UPDATE_ITEM_NEED_OTHER:
            case ui::UPDATE_ITEM_UPDATE_FAIL:
                offered = true;
                break;
            case ui::UPDATE_ITEM_CHECK_FAIL:
                checkFailed = true;
                break;
            default:
                break;
        }
    }
    // What is still out of date can be chosen again, and the rows still chosen started anew.
    bool chosen = false;
    // Skipped when nothing is offered, which leaves `chosen` false and hides the button. A missing
    // row counts as UPDATE_OK, so `item` is not null inside the branch below.
    for (int row = 0; offered && row < GetRowCount(); ++row) {
        ui::CUpdateInfoListItemUI* item = RowAt(row);
        const int state = item != nullptr ? item->GetState() : ui::UPDATE_ITEM_UPDATE_OK;
        if (state == ui::UPDATE_ITEM_NEED || state == ui::UPDATE_ITEM_NEED_OTHER ||
            state == ui::UPDATE_ITEM_UPDATE_FAIL) {
            item->EnableCheck(true);
            chosen = chosen || item->IsChecked();
        }
    }
    ShowUpdateButton(chosen);
    SetUpdateState(offered       ? UPDATE_PAGE_AVAILABLE
                   : checkFailed ? UPDATE_PAGE_NO_SERVICE
                                 : UPDATE_PAGE_UP_TO_DATE);
}

// Handles an installer's report: 1 is success, 2 and 3 are failure, 4 carries the progress in
// lParam. When no row is installing, m_nInstallingRow is -1, RowAt gives null and the report is
// dropped.
void CSetWnd::OnUpdaterMessage(win::WPARAM wParam, win::LPARAM lParam) {
    ui::CUpdateInfoListItemUI* item = RowAt(m_nInstallingRow);
    if (item == nullptr)
        return;
    switch (wParam) {
        case 1:
            FinishInstalledRow(item);
            break;
        case 2:
        case 3:
            // The row is failed while m_nInstallingRow still names it, and the page is worked out
            // last, once the row no longer counts as going on.
            FailRow(m_nInstallingRow, u"UpdateFailText");
            m_nInstallingRow = -1;
            m_installerPid = 0;
            ShowPageAfterRowEnded();
            break;
        case 4:
            item->SetProgress(static_cast<int>(lParam));
            break;
        default:
            break;
    }
    SyncRows();
}

// Fallback for an installer that ended without reporting. A report of success or failure has
// already set m_nInstallingRow to -1 and moved the row out of UPDATING, so the tests below keep
// the result from being applied twice.
void CSetWnd::OnInstallerEnded(int row, int exitCode) {
    // An installer that reported its end has had its say; one that did not ends here.
    ui::CUpdateInfoListItemUI* item = RowAt(row);
    if (row != m_nInstallingRow || item == nullptr || item->GetState() != ui::UPDATE_ITEM_UPDATING)
        return;
    if (exitCode == 0) {
        FinishInstalledRow(item);
    } else {
        FailRow(row, u"UpdateFailText");
        m_nInstallingRow = -1;
        m_installerPid = 0;
        ShowPageAfterRowEnded();
    }
    SyncRows();
}

// The threads are joined before the window is closed, while m_hWnd, to which they post their
// steps, is still there.
void CSetWnd::RequestClose() {
    // Whatever the rows are doing: the user (and the main window behind) is never held here.
    StopThreads();
    Close(0);
}

// The updater's message number is only known at run time, so it is compared rather than used as a
// case label, and 0 means that there is none.
win::LRESULT CSetWnd::HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                          win::BOOL& bHandled) {
    if (uMsg == kStepsWaitingMsg) {
        RunSteps();
        bHandled = win::TRUE;
        return 0;
    }
    if (g_uUpdaterMsg != 0 && uMsg == g_uUpdaterMsg) {
        OnUpdaterMessage(wParam, lParam);
        return 0;
    }
    if (uMsg == win::WM_CLOSE) {
        StopThreads();
        return 0;
    }
    if (uMsg == UWM_LANGUAGE_CHANGED_MSG) {
        // This page's text is fixed words joined with the date, not a key, so a language change
        // cannot translate it. Setting the same state again rebuilds it from the key.
        if (m_nUpdateState == UPDATE_PAGE_UP_TO_DATE)
            SetUpdateState(UPDATE_PAGE_UP_TO_DATE);
        if (dui::CControlUI* root = m_pm.GetRoot()) {
            root->NeedUpdate();
            root->Invalidate();
        }
        return 0;
    }
    return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

// The low four bits of wParam belong to the system and are masked off before comparing: 0xF063 &
// 0xFFF0 is 0xF060, SC_CLOSE.
win::LRESULT CSetWnd::OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                   win::BOOL& bHandled) {
    // The system close follows the close rule like the close button; it never ends the program.
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        bHandled = win::TRUE;
        RequestClose();
        return 0;
    }
    // The base swaps the maximise and restore buttons.
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

// Gives null for any index outside the list, including the -1 that stands for "no row", so callers
// may pass m_nInstallingRow unchecked but must test the result.
ui::CUpdateInfoListItemUI* CSetWnd::RowAt(int row) const {
    if (m_pUpdateList == nullptr || row < 0 || row >= m_pUpdateList->GetCount())
        return nullptr;
    return dynamic_cast<ui::CUpdateInfoListItemUI*>(m_pUpdateList->GetItemAt(row));
}

int CSetWnd::GetRowCount() const {
    return m_pUpdateList != nullptr ? m_pUpdateList->GetCount() : 0;
}

// Call it on the window's thread after any change to a row, as the threads see only this copy. An
// entry is pushed even for an item of another type, so that indexes still match the list.
void CSetWnd::SyncRows() {
    std::vector<RowView> rows;
    for (int row = 0; row < GetRowCount(); ++row) {
        ui::CUpdateInfoListItemUI* item = RowAt(row);
        RowView view;
        if (item != nullptr) {
            view.state = item->GetState();
            view.checked = item->IsChecked();
            view.url = std::u16string(item->GetUserData().view());
        }
        if (static_cast<std::size_t>(row) < m_vecUpdateInfos.size()) {
            const cloud::UpdateInfo& info = m_vecUpdateInfos[static_cast<std::size_t>(row)];
            view.localFile = profile::WideToUtf8(info.strLocalFile);
            view.sha256 = info.strSha256;
            view.deviceId = info.nDeviceId;
        }
        rows.push_back(std::move(view));
    }
    {
        // The copy is built before the lock is taken, since it reads controls; the lock covers
        // only the exchange.
        std::lock_guard<std::mutex> lock(m_lock);
        m_rows = std::move(rows);
    }
    win::SetEvent(m_hInstallWake);
}

// Returns a copy, so a thread can go through it without the lock. It may be out of date by the
// time it is used.
std::vector<CSetWnd::RowView> CSetWnd::RowsForThreads() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_rows;
}

// Posts instead of sending: a thread waiting here for the window's thread could block for good
// while StopThreads is joining it.
void CSetWnd::PostStep(std::function<void()> step) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_steps.push_back(std::move(step));
    }
    win::PostMessage(m_hWnd, kStepsWaitingMsg, 0, 0);
}

// Empties the whole queue on one message, so later messages for steps already run find nothing and
// return.
void CSetWnd::RunSteps() {
    while (true) {
        std::function<void()> step;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_steps.empty())
                return;
            step = std::move(m_steps.front());
            m_steps.pop_front();
        }
        // Runs without the lock: a step may call SyncRows or PostStep, which take m_lock
        // themselves, and a std::mutex must not be locked twice by one thread.
        step();
    }
}

}  // namespace app
