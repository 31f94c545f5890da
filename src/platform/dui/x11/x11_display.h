// The display on an X server: every top-level window gets an undecorated X window (the layouts
// draw their own caption) that shows the window's painted picture; X input becomes window
// messages (virtual keys with set-1 scan codes, mouse with double clicks, wheel, hover and
// leave, caption drag through the window manager); monitors, work areas and DPI come from
// XRandR and the root window. One thread reads X events and posts them, so each window's own
// message loop, with its timers and posted messages, serves X input too. A shown window maps
// once it has its first picture. When the connection to the server breaks, one line goes to
// standard error and the program's orderly stop is asked for (without one, every thread with
// windows here gets WM_QUIT and leaves its loop). Restoring from iconic or putting a window in
// front asks the window manager to activate it.
#pragma once

#include <memory>

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/x11/clipboard.h"

namespace dui {

class X11Display : public CairoHeadlessDisplay, public ClipboardProvider {
  public:
    // Connects to the server (null name: $DISPLAY); null when no server answers.
    static std::shared_ptr<X11Display> Open(const char* name = nullptr);
    ~X11Display() override;

    // Stops the event thread and closes the connection; later calls do nothing. Windows are
    // expected to be gone.
    void Shutdown();

    void OnWindowCreated(HWND hwnd) override;
    void OnWindowDestroyed(HWND hwnd) override;
    void OnWindowStateChanged(HWND hwnd) override;
    // Rounded corners through the shape extension.
    void SetWindowRegion(HWND hWnd, SIZE roundCorner) override;

    [[nodiscard]] std::vector<MonitorInfo> GetMonitors() const override;
    [[nodiscard]] POINT GetCursorPos() const override;
    void SetCursorPos(POINT pt) override;
    void SetCursor(int idc) override;
    bool ShowFileDialog(const FileDialogRequest& request, CDuiString* path) override;
    // Tray icons go to the session bus's status notifier watcher, now or once one appears;
    // without a session bus there is no icon, which never fails the program.
    bool AddTrayIcon(const TrayIconData& data) override;
    bool ModifyTrayIcon(const TrayIconData& data) override;
    bool DeleteTrayIcon(HWND hWnd, UINT uID) override;
    [[nodiscard]] bool IsTrayIconShown(HWND hWnd, UINT uID) const override;

    // A small override-redirect window under the pointer, kept within the screen.
    void ShowToolTip(HWND hWnd, const CDuiString& title, const CDuiString& text, const RECT& anchor,
                     int maxWidth) override;
    void HideToolTip(HWND hWnd) override;
    // The tool tip's X window while one is shown (0 when none).
    [[nodiscard]] unsigned long ToolTipWindow() const;

    // The CLIPBOARD or PRIMARY selection (UTF-8 text); reading waits up to half a second for the
    // owner.
    bool SetClipboardText(const CDuiString& text,
                          ClipboardKind kind = ClipboardKind::Clipboard) override;
    bool GetClipboardText(CDuiString* text, ClipboardKind kind = ClipboardKind::Clipboard) override;

    // Screen DPI: Xft.dpi when set, else from the screen's size in millimetres.
    [[nodiscard]] int ScreenDpi() const;
    // The X window that shows `hwnd` (0 when none).
    [[nodiscard]] unsigned long XWindowOf(HWND hwnd) const;
    // Waits until the server has handled every request sent so far.
    void Sync() const;

  protected:
    void OnPicturePainted(HWND hwnd, cairo_surface_t* picture, const RECT& area) override;

  private:
    struct Impl;
    explicit X11Display(std::unique_ptr<Impl> impl);
    void Mirror(HWND hwnd);
    void ApplyShape(HWND hwnd);
    std::unique_ptr<Impl> m;
};

}  // namespace dui
