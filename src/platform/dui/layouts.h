// The three layouts: children stacked top to bottom, left to right, or one page at a time.
#pragma once

#include "platform/dui/container.h"

namespace dui {

// Children top to bottom: fixed heights first, the rest shared by the stretch children; child
// alignment places narrower children, child vertical alignment places a block without stretch.
class CVerticalLayoutUI : public CContainerUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

// Children left to right, the mirror of the vertical layout.
class CHorizontalLayoutUI : public CContainerUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

// One visible page at a time; every page fills the client area.
class CTabLayoutUI : public CContainerUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    [[nodiscard]] int GetCurSel() const { return m_iCurSel; }
    // Shows page iIndex (and "tabselect" when asked); false for an index out of range.
    virtual bool SelectItem(int iIndex, bool bTriggerEvent = true);
    virtual bool SelectItem(CControlUI* pControl, bool bTriggerEvent = true);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

  private:
    int m_iCurSel = -1;
};

}  // namespace dui
