// COptionUI and CCheckBoxUI: buttons with a selected state. Options of one group exclude each
// other; an option can be bound to a page of a tab layout. A user activation sends
// "checkclick" before anything changes, then "click", then the state change ("selectchanged",
// siblings of the group first).
#pragma once

#include "platform/dui/button.h"

namespace dui {

class COptionUI : public CButtonUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;

    [[nodiscard]] CDuiString GetGroup() const { return m_sGroupName; }
    void SetGroup(LPCTSTR pStrGroupName = nullptr);
    [[nodiscard]] bool IsSelected() const { return m_bSelected; }
    // Changes the state; with bTriggerEvent the change is notified ("selectchanged").
    virtual void Selected(bool bSelected, bool bTriggerEvent = true);

    [[nodiscard]] CDuiString GetSelectedImage() const { return m_sSelectedImage; }
    void SetSelectedImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetSelectedHotImage() const { return m_sSelectedHotImage; }
    void SetSelectedHotImage(LPCTSTR pStrImage);
    [[nodiscard]] DWORD GetSelectedBkColor() const { return m_dwSelectedBkColor; }
    void SetSelectedBkColor(DWORD dwBkColor);
    [[nodiscard]] DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor; }
    void SetSelectedTextColor(DWORD dwTextColor);

    // Tab binding: selecting the option shows page `index` of the named tab layout.
    void BindTabIndex(int index) { m_iBindTabIndex = index; }
    void BindTabLayoutName(LPCTSTR pTabLayoutName) { m_sBindTabLayoutName = pTabLayoutName; }
    void BindTriggerTabSel(int iSetSelectIndex = -1);
    [[nodiscard]] int GetBindTabLayoutIndex() const { return m_iBindTabIndex; }
    [[nodiscard]] CDuiString GetBindTabLayoutName() const { return m_sBindTabLayoutName; }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

  protected:
    bool m_bSelected = false;
    CDuiString m_sGroupName;
    CDuiString m_sSelectedImage;
    CDuiString m_sSelectedHotImage;
    DWORD m_dwSelectedBkColor = 0;
    DWORD m_dwSelectedTextColor = 0;
    int m_iBindTabIndex = -1;
    CDuiString m_sBindTabLayoutName;
};

// A check box's text reads from its box: left-aligned beside it (the text padding leaves room
// for the box image), vertically centred; an "align" attribute still decides.
class CCheckBoxUI : public COptionUI {
  public:
    CCheckBoxUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    void SetCheck(bool bCheck, bool bTriggerEvent = true) { Selected(bCheck, bTriggerEvent); }
    [[nodiscard]] bool GetCheck() const { return IsSelected(); }
};

}  // namespace dui
