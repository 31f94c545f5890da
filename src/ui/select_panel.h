// CSelectPanelUI: the panel that holds a device picture's key buttons and lets the user drag a
// rubber band over them to select several at once ("click_select_end" at the end of a drag).
#pragma once

#include "platform/dui/layouts.h"

namespace ui {

class CSelectPanelUI : public dui::CVerticalLayoutUI {
  public:
    [[nodiscard]] dui::LPCTSTR GetClass() const override { return u"SelectPanel"; }
    void* GetInterface(dui::LPCTSTR pstrName) override;
    void DoEvent(dui::TEventUI& event) override;
    bool DoPaint(win::HDC hDC, const dui::RECT& rcPaint, dui::CControlUI* pStopControl) override;

    [[nodiscard]] bool IsDragging() const { return m_bDragging; }
    [[nodiscard]] dui::RECT GetBandRect() const { return m_rcBand; }

  private:
    void ApplyBand();

    dui::POINT m_ptStart{};
    dui::POINT m_ptCurrent{};
    bool m_bDragging = false;
    bool m_bPressed = false;
    dui::RECT m_rcBand{};
};

}  // namespace ui
