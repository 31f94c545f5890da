// CComboUI: a field showing the current item, whose items (CListLabelElementUI rows, edits or
// any control) drop down in a popup window of their own. A click opens the list ("dropdown");
// picking a row selects it ("itemselect", wParam: new index, lParam: previous) and closes the
// list; Enter in an edit item sends "itemeditreturn" from that edit through the combo's window.
#pragma once

#include "platform/dui/container.h"
#include "platform/dui/controls/list_defs.h"

namespace dui {

class CComboWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
  public:
    CComboUI();
    ~CComboUI() override;
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    [[nodiscard]] UINT GetControlFlags() const override;

    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    // The current item's text (the combo's own text when nothing is selected).
    [[nodiscard]] CDuiString GetText() const override;
    void SetEnabled(bool bEnable = true) override;

    TListInfoUI* GetListInfo() override { return &m_info; }
    [[nodiscard]] int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
    bool UnSelectItem(int iIndex, bool bOthers = false) override;

    // Opens the drop list ("dropdown"); false when disabled, empty or already open.
    bool Activate() override;
    // Closes the drop list if it is open.
    void CloseDropDown();
    [[nodiscard]] bool IsDropDownOpen() const { return m_pWindow != nullptr; }
    [[nodiscard]] CComboWnd* GetDropDownWindow() const { return m_pWindow; }

    [[nodiscard]] SIZE GetDropBoxSize() const;
    void SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }
    [[nodiscard]] CDuiString GetDropBoxAttributeList() const { return m_sDropBoxAttributes; }
    void SetDropBoxAttributeList(LPCTSTR pstrList) { m_sDropBoxAttributes = pstrList; }

    void SetNormalImage(LPCTSTR pStrImage);
    void SetHotImage(LPCTSTR pStrImage);
    void SetPushedImage(LPCTSTR pStrImage);
    void SetFocusedImage(LPCTSTR pStrImage);
    void SetDisabledImage(LPCTSTR pStrImage);

    // Items are not laid out or painted inside the field, and hit tests answer the field.
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    [[nodiscard]] bool HasDisabledLook() const override {
        return !m_sDisabledImage.IsEmpty() || m_dwDisabledTextColor != 0;
    }

  private:
    friend class CComboWnd;
    void Reindex();
    void OnDropDownGone() { m_pWindow = nullptr; }

    TListInfoUI m_info;
    int m_iCurSel = -1;
    CComboWnd* m_pWindow = nullptr;
    SIZE m_szDropBox{0, 150};
    CDuiString m_sDropBoxAttributes;
    UINT m_uButtonState = 0;
    RECT m_rcTextPadding{4, 0, 4, 0};
    int m_iFont = -1;
    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
};

}  // namespace dui
