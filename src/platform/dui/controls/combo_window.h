// CComboWnd: the drop list of a CComboUI. A popup window with its own paint manager that hosts
// the combo's items while it is open and gives them back when it closes (or when the combo
// changes its items). It closes itself after a pick, on Escape and when it loses the focus,
// and deletes itself when its window is gone.
#pragma once

#include "platform/dui/layouts.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/window_wnd.h"

namespace dui {

class CComboUI;

class CComboWnd : public CWindowWnd, public INotifyUI {
  public:
    explicit CComboWnd(CComboUI* pOwner);
    ~CComboWnd() override;

    // Creates the window under (or, without room, above) the combo; false when it failed, in
    // which case the object is already deleted.
    bool Open();
    // Gives the items back to the combo at once; the window closes by itself afterwards.
    void Detach();

    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"ComboWnd"; }
    [[nodiscard]] CPaintManagerUI& GetPaintManager() { return m_pm; }
    [[nodiscard]] CVerticalLayoutUI* GetLayout() const { return m_pLayout; }

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;

  private:
    [[nodiscard]] RECT PlaceUnderOwner() const;
    void OnCreate();

    CComboUI* m_pOwner;
    CPaintManagerUI m_pm;
    CVerticalLayoutUI* m_pLayout = nullptr;
};

}  // namespace dui
