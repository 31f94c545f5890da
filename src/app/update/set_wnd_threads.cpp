// The settings window's three threads: the check, the downloads and the installs. Each hands its
// changes of the page to the window's thread as steps, in the order it makes them.
#include <cstdio>

#include "app/update/installer_launch.h"
#include "app/update/set_wnd.h"
#include "cloud/version_number.h"
#include "platform/win/constants.h"
#include "platform/win/no_case.h"
#include "platform/win/sync.h"
#include "platform/win/system_message_box.h"
#include "profile/text_conversion.h"
#include "ui/update_list_item.h"

namespace app {

namespace {

// Checks, downloads and installs updates on three worker threads that leave every change of the
// page's rows to steps given to PostStep. The check fills one row per model record. The download
// thread sleeps until m_hDownloadWake, then fetches the checked rows one after another; a row that
// reaches UPDATE_ITEM_DOWNLOAD_OK is what the install thread looks for after a signal of
// m_hInstallWake. All three name a row by its index, so the order of the rows must hold while they
// run.
constexpr win::DWORD kThreadStopWaitMs = 500;

bool IsWorkerStopped(win::HANDLE stop) {
    return win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0;
}

// The row of a model before (or without) the service's answer.
cloud::UpdateInfo Placeholder(const device::DeviceCodeRecord& record) {
    cloud::UpdateInfo info;
    info.nStatus = ui::UPDATE_ITEM_UPDATE_OK;
    info.strName = record.strChipCode == u"ALL" ? std::u16string(u"AP")
                                                : std::u16string(record.strProductCode);
    char version[32];
    // With a device code the version is shown as at least four hex digits, so 0x12 becomes
    // "V0012"; without one, VersionText chooses the form.
    if (record.nDeviceCode != 0)
        std::snprintf(version, sizeof(version), "V%04x", record.nVersion);
    else
        std::snprintf(version, sizeof(version), "V%s", cloud::VersionText(record.nVersion).c_str());
    info.strCurrentVersion = profile::Utf8ToDuiString(version);
    return info;
}

// What the download thread hands the progress callback.
struct ProgressTarget {
    CSetWnd* window;
    int row;
};

}  // namespace

void CSetWnd::StartThreads() {
    // The records are copied into the thread's closure here, so the check does not read
    // m_vecDeviceCodes while the window's thread may change it.
    m_CheckThread.Start([this, codes = m_vecDeviceCodes](win::HANDLE stop) {
        return CheckThreadProc(stop, codes);
    });
    m_DownloadThread.Start([this](win::HANDLE stop) { return DownloadThreadProc(stop); });
    m_InstallThread.Start([this](win::HANDLE stop) { return InstallThreadProc(stop); });
}

void CSetWnd::StopThreads() {
    m_CheckThread.Stop(kThreadStopWaitMs, "update check thread");
    m_DownloadThread.Stop(kThreadStopWaitMs, "update download thread");
    m_InstallThread.Stop(kThreadStopWaitMs, "update install thread");
}

win::DWORD CSetWnd::CheckThreadProc(win::HANDLE stop, std::vector<device::DeviceCodeRecord> codes) {
    PostStep([this] { SetUpdateState(UPDATE_PAGE_CHECKING); });
    // All placeholder rows are posted before the first request, in record order. This lets the
    // result of record k go to row k below, and shows the whole list while the service is still
    // being asked.
    for (const device::DeviceCodeRecord& record : codes)
        PostStep([this, info = Placeholder(record)] { AddUpdateItem(info); });
    int failures = 0;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        // A stop leaves without FinishCheck, so a check that was cut short is not shown as a
        // finished one.
        if (IsWorkerStopped(stop))
            return 0;
        const device::DeviceCodeRecord& record = codes[k];
        cloud::UpdateInfo info = m_HttpClient.CheckUpdate(
            m_HttpClient.MakeUpdateKey(record), record.nVersion, record.nDeviceCode != 0, stop);
        const bool noLink = win::EqualsNoCase(info.strName, cloud::kNoLinkServer);
        const bool answered = !noLink && info.nStatus != 0;
        if (!answered) {
            // The row says the check failed: an unreachable or unreadable service tells nothing
            // about the model's version.
            ++failures;
            info = Placeholder(record);
            info.nStatus = ui::UPDATE_ITEM_CHECK_FAIL;
        }
        // The name field doubles as the mark of an unreachable service, so it is overwritten once
        // noLink has been worked out.
        info.strName = std::u16string(record.strProductCode);
        PostStep([this, info, row = static_cast<int>(k)] { UpdateItemFromResult(info, row); });
    }
    PostStep([this, failures] { FinishCheck(failures); });
    return 0;
}

