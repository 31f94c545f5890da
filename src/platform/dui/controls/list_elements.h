// The two row classes: CListLabelElementUI (a row of text, also the combo item) and
// CListContainerElementUI (a row holding controls, laid out left to right). Both follow the
// shared row rules of CListItemBase and draw their background from the owner's settings.
#pragma once

#include "platform/dui/controls/list_item_base.h"
#include "platform/dui/label.h"
#include "platform/dui/layouts.h"

namespace dui {

class CListLabelElementUI : public CLabelUI, public CListItemBase {
  public:
    CListLabelElementUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    [[nodiscard]] UINT GetControlFlags() const override { return UIFLAG_WANTRETURN; }

    void SetOwner(CControlUI* pOwner) override { CListItemBase::SetOwner(pOwner); }
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    // Background of the row; rows with their own look override it.
    virtual void DrawItemBk(HDC hDC, const RECT& rcItem);
    void PaintText(HDC hDC) override;
};

class CListContainerElementUI : public CHorizontalLayoutUI, public CListItemBase {
  public:
    CListContainerElementUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    [[nodiscard]] UINT GetControlFlags() const override { return UIFLAG_WANTRETURN; }

    void SetOwner(CControlUI* pOwner) override { CListItemBase::SetOwner(pOwner); }
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    virtual void DrawItemBk(HDC hDC, const RECT& rcItem);
};

}  // namespace dui
