// CListUI: a scrolling column of rows (CListLabelElementUI, CListContainerElementUI or any
// control) with single or multiple selection, keyboard moves, EnsureVisible and line scrolling.
// Selection changes made by the user or with bTriggerEvent send "itemselect" (wParam: the new
// index, lParam: the previous current row).
#pragma once

#include <vector>

#include "platform/dui/controls/list_defs.h"
#include "platform/dui/layouts.h"

namespace dui {

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
  public:
    CListUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    [[nodiscard]] UINT GetControlFlags() const override { return UIFLAG_TABSTOP; }

    // Rows learn their owner and index as they come and go; the selection follows them.
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    TListInfoUI* GetListInfo() override { return &m_info; }
    [[nodiscard]] int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
    bool UnSelectItem(int iIndex, bool bOthers = false) override;
    // Clears the selection without a notification and without taking the focus.
    void UnSelectAllItems();
    // Selects the row and activates it ("itemselect" then "itemactivate").
    bool SelectItemActivate(int iIndex);
    [[nodiscard]] std::vector<int> GetSelectItems() const { return m_selected; }
    [[nodiscard]] int GetSelectItemCount() const { return static_cast<int>(m_selected.size()); }
    [[nodiscard]] bool IsMultiSelect() const override { return m_bMultiSelect; }
    void SetMultiSelect(bool bMulti);

    // Scrolls so that row iIndex is fully inside the view.
    void EnsureVisible(int iIndex);
    // Line steps are one row high unless a scroll step size is set.
    void LineUp() override;
    void LineDown() override;

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoEvent(TEventUI& event) override;

  private:
    void Reindex(int from);
    [[nodiscard]] bool IsSelectable(int iIndex) const;
    void SetRowSelected(int iIndex, bool bSelected);
    [[nodiscard]] int LineStep() const;
    // Next selectable row from iIndex in direction step (+1/-1), or -1.
    [[nodiscard]] int FindSelectable(int iIndex, int step) const;

    TListInfoUI m_info;
    int m_iCurSel = -1;
    std::vector<int> m_selected;  // sorted
    bool m_bMultiSelect = false;
};

}  // namespace dui