win::DWORD CSetWnd::DownloadThreadProc(win::HANDLE stop) {
    // The stop event comes first because the wait reports the lowest signalled index: with both
    // signalled, the stop wins. A failed wait also ends the loop, as its value is not
    // WAIT_OBJECT_0 + 1.
    const win::HANDLE waits[2] = {stop, m_hDownloadWake};
    while (win::WaitForMultipleObjects(2, waits, win::FALSE, win::INFINITE) ==
           win::WAIT_OBJECT_0 + 1) {
        if (!m_bStartDownload)
            continue;
        // One list serves the whole pass. Steps posted below change the page but not this list, so
        // each row is judged by the state it had when the pass began.
        const std::vector<RowView> rows = RowsForThreads();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowView& row = rows[i];
            // A failed row is fetched again as long as it is checked; rows in other states are
            // left alone.
            if (!row.checked || (row.state != ui::UPDATE_ITEM_DOWNLOAD_WAIT &&
                                 row.state != ui::UPDATE_ITEM_UPDATE_FAIL))
                continue;
            const int index = static_cast<int>(i);
            PostStep([this, index] {
                SetRowState(index, ui::UPDATE_ITEM_DOWNLOADING);
                SetUpdateState(UPDATE_PAGE_UPDATING);
            });
            // Lives on this thread's stack for the length of the DownloadFile call, which is why
            // the callback copies its members before it posts a step.
            ProgressTarget target{this, index};
            m_HttpClient.DownloadFile(row.url, profile::Utf8ToDuiString(row.localFile),
                                      &CSetWnd::OnDownloadProgress, &target, stop);
            if (IsWorkerStopped(stop))
                return 0;
        }
        m_bStartDownload = false;
    }
    return 0;
}

void CSetWnd::OnDownloadProgress(double total, double done, void* item) {
    auto* target = static_cast<ProgressTarget*>(item);
    if (target == nullptr)
        return;
    CSetWnd* window = target->window;
    const int row = target->row;
    // A total of zero or less is taken as a failed download, which also keeps the division below
    // from a zero divisor.
    if (total > 0) {
        // Rounded down: 999 of 1000 bytes give 99. Completion is therefore read from the two byte
        // counts and not from the percentage.
        const int percentage = static_cast<int>(done * 100 / total);
        const bool complete = done == total;
        window->PostStep([window, row, percentage, complete] {
            // The step runs later on the window's thread, so the row is looked up again there and
            // may be gone.
            if (ui::CUpdateInfoListItemUI* entry = window->RowAt(row)) {
                entry->SetProgress(percentage);
                if (complete)
                    window->SetRowState(row, ui::UPDATE_ITEM_DOWNLOAD_OK);
            }
        });
    } else {
        window->PostStep([window, row] {
            window->FailRow(row, u"DownloadFailText");
            window->ShowPageAfterRowEnded();
        });
    }
}

