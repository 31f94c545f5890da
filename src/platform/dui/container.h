// CContainerUI: a control that owns children, with inset, child padding, child alignment,
// scrolling and the mouse-children switch. The horizontal, vertical and tab layouts build on it.
#pragma once

#include <vector>

#include "platform/dui/control.h"

namespace dui {

class CContainerUI;

// What the builder and code use to fill a container; GetInterface(u"IContainer") answers it.
class IContainerUI {
  public:
    virtual ~IContainerUI() = default;
    [[nodiscard]] virtual CControlUI* GetItemAt(int iIndex) const = 0;
    [[nodiscard]] virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual bool SetItemIndex(CControlUI* pControl, int iNewIndex) = 0;
    [[nodiscard]] virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* pControl) = 0;
    virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
    virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) = 0;
    virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false) = 0;
    virtual void RemoveAll() = 0;
};

// Makes the scroll bar control of a container (vertical or horizontal). Scroll bars are another
// control family: their file sets the maker; without one, containers scroll without a bar.
using ScrollBarMaker = CControlUI* (*)(CContainerUI* owner, bool horizontal);

class CContainerUI : public CControlUI, public IContainerUI {
  public:
    CContainerUI();
    ~CContainerUI() override;

    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    // Children. Remove and RemoveAt destroy the control (after the current message when the
    // manager is handling one) unless bDoNotDestroy is set.
    [[nodiscard]] CControlUI* GetItemAt(int iIndex) const override;
    [[nodiscard]] int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    [[nodiscard]] int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;
    // When false, removed children are only detached (the caller owns them).
    void SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }

    // Layout properties (96-DPI values in, scaled values out).
    [[nodiscard]] RECT GetInset() const;
    void SetInset(RECT rcInset);
    [[nodiscard]] int GetChildPadding() const;
    void SetChildPadding(int iPadding);
    [[nodiscard]] UINT GetChildAlign() const { return m_iChildAlign; }
    void SetChildAlign(UINT iAlign);
    [[nodiscard]] UINT GetChildVAlign() const { return m_iChildVAlign; }
    void SetChildVAlign(UINT iVAlign);
    [[nodiscard]] bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    void SetMouseChildEnabled(bool bEnable = true) { m_bMouseChildEnabled = bEnable; }

    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetMouseEnabled(bool bEnable = true) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoEvent(TEventUI& event) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) override;

    // Named child anywhere below (names compared without case).
    [[nodiscard]] CControlUI* FindSubControl(LPCTSTR pstrSubControlName);

    // Scrolling. Positions are in pixels; the range is how far content reaches beyond the view.
    [[nodiscard]] SIZE GetScrollPos() const { return m_szScrollPos; }
    [[nodiscard]] SIZE GetScrollRange() const { return m_szScrollRange; }
    virtual void SetScrollPos(SIZE szPos);
    void SetScrollStepSize(int nSize) { m_nScrollStepSize = nSize; }
    [[nodiscard]] int GetScrollStepSize() const;
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
    [[nodiscard]] bool IsVScrollEnabled() const { return m_bVScrollEnabled; }
    [[nodiscard]] bool IsHScrollEnabled() const { return m_bHScrollEnabled; }
    [[nodiscard]] CControlUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
    [[nodiscard]] CControlUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }
    // Scrolls so that the child's rectangle is inside the view.
    void EnsureVisibleControl(CControlUI* pControl);

    static void SetScrollBarMaker(ScrollBarMaker maker);

  protected:
    // Client area: the item rectangle minus inset and visible scroll bars.
    [[nodiscard]] RECT GetClientRect(RECT rc) const;
    // Places a floating child inside the item rectangle.
    void SetFloatPos(CControlUI* pControl);
    // Records how much room the content needs and places the scroll bars; re-runs the layout
    // once when the scroll position had to be clamped.
    void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);
    void DestroyChild(CControlUI* pControl);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset{};
    int m_iChildPadding = 0;
    UINT m_iChildAlign = DT_LEFT;
    UINT m_iChildVAlign = DT_TOP;
    bool m_bMouseChildEnabled = true;
    bool m_bAutoDestroy = true;

    bool m_bVScrollEnabled = false;
    bool m_bHScrollEnabled = false;
    SIZE m_szScrollPos{};
    SIZE m_szScrollRange{};
    int m_nScrollStepSize = 0;
    bool m_bInScrollRelayout = false;
    CControlUI* m_pVerticalScrollBar = nullptr;
    CControlUI* m_pHorizontalScrollBar = nullptr;
};

}  // namespace dui
