// CWindowWnd: the window wrapper. Creates the window with the object as its procedure, shows
// it, centres it on its owner, runs it modally and closes it with a result code.
#pragma once

#include <functional>
#include <memory>

#include "platform/dui/dui_string.h"
#include "platform/dui/geometry.h"
#include "platform/dui/ui_defs.h"

namespace dui {

// The default handling of messages nobody handled: WM_CLOSE destroys the window,
// WM_SYSCOMMAND minimises, maximises (to the work area), restores or closes, WM_RBUTTONUP sends
// WM_CONTEXTMENU (wParam the window, lParam the point on the screen), WM_NCCREATE answers TRUE;
// everything else answers 0.
LRESULT DefWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

class CWindowWnd {
  public:
    CWindowWnd() = default;
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    [[nodiscard]] HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }  // NOLINT

    // Null when the window could not be created.
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = 0,
                int y = 0, int cx = 0, int cy = 0, void* hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                void* hMenu = nullptr);
    // Shows the window, runs a nested loop until it is destroyed with its owner disabled, and
    // answers the code given to Close. Timers, posted and sent messages of every window of the
    // thread keep being served. WM_QUIT ends the loop and is posted again for the outer loop.
    UINT ShowModal();
    // Ends the window (and its modal loop) with nRet.
    void Close(UINT nRet = win::IDOK);
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Centres on the owner (on the monitor's work area without a visible owner), kept inside
    // the work area.
    void CenterWindow();
    void SetIcon(UINT nRes) { m_nIcon = nRes; }
    [[nodiscard]] UINT GetIcon() const { return m_nIcon; }

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void ResizeClient(int cx = -1, int cy = -1);

    [[nodiscard]] virtual LPCTSTR GetWindowClassName() const = 0;
    [[nodiscard]] virtual LPCTSTR GetSuperClassName() const { return nullptr; }
    [[nodiscard]] virtual UINT GetClassStyle() const { return 0; }
    [[nodiscard]] bool IsInModalLoop() const { return m_bInModal; }

    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // After WM_NCDESTROY; the window handle is already gone. Windows that own themselves
    // delete themselves here.
    virtual void OnFinalMessage(HWND hWnd);

  protected:
    HWND m_hWnd = nullptr;
    UINT m_nIcon = 0;

  private:
    LRESULT Dispatch(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // The window procedure reaches the object through this slot, cleared when the object dies.
    std::shared_ptr<CWindowWnd*> m_self = std::make_shared<CWindowWnd*>(this);
    bool m_bInModal = false;
    UINT* m_pModalResult = nullptr;  // the running ShowModal's result
};

// What a test (or a tool) does when a modal loop has nothing to do: answers true when it acted,
// false to let the loop block for the next message. Installed by the UI test driver.
using ModalIdleHook = std::function<bool(CWindowWnd& window)>;
void SetModalIdleHook(ModalIdleHook hook);

}  // namespace dui