win::DWORD CSetWnd::InstallThreadProc(win::HANDLE stop) {
    // Rows started here whose new state the window's thread may not have shown yet: they count
    // as installing until they leave the downloaded state.
    std::vector<bool> taken;
    // Installers still running, with their rows. Their watches reap them whatever happens here.
    std::vector<std::pair<std::shared_ptr<CInstallerWatch>, int>> running;
    while (true) {
        // Rebuilt on every turn because the installers change: index 0 is the stop, 1 the wake,
        // and 2 + k the end of running[k]. The order also gives the stop precedence when several
        // are signalled.
        std::vector<win::HANDLE> waits = {stop, m_hInstallWake};
        for (const auto& [watch, row] : running)
            waits.push_back(watch->Ended());
        const win::DWORD woken = win::WaitForMultipleObjects(
            static_cast<win::DWORD>(waits.size()), waits.data(), win::FALSE, win::INFINITE);
        if (woken < win::WAIT_OBJECT_0 + 1 || woken >= win::WAIT_OBJECT_0 + waits.size())
            return 0;  // stopped (or the wait failed): the watches go on without us
        if (woken >= win::WAIT_OBJECT_0 + 2) {
            // Turns the wait's index back into a position in running: a result of WAIT_OBJECT_0 +
            // 3 is running[1].
            const auto ended = running.begin() + (woken - win::WAIT_OBJECT_0 - 2);
            // Its last reports may still be on their way through the bus: they go first.
            if (win::WaitForSingleObject(stop, kInstallerReportGraceMs) == win::WAIT_OBJECT_0)
                return 0;
            // Row and exit code are copied into the step now, since the entry is erased right
            // after.
            PostStep([this, row = ended->second, code = ended->first->ExitCode()] {
                OnInstallerEnded(row, code);
            });
            running.erase(ended);
            // An ended installer does not lead to the scan below; only a signal of m_hInstallWake
            // does.
            continue;
        }
        const std::vector<RowView> rows = RowsForThreads();
        // Marks of known rows survive the resize; added rows start unmarked.
        taken.resize(rows.size(), false);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowView& row = rows[i];
            // Once the row is seen in another state, the page has caught up and the mark has done
            // its work. A later return to the downloaded state can then be installed again.
            if (row.state != ui::UPDATE_ITEM_DOWNLOAD_OK)
                taken[i] = false;
            if (!row.checked)
                continue;
            // A checked row that is installing, or was started and not yet shown so, ends the
            // scan, so no row below it starts in this pass.
            if (row.state == ui::UPDATE_ITEM_UPDATING || taken[i])
                break;
            if (row.state != ui::UPDATE_ITEM_DOWNLOAD_OK)
                continue;
            // Set before the outcome is known: until the posted step changes the row's state,
            // another wake would otherwise start the same row twice.
            taken[i] = true;
            std::shared_ptr<CInstallerWatch> watch;
            const InstallerStart started = StartVerifiedInstaller(row.localFile, row.sha256, watch);
            const int index = static_cast<int>(i);
            if (started == InstallerStart::kStarted) {
                // The process id must be read before the watch is moved into running.
                m_installerPid = watch->Pid();
                running.emplace_back(std::move(watch), index);
                PostStep([this, index] {
                    SetRowState(index, ui::UPDATE_ITEM_UPDATING);
                    SetUpdateState(UPDATE_PAGE_UPDATING);
                    m_nInstallingRow = index;
                });
            } else {
                // Nothing ran: the row says why, and can be closed or retried.
                const char16_t* why = started == InstallerStart::kNoDigest ? u"UpdateNoDigestText"
                                      : started == InstallerStart::kMismatch
                                          ? u"UpdateDigestMismatchText"
                                          : u"UpdateNotStartedText";
                PostStep([this, index, why] {
                    FailRow(index, why);
                    ShowPageAfterRowEnded();
                    // Comes last in the step, so the row and the page already show the failure
                    // while the box is open. The box holds up the window's thread, not this one.
                    win::MessageBoxW(nullptr, kUpdateFailedText, nullptr, win::MB_OK);
                });
            }
            // One attempt for each wake, whether it started or failed.
            break;
        }
    }
}

}  // namespace app
