// HeadlessDisplay: window mirroring, repaint scheduling and the fakes tests steer.
#include "platform/dui/headless_display.h"

#include <algorithm>

#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/thread.h"

namespace dui {

namespace {

// Keeps a mirror of each window's rectangle, visibility and invalid area, and turns changes into
// WM_SIZE and WM_PAINT messages. Invalidation gathers an area and posts one WM_PAINT; ValidateRect
// moves that area into paintArea for the pass, and BeginPaint and EndPaint then supply the context
// and count the pass. Monitors, cursor, tray icons, tool tips and file dialog answers are plain
// stored values that tests set and read. One non-recursive mutex guards this state, so methods
// named Locked expect it held, and WM_SIZE goes out after it is released.
bool SameThread(HWND hwnd) {
    return win::GetWindowThreadProcessId(hwnd, nullptr) == win::GetCurrentThreadId();
}

}  // namespace

HeadlessDisplay::HeadlessDisplay() {
    MonitorInfo primary;
    primary.rcMonitor = RECT{0, 0, 1920, 1080};
    // The work area is 40 pixels shorter than the monitor, as if a bar took the bottom edge.
    primary.rcWork = RECT{0, 0, 1920, 1040};
    primary.primary = true;
    m_monitors.push_back(primary);
}

// A window is valid, partly invalid or wholly invalid, and only ValidateRect leads back to valid.
// The first request after that overwrites `whole` and `area`, so leftovers from the previous pass
// do no harm.
void HeadlessDisplay::MarkInvalidLocked(WindowState& state, const RECT* rc) {
    if (!state.invalid) {
        state.invalid = true;
        state.whole = rc == nullptr;
        state.area = rc != nullptr ? *rc : RECT{};
        return;
    }
    if (state.whole)
        return;
    if (rc == nullptr) {
        state.whole = true;
        return;
    }
    CDuiRect area(state.area);
    // Keeps one bounding box, not a list: {0, 0, 10, 10} and {50, 50, 60, 60} become {0, 0, 60,
    // 60}, which also covers the gap between them.
    area.Union(*rc);
    state.area = area;
}

void HeadlessDisplay::SchedulePaintLocked(HWND hwnd, WindowState& state) {
    // paintPosted stays set until ValidateRect, so many invalidations share one message. A hidden
    // window keeps its invalid state and gets its WM_PAINT once it is shown.
    if (!state.visible || !state.invalid || state.paintPosted)
        return;
    state.paintPosted = true;
    win::PostMessage(hwnd, win::WM_PAINT, 0, 0);
}

void HeadlessDisplay::OnWindowCreated(HWND hwnd) {
    RECT rc{};
    win::GetWindowRect(hwnd, &rc);
    {
        std::lock_guard lock(m_mutex);
        // This creates the entry; a new WindowState starts wholly invalid, so a window already
        // visible gets its first WM_PAINT here.
        WindowState& state = m_windows[hwnd];
        state.rect = rc;
        state.visible = win::IsWindowVisible(hwnd) != FALSE;
        SchedulePaintLocked(hwnd, state);
    }
    // Width goes in the low word and height in the high word, each cut to 16 bits.
    const auto size = static_cast<LPARAM>(win::MAKELONG(static_cast<WORD>(rc.right - rc.left),
                                                        static_cast<WORD>(rc.bottom - rc.top)));
    // Done after the lock is released, because a size handler that runs inside SendMessage may
    // call InvalidateRect, which takes the same mutex. For a window of another thread the message
    // is queued, so the caller does not wait for that thread.
    if (SameThread(hwnd)) {
        win::SendMessage(hwnd, win::WM_SIZE, 0, size);
    } else {
        win::PostMessage(hwnd, win::WM_SIZE, 0, size);
    }
}

void HeadlessDisplay::OnWindowDestroyed(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    m_windows.erase(hwnd);
    m_toolTips.erase(hwnd);
    m_recorders.erase(hwnd);
    // Tray icons belong to their window, so all of its icons go with it.
    std::erase_if(m_tray, [hwnd](const TrayIconData& t) { return t.hWnd == hwnd; });
}

void HeadlessDisplay::OnWindowStateChanged(HWND hwnd) {
    RECT rc{};
    if (!win::GetWindowRect(hwnd, &rc))
        return;
    const bool visible = win::IsWindowVisible(hwnd) != FALSE;
    const bool iconic = win::IsIconic(hwnd) != FALSE;
    const bool zoomed = win::IsZoomed(hwnd) != FALSE;
    bool resized = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end())
            return;  // still inside its creation
        WindowState& state = it->second;
        // Must compare before state.rect is overwritten below. Only the size counts: a move alone
        // neither repaints nor sends WM_SIZE.
        resized = (rc.right - rc.left) != (state.rect.right - state.rect.left) ||
                  (rc.bottom - rc.top) != (state.rect.bottom - state.rect.top);
        if ((visible && !state.visible) || resized)
            MarkInvalidLocked(state, nullptr);
        state.rect = rc;
        // Updated before scheduling, since SchedulePaintLocked skips windows whose stored state is
        // hidden.
        state.visible = visible;
        SchedulePaintLocked(hwnd, state);
    }
    if (!resized)
        return;
    // Minimized wins when both flags are set.
    const WPARAM kind = iconic ? 1 : (zoomed ? 2 : 0);  // SIZE_MINIMIZED, SIZE_MAXIMIZED
    const auto size = static_cast<LPARAM>(win::MAKELONG(static_cast<WORD>(rc.right - rc.left),
                                                        static_cast<WORD>(rc.bottom - rc.top)));
    if (SameThread(hwnd)) {
        win::SendMessage(hwnd, win::WM_SIZE, kind, size);
    } else {
        win::PostMessage(hwnd, win::WM_SIZE, kind, size);
    }
}

