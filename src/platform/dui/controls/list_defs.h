// What lists, combos and their rows share: the owner's item drawing settings, the owner and row
// interfaces rows talk through, and the attribute names that fill the settings.
#pragma once

#include "platform/dui/control.h"

namespace dui {

// Drawing settings an owner hands to its rows (colours ARGB, images as image strings).
struct TListInfoUI {
    int nFont = -1;
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT rcTextPadding{};
    DWORD dwTextColor = 0;
    DWORD dwBkColor = 0;
    CDuiString sBkImage;
    DWORD dwSelectedTextColor = 0;
    DWORD dwSelectedBkColor = 0;
    CDuiString sSelectedImage;
    DWORD dwHotTextColor = 0;
    DWORD dwHotBkColor = 0;
    CDuiString sHotImage;
    DWORD dwDisabledTextColor = 0;
    DWORD dwDisabledBkColor = 0;
    CDuiString sDisabledImage;
    DWORD dwLineColor = 0;
    bool bAlternateBk = false;
    bool bShowHtml = false;
};

// Applies an "item..." attribute (itemfont, itemtextcolor, itemselectedbkcolor, ...) to the
// settings; answers false when the name is not one of them.
bool ApplyListInfoAttribute(TListInfoUI& info, LPCTSTR pstrName, LPCTSTR pstrValue);

// The control that owns rows (a list or a combo): rows report selection and pass on events.
class IListOwnerUI {
  public:
    virtual ~IListOwnerUI() = default;
    virtual TListInfoUI* GetListInfo() = 0;
    [[nodiscard]] virtual int GetCurSel() const = 0;
    // Selects one row and clears the others; "itemselect" when bTriggerEvent.
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) = 0;
    // Adds a row to the selection (a plain SelectItem when multi-select is off).
    virtual bool SelectMultiItem(int iIndex, bool bTakeFocus = false) = 0;
    // Takes a row (or, with bOthers, every other row) out of the selection.
    virtual bool UnSelectItem(int iIndex, bool bOthers = false) = 0;
    [[nodiscard]] virtual bool IsMultiSelect() const { return false; }
    // Events rows do not handle themselves.
    virtual void DoEvent(TEventUI& event) = 0;
};

// A row of a list or combo.
class IListItemUI {
  public:
    virtual ~IListItemUI() = default;
    [[nodiscard]] virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    [[nodiscard]] virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* pOwner) = 0;
    [[nodiscard]] virtual bool IsSelected() const = 0;
    // Selects through the owner (which notifies when bTriggerEvent).
    virtual bool Select(bool bSelect = true, bool bTriggerEvent = true) = 0;
    // Toggles this row within a multiple selection.
    virtual bool SelectMulti(bool bSelect = true) = 0;
    // Marks the row without asking the owner (the owner's own bookkeeping).
    virtual void SetSelectedState(bool bSelected) = 0;
};

// The owner of a control, when the control is a row; null otherwise.
[[nodiscard]] IListItemUI* AsListItem(CControlUI* pControl);

}  // namespace dui
