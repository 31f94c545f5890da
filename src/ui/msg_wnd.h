// CMsgWnd and ShowMsgWnd: the program's one modal message box (a text and one or two buttons).
#pragma once

#include <memory>

#include "platform/dui/window_impl_base.h"
#include "platform/win/system_message_box.h"

namespace ui {

using dui::CDuiString;
using dui::LPCTSTR;
using win::HWND;
using win::UINT;

// Which buttons the box shows; other values leave the layout's buttons as they are.
enum MsgWndMode : int {
    MSGWND_CONFIRM = 0,         // "confirm_btn" only
    MSGWND_CONFIRM_CANCEL = 1,  // "confirm_btn" and "cancel_btn"
};

// The box window. Built from "XML_MSG"; deletes itself when its window is gone.
class CMsgWnd : public dui::WindowImplBase {
  public:
    CMsgWnd() = default;

    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"MsgWnd"; }
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(dui::TNotifyUI& msg) override;

    // An empty title or text keeps the layout's.
    void SetTitle(LPCTSTR text);
    // With isKey the text is a language key that the library translates.
    void SetMessage(LPCTSTR text, bool isKey);
    // Applies an accepted DPI to every window of the program (see ValidateDialogDpi).
    void SetDPI(int dpi);
    void SetMode(int mode);
    // Grows the box (never shrinks it) so that the whole message shows, however long: a
    // message naming files and folders runs longer than the layout's size holds.
    void FitHeightToMessage();
    [[nodiscard]] int GetDPI() const { return m_nDpi; }
    // Set to true when the object deletes itself (the flag must outlive the window).
    void SetDeletedFlag(bool* deleted) { m_pDeleted = deleted; }

  protected:
    CDuiString GetSkinFile() override { return u"XML_MSG"; }
    win::LRESULT OnSysCommand(UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;

  private:
    int m_nDpi = 96;
    dui::CControlUI* m_pCloseBtn = nullptr;
    bool* m_pDeleted = nullptr;
};

// Shows the box modally over `owner`; 1 when the user confirmed, 0 for cancel, the close button
// or a system close. `dpi` 0 keeps the current DPI.
UINT ShowMsgWnd(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, UINT isKey, int mode);

// The system's message box drawn as this box, so that what the program reports through it
// ("Update failed!", a headset library that does not load) is seen on screen and not only on
// standard error. A box runs a modal loop, so it is shown only on the thread that made the
// service (the interface thread); any other thread's box goes to standard error.
class CMsgWndBoxService final : public win::MessageBoxService {
  public:
    CMsgWndBoxService();
    int Show(HWND owner, const std::u16string& text, const std::u16string& caption,
             UINT type) override;

  private:
    win::DWORD m_dwThreadId;
    win::StderrMessageBox m_elsewhere;
};

// Installs CMsgWndBoxService for the calling thread and returns the box it replaced.
std::shared_ptr<win::MessageBoxService> InstallOnScreenMessageBox();

}  // namespace ui