void HeadlessDisplay::InvalidateRect(HWND hWnd, const RECT* rc) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(hWnd);
    if (it == m_windows.end())
        return;
    MarkInvalidLocked(it->second, rc);
    SchedulePaintLocked(hWnd, it->second);
}

void HeadlessDisplay::ValidateRect(HWND hWnd) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(hWnd);
    if (it == m_windows.end())
        return;
    WindowState& state = it->second;
    // Saves the area before the flags are cleared, as PaintArea reads it during the pass. An empty
    // rectangle means everything, and is also used when nothing was invalid. Invalidations
    // arriving after this start a new area and post a new WM_PAINT.
    state.paintArea = state.whole || !state.invalid ? RECT{} : state.area;
    state.invalid = false;
    state.paintPosted = false;
}

RECT HeadlessDisplay::PaintArea(HWND hWnd) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(hWnd);
    // While recording, the stored area is ignored and the empty rectangle asks for a full paint.
    return it == m_windows.end() || m_recording ? RECT{} : it->second.paintArea;
}

IRenderContext& HeadlessDisplay::BeginPaint(HWND hWnd) {
    std::lock_guard lock(m_mutex);
    if (!m_recording)
        return m_null;
    // The reference is used after the lock is released. Map entries do not move when others are
    // added or removed, so it holds until this window's recorder is erased in OnWindowDestroyed.
    RecordingRenderContext& rec = m_recorders[hWnd];
    rec.Clear();
    return rec;
}

void HeadlessDisplay::EndPaint(HWND hWnd) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(hWnd);
    if (it == m_windows.end())
        return;
    ++it->second.paints;
    // Copied out because the next BeginPaint clears the recorder; LastPaint thus keeps showing the
    // last finished pass.
    if (m_recording)
        it->second.lastPaint = m_recorders[hWnd].Calls();
}

void HeadlessDisplay::SetWindowRegion(HWND hWnd, SIZE roundCorner) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(hWnd);
    if (it != m_windows.end())
        it->second.region = roundCorner;
}

std::vector<MonitorInfo> HeadlessDisplay::GetMonitors() const {
    std::lock_guard lock(m_mutex);
    return m_monitors;
}

POINT HeadlessDisplay::GetCursorPos() const {
    std::lock_guard lock(m_mutex);
    return m_cursor;
}

void HeadlessDisplay::SetCursorPos(POINT pt) {
    std::lock_guard lock(m_mutex);
    m_cursor = pt;
}

void HeadlessDisplay::SetCursor(int idc) {
    std::lock_guard lock(m_mutex);
    m_cursorId = idc;
}

bool HeadlessDisplay::AddTrayIcon(const TrayIconData& data) {
    std::lock_guard lock(m_mutex);
    for (const auto& t : m_tray) {
        // An icon is identified by window and id together, so two windows may use the same uID.
        if (t.hWnd == data.hWnd && t.uID == data.uID)
            return false;
    }
    m_tray.push_back(data);
    return true;
}

bool HeadlessDisplay::ModifyTrayIcon(const TrayIconData& data) {
    std::lock_guard lock(m_mutex);
    for (auto& t : m_tray) {
        if (t.hWnd == data.hWnd && t.uID == data.uID) {
            t = data;
            return true;
        }
    }
    return false;
}

