// The behaviour list rows share whatever control they are built on: owner and index, selection
// state, the hot state, the mouse and key rules of a row, and the row background.
#pragma once

#include "platform/dui/controls/list_defs.h"

namespace dui {

class CListItemBase : public IListItemUI {
  public:
    explicit CListItemBase(CControlUI* self) : m_pSelf(self) {}

    [[nodiscard]] int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    [[nodiscard]] IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* pOwner) override;
    [[nodiscard]] bool IsSelected() const override { return m_bSelected; }
    bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
    bool SelectMulti(bool bSelect = true) override;
    void SetSelectedState(bool bSelected) override;
    [[nodiscard]] bool IsHot() const { return m_bHot; }

  protected:
    // Row rules: double click or Enter activates, button down selects (Ctrl toggles within a
    // multiple selection), button up sends "itemclick", other keys go to the owner, and every
    // mouse event of a row that takes no mouse goes to the owner. True when consumed.
    bool HandleRowEvent(TEventUI& event);
    // Background and line of the row from the owner's settings and the row state.
    void DrawRowBk(HDC hDC, const RECT& rcItem);
    // Text colour for the row state (0: none set).
    [[nodiscard]] DWORD RowTextColor() const;
    // Sends "itemactivate" for an enabled, visible row.
    bool ActivateRow();

    CControlUI* m_pSelf;
    IListOwnerUI* m_pOwner = nullptr;
    int m_iIndex = -1;
    bool m_bSelected = false;
    bool m_bHot = false;
};

}  // namespace dui
