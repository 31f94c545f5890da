// The display without a screen: windows are off-screen, paint passes draw into a null or a
// recording context, monitors are configurable (one 1920x1080 monitor by default), the cursor is
// a stored point, tray icons are a list tests can click, file dialogs answer from a queue.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/dui/display.h"

namespace dui {

class HeadlessDisplay : public Display {
  public:
    HeadlessDisplay();

    // win::WindowObserver
    void OnWindowCreated(HWND hwnd) override;
    void OnWindowDestroyed(HWND hwnd) override;
    void OnWindowStateChanged(HWND hwnd) override;

    void InvalidateRect(HWND hWnd, const RECT* rc) override;
    void ValidateRect(HWND hWnd) override;
    // A recorded pass records every call: it draws everything.
    [[nodiscard]] RECT PaintArea(HWND hWnd) const override;
    IRenderContext& BeginPaint(HWND hWnd) override;
    void EndPaint(HWND hWnd) override;
    void SetWindowRegion(HWND hWnd, SIZE roundCorner) override;

    [[nodiscard]] std::vector<MonitorInfo> GetMonitors() const override;
    [[nodiscard]] POINT GetCursorPos() const override;
    void SetCursorPos(POINT pt) override;
    void SetCursor(int idc) override;

    bool AddTrayIcon(const TrayIconData& data) override;
    bool ModifyTrayIcon(const TrayIconData& data) override;
    bool DeleteTrayIcon(HWND hWnd, UINT uID) override;
    [[nodiscard]] bool IsTrayIconShown(HWND hWnd, UINT uID) const override;

    bool ShowFileDialog(const FileDialogRequest& request, CDuiString* path) override;
    void ShowToolTip(HWND hWnd, const CDuiString& title, const CDuiString& text, const RECT& anchor,
                     int maxWidth) override;
    void HideToolTip(HWND hWnd) override;

    struct ToolTip {
        bool visible = false;
        CDuiString title;
        CDuiString text;
        RECT anchor{};
    };
    // The tool tip a window shows now.
    [[nodiscard]] ToolTip CurrentToolTip(HWND hWnd) const;

    // Test controls.
    void SetMonitors(std::vector<MonitorInfo> monitors);
    // Paint passes record their drawing calls (off by default: a null context is cheaper).
    void SetRecording(bool record);
    // The calls of the window's last paint pass (recording on).
    [[nodiscard]] std::vector<RecordingRenderContext::Call> LastPaint(HWND hWnd) const;
    [[nodiscard]] int PaintCount(HWND hWnd) const;
    [[nodiscard]] SIZE GetWindowRegion(HWND hWnd) const;
    [[nodiscard]] int GetCursor() const;
    [[nodiscard]] std::vector<TrayIconData> TrayIcons() const;
    // Posts the icon's callback message with `mouseMessage` (WM_LBUTTONUP...) as lParam.
    bool ClickTrayIcon(UINT uID, UINT mouseMessage);
    // Whether a panel with a tray is there (it is by default); the icons stay either way.
    void SetTrayHost(bool present);
    // Queued answers for file dialogs; an empty queue cancels.
    void QueueFileDialogAnswer(std::optional<CDuiString> path);
    [[nodiscard]] std::vector<FileDialogRequest> FileDialogRequests() const;

  private:
    struct WindowState {
        RECT rect{};
        bool visible = false;
        bool invalid = true;
        // While invalid: the union of the rectangles asked for, or everything (`whole`).
        bool whole = true;
        RECT area{};
        RECT paintArea{};  // what the pass under way draws (empty: everything)
        bool paintPosted = false;
        int paints = 0;
        SIZE region{};
        std::vector<RecordingRenderContext::Call> lastPaint;
    };
    // Adds a rectangle (null: the whole window) to the invalid area (lock held).
    static void MarkInvalidLocked(WindowState& state, const RECT* rc);
    // Posts WM_PAINT once for a visible, invalid window (lock held).
    void SchedulePaintLocked(HWND hwnd, WindowState& state);

    mutable std::mutex m_mutex;
    std::map<HWND, WindowState> m_windows;
    std::vector<MonitorInfo> m_monitors;
    POINT m_cursor{};
    int m_cursorId = 0;
    bool m_recording = false;
    NullRenderContext m_null;
    std::map<HWND, RecordingRenderContext> m_recorders;
    std::vector<TrayIconData> m_tray;
    bool m_trayHost = true;
    std::deque<std::optional<CDuiString>> m_fileAnswers;
    std::vector<FileDialogRequest> m_fileRequests;
    std::map<HWND, ToolTip> m_toolTips;
};

}  // namespace dui
