// The display seam: everything that needs a real screen (window surfaces and repaint requests,
// window sizes reaching the windows, monitors, cursor, tray icons, file dialogs). The headless
// implementation is the default; a real one installs itself in its place.
#pragma once

#include <memory>
#include <vector>

#include "platform/dui/dui_string.h"
#include "platform/dui/geometry.h"
#include "platform/dui/render.h"
#include "platform/win/window.h"

namespace dui {

struct MonitorInfo {
    RECT rcMonitor{};
    RECT rcWork{};
    int dpi = 96;
    bool primary = false;
};

struct TrayIconData {
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uCallbackMessage = 0;
    UINT uIconResource = 0;
    CDuiString sTip;
};

struct FileDialogRequest {
    HWND hOwner = nullptr;
    bool bSave = false;
    CDuiString sTitle;
    CDuiString sFilter;  // "Images|*.png;*.jpg" pairs
    CDuiString sInitialFolder;
};

// The window state is mirrored through win::WindowObserver; size changes reach the window as
// WM_SIZE and invalid windows get one WM_PAINT posted once they are visible.
class Display : public win::WindowObserver {
  public:
    // Marks the window for repaint (rc null: the whole window).
    virtual void InvalidateRect(HWND hWnd, const RECT* rc) = 0;
    // Called by the window when it takes its paint: the invalid state is cleared.
    virtual void ValidateRect(HWND hWnd) = 0;
    // The client area the paint pass after ValidateRect has to draw; empty: all of it.
    [[nodiscard]] virtual RECT PaintArea(HWND hWnd) const {
        (void)hWnd;
        return {};
    }
    // The surface one paint pass draws on; valid until EndPaint.
    virtual IRenderContext& BeginPaint(HWND hWnd) = 0;
    virtual void EndPaint(HWND hWnd) = 0;
    // Rounded window corners (0,0: none).
    virtual void SetWindowRegion(HWND hWnd, SIZE roundCorner) = 0;

    [[nodiscard]] virtual std::vector<MonitorInfo> GetMonitors() const = 0;
    [[nodiscard]] virtual POINT GetCursorPos() const = 0;
    virtual void SetCursorPos(POINT pt) = 0;
    virtual void SetCursor(int idc) = 0;

    // False when the desktop can take no icon at all.
    virtual bool AddTrayIcon(const TrayIconData& data) = 0;
    virtual bool ModifyTrayIcon(const TrayIconData& data) = 0;
    virtual bool DeleteTrayIcon(HWND hWnd, UINT uID) = 0;
    // Whether a tray (a panel's notification area) shows the icon now: a panel can come and go
    // while the program runs, and an icon added while there is none waits for one.
    [[nodiscard]] virtual bool IsTrayIconShown(HWND hWnd, UINT uID) const = 0;

    // Answers false when the user cancelled.
    virtual bool ShowFileDialog(const FileDialogRequest& request, CDuiString* path) = 0;

    // The tool tip of the control under a resting mouse: an optional title over the text, near
    // `anchor` (client coordinates of `hWnd`), at most `maxWidth` pixels wide.
    virtual void ShowToolTip(HWND hWnd, const CDuiString& title, const CDuiString& text,
                             const RECT& anchor, int maxWidth) {
        (void)hWnd;
        (void)title;
        (void)text;
        (void)anchor;
        (void)maxWidth;
    }
    virtual void HideToolTip(HWND hWnd) { (void)hWnd; }

    // Text extent outside a paint pass (layout, DT_CALCRECT without a context); a display with
    // a font engine answers real extents.
    [[nodiscard]] virtual SIZE MeasureText(const CDuiString& text, const TFontInfo& font,
                                           UINT style, int maxWidth) {
        return ApproximateTextSize(text, font, style, maxWidth);
    }

    // The monitor that holds most of `rc` (the primary one when none does).
    [[nodiscard]] MonitorInfo MonitorFromRect(const RECT& rc) const;
};

// Installs a display for the process and returns the previous one. Without an installed display
// the first use installs a headless one.
std::shared_ptr<Display> InstallDisplay(std::shared_ptr<Display> display);
Display& CurrentDisplay();

// Installs a display for the life of a scope (tests).
class ScopedDisplay {
  public:
    explicit ScopedDisplay(std::shared_ptr<Display> display);
    ~ScopedDisplay();
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

  private:
    std::shared_ptr<Display> m_previous;
};

// The platform calls the application makes for these, routed to the current display.
win::BOOL InvalidateRect(HWND hWnd, const RECT* rc, win::BOOL bErase);
win::BOOL GetCursorPos(POINT* pt);
// Work area of the monitor under the window.
RECT GetMonitorWorkArea(HWND hWnd);

}  // namespace dui
