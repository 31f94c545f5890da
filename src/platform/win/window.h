// Window handles: a registry of windows, each owned by the thread that created it and served by
// that thread's message queue, with the window state the display backend mirrors.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace win {

using WindowProcedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct WindowCreateInfo {
    std::u16string className;
    std::u16string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};
    // Parent of a child window (WS_CHILD), owner of a top-level one.
    HWND parent = nullptr;
    WindowProcedure proc;
    // Handed to WM_NCCREATE and WM_CREATE as lParam.
    void* createParam = nullptr;
};

// Creates the window on the calling thread. WM_NCCREATE returning 0 or WM_CREATE returning -1
// abort the creation (null is returned).
HWND CreateWindowHandle(WindowCreateInfo info);
// Destroys owned windows first, then sends WM_DESTROY, destroys the children, sends WM_NCDESTROY;
// the window's timers die with it. Only the owning thread may destroy a window.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
HWND GetParent(HWND hwnd);
// Windows without a parent (top-level and owned popups), in creation order.
std::vector<HWND> GetTopLevelWindows();
// Top-level windows of the given class (and title, when not null).
HWND FindWindowW(const WCHAR* className, const WCHAR* title);

// Window state. The display backend (if any) is told of every change through the observer.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
std::u16string GetWindowText(HWND hwnd);
// The title the window system shows (task bar, window switcher); FALSE for no such window.
BOOL SetWindowTextW(HWND hwnd, const WCHAR* text);
BOOL IsWindowTopmost(HWND hwnd);

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);

// What the display backend learns about windows; called on the thread that made the change,
// without any platform lock held.
class WindowObserver {
  public:
    virtual ~WindowObserver() = default;
    virtual void OnWindowCreated(HWND) {}
    virtual void OnWindowDestroyed(HWND) {}
    virtual void OnWindowStateChanged(HWND) {}
};
void SetWindowObserver(std::shared_ptr<WindowObserver> observer);

}  // namespace win