bool HeadlessDisplay::DeleteTrayIcon(HWND hWnd, UINT uID) {
    std::lock_guard lock(m_mutex);
    return std::erase_if(m_tray,
                         [&](const TrayIconData& t) { return t.hWnd == hWnd && t.uID == uID; }) > 0;
}

bool HeadlessDisplay::IsTrayIconShown(HWND hWnd, UINT uID) const {
    std::lock_guard lock(m_mutex);
    // The icon list is untouched by a missing tray host; the icon merely counts as not shown until
    // SetTrayHost(true).
    return m_trayHost && std::any_of(m_tray.begin(), m_tray.end(), [&](const TrayIconData& t) {
               return t.hWnd == hWnd && t.uID == uID;
           });
}

void HeadlessDisplay::SetTrayHost(bool present) {
    std::lock_guard lock(m_mutex);
    m_trayHost = present;
}

bool HeadlessDisplay::ShowFileDialog(const FileDialogRequest& request, CDuiString* path) {
    std::optional<CDuiString> answer;
    {
        std::lock_guard lock(m_mutex);
        // Requests are logged even when the dialog ends up cancelled, so tests can inspect each
        // one.
        m_fileRequests.push_back(request);
        if (!m_fileAnswers.empty()) {
            answer = m_fileAnswers.front();
            m_fileAnswers.pop_front();
        }
    }
    // Cancelled either because the queue was empty or because the queued answer was itself
    // nullopt. In both cases *path keeps its old value.
    if (!answer)
        return false;
    if (path != nullptr)
        *path = *answer;
    return true;
}

void HeadlessDisplay::ShowToolTip(HWND hWnd, const CDuiString& title, const CDuiString& text,
                                  const RECT& anchor, int) {
    std::lock_guard lock(m_mutex);
    m_toolTips[hWnd] = ToolTip{true, title, text, anchor};
}

void HeadlessDisplay::HideToolTip(HWND hWnd) {
    std::lock_guard lock(m_mutex);
    m_toolTips.erase(hWnd);
}

HeadlessDisplay::ToolTip HeadlessDisplay::CurrentToolTip(HWND hWnd) const {
    std::lock_guard lock(m_mutex);
    auto it = m_toolTips.find(hWnd);
    // Without an entry the default ToolTip is returned, whose `visible` is false.
    return it == m_toolTips.end() ? ToolTip{} : it->second;
}

void HeadlessDisplay::SetMonitors(std::vector<MonitorInfo> monitors) {
    std::lock_guard lock(m_mutex);
    m_monitors = std::move(monitors);
}

void HeadlessDisplay::SetRecording(bool record) {
    std::lock_guard lock(m_mutex);
    m_recording = record;
}

std::vector<RecordingRenderContext::Call> HeadlessDisplay::LastPaint(HWND hWnd) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(hWnd);
    return it == m_windows.end() ? std::vector<RecordingRenderContext::Call>{}
                                 : it->second.lastPaint;
}

int HeadlessDisplay::PaintCount(HWND hWnd) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(hWnd);
    return it == m_windows.end() ? 0 : it->second.paints;
}

SIZE HeadlessDisplay::GetWindowRegion(HWND hWnd) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(hWnd);
    return it == m_windows.end() ? SIZE{} : it->second.region;
}

int HeadlessDisplay::GetCursor() const {
    std::lock_guard lock(m_mutex);
    return m_cursorId;
}

std::vector<TrayIconData> HeadlessDisplay::TrayIcons() const {
    std::lock_guard lock(m_mutex);
    return m_tray;
}

bool HeadlessDisplay::ClickTrayIcon(UINT uID, UINT mouseMessage) {
    TrayIconData icon;
    {
        std::lock_guard lock(m_mutex);
        // Matches by id alone, so if several windows share a uID the icon earliest in the list
        // gets the click. The tray host setting plays no part here.
        auto it = std::find_if(m_tray.begin(), m_tray.end(),
                               [&](const TrayIconData& t) { return t.uID == uID; });
        if (it == m_tray.end())
            return false;
        icon = *it;
    }
    // Posted from a copy of the icon after unlocking: wParam carries the icon id and lParam the
    // mouse message.
    return win::PostMessage(icon.hWnd, icon.uCallbackMessage, icon.uID, mouseMessage) != FALSE;
}

void HeadlessDisplay::QueueFileDialogAnswer(std::optional<CDuiString> path) {
    std::lock_guard lock(m_mutex);
    // Answers are used up in the order queued, one per dialog.
    m_fileAnswers.push_back(std::move(path));
}

std::vector<FileDialogRequest> HeadlessDisplay::FileDialogRequests() const {
    std::lock_guard lock(m_mutex);
    return m_fileRequests;
}

}  // namespace dui
