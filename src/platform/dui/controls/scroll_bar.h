// CScrollBarUI: the bar of a scrolling container (or a free-standing one). Two arrow buttons,
// a rail and a thumb sized by view / content; arrows step a line, the rail pages, the thumb
// drags. With an owner, range and position are the owner's scroll state.
#pragma once

#include "platform/dui/container.h"

namespace dui {

class CScrollBarUI : public CControlUI {
  public:
    CScrollBarUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    [[nodiscard]] CContainerUI* GetOwner() const { return m_pOwner; }
    void SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }
    [[nodiscard]] bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool bHorizontal = true);

    // Without an owner the bar keeps its own range and position.
    [[nodiscard]] int GetScrollRange() const;
    void SetScrollRange(int nRange);
    [[nodiscard]] int GetScrollPos() const;
    void SetScrollPos(int nPos);
    [[nodiscard]] int GetLineSize() const;
    void SetLineSize(int nSize) { m_nLineSize = nSize; }
    [[nodiscard]] bool IsShowButtons() const { return m_bShowButtons; }
    void SetShowButtons(bool bShow);

    // Part rectangles as of the last layout (empty when hidden).
    [[nodiscard]] RECT GetButton1Rect() const { return m_rcButton1; }
    [[nodiscard]] RECT GetButton2Rect() const { return m_rcButton2; }
    [[nodiscard]] RECT GetThumbRect() const { return m_rcThumb; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

  private:
    // Places the buttons and the thumb for the current range and position.
    void Arrange();
    // Moves to a new position (the owner's when there is one).
    void ScrollTo(int nPos);
    [[nodiscard]] int TrackLength() const;
    [[nodiscard]] int ThumbLength() const;

    CContainerUI* m_pOwner = nullptr;
    bool m_bHorizontal = false;
    int m_nRange = 100;
    int m_nPos = 0;
    int m_nLineSize = 8;
    bool m_bShowButtons = true;

    RECT m_rcButton1{};
    RECT m_rcButton2{};
    RECT m_rcThumb{};
    RECT m_rcTrack{};
    POINT m_ptDragStart{};
    int m_nDragStartPos = 0;
    UINT m_uThumbState = 0;  // UISTATE_CAPTURED while the thumb is dragged

    CDuiString m_sBkImage;
    CDuiString m_sButton1Image;
    CDuiString m_sButton2Image;
    CDuiString m_sThumbImage;
    CDuiString m_sThumbHotImage;
    CDuiString m_sThumbPushedImage;
    CDuiString m_sRailImage;
    DWORD m_dwThumbColor = 0;
};

}  // namespace dui
