// CEditUI: a single-line text field without a native window: text, caret and selection, maximum
// length, digits only with an optional number range, password mode, tip text shown while
// empty, read-only mode. "textchanged" is sent for edits by the user only (typing, Backspace,
// Delete, cut and paste); SetText from code sends nothing, so handlers may write the text back.
// Enter sends "return"; the number range is applied when the focus leaves and before "return".
// Keys: Shift with the arrows, Home and End selects; Ctrl+A selects all; Ctrl+C, Ctrl+X and
// Ctrl+V copy, cut and paste through the clipboard (never a password). Text the user selects
// becomes the primary selection, which the middle button pastes.
#pragma once

#include "platform/dui/label.h"
#include "platform/dui/x11/clipboard.h"

namespace dui {

class CEditUI : public CLabelUI {
  public:
    CEditUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    [[nodiscard]] UINT GetControlFlags() const override;

    // Replaces the text (cut to the maximum length) and puts the caret at its end.
    void SetText(LPCTSTR pstrText) override;
    void SetEnabled(bool bEnable = true) override;

    [[nodiscard]] UINT GetMaxChar() const { return m_uMaxChar; }
    void SetMaxChar(UINT uMax);
    [[nodiscard]] bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool bReadOnly);
    [[nodiscard]] bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetNumberOnly(bool bNumberOnly);
    // Range for digits-only fields; applied when the focus leaves and on Enter.
    void SetMinNum(int nMin);
    [[nodiscard]] int GetMinNum() const { return m_nMinNum; }
    void SetMaxNum(int nMax);
    [[nodiscard]] int GetMaxNum() const { return m_nMaxNum; }
    [[nodiscard]] bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordMode(bool bPassword);
    [[nodiscard]] WCHAR GetPasswordChar() const { return m_cPasswordChar; }
    void SetPasswordChar(WCHAR ch);
    // Shown while the field is empty; a language key when the control uses resource text.
    [[nodiscard]] CDuiString GetTipValue() const;
    void SetTipValue(LPCTSTR pstrTip);
    [[nodiscard]] DWORD GetTipValueColor() const { return m_dwTipValueColor; }
    void SetTipValueColor(DWORD dwColor);
    [[nodiscard]] DWORD GetNativeEditBkColor() const { return m_dwEditBkColor; }
    void SetNativeEditBkColor(DWORD dwColor);
    // Behind the selected text ("selectedbkcolor").
    [[nodiscard]] DWORD GetSelectedBkColor() const { return m_dwSelectedBkColor; }
    void SetSelectedBkColor(DWORD dwColor);

    // Selection in UTF-16 units: (0, -1) selects all, nStart -1 puts the caret at the end.
    void SetSel(long nStartChar, long nEndChar);
    void SetSelAll() { SetSel(0, -1); }
    void SetReplaceSel(LPCTSTR lpszReplace);
    [[nodiscard]] long GetSelStart() const { return m_nSelStart; }
    [[nodiscard]] long GetSelEnd() const { return m_nSelEnd; }
    [[nodiscard]] long GetCaret() const { return m_nSelEnd; }
    // What the field shows: the text, masked in password mode.
    [[nodiscard]] CDuiString GetDisplayText() const;

    [[nodiscard]] CDuiString GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetHotImage() const { return m_sHotImage; }
    void SetHotImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(LPCTSTR pStrImage);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    [[nodiscard]] bool HasDisabledLook() const override {
        return !m_sDisabledImage.IsEmpty() || CLabelUI::HasDisabledLook();
    }

  private:
    // Inserts user input at the caret (replacing the selection); false when nothing changed.
    bool InsertText(std::u16string_view input);
    [[nodiscard]] CDuiString SelectedText() const;
    // Offers the user's selection as the primary selection (not from a password field).
    void OfferSelection();
    // Copies the selection to the clipboard; false when there is nothing it may copy.
    bool CopySelection();
    // Inserts the first line of the clipboard's text; true when the text changed.
    bool Paste(ClipboardKind kind);
    // The caret position nearest to a window x coordinate.
    [[nodiscard]] long CaretFromPoint(int x) const;
    bool EraseSelection();
    // Digits-only range: clamps a non-empty number into [min, max] (no notification).
    void ApplyNumberRange();
    [[nodiscard]] bool HasNumberRange() const { return m_nMinNum <= m_nMaxNum; }
    void NotifyTextChanged();
    void MoveCaret(long nPos, bool bExtend);

    UINT m_uMaxChar = 255;
    bool m_bReadOnly = false;
    bool m_bNumberOnly = false;
    int m_nMinNum = 1;  // min > max: no range
    int m_nMaxNum = 0;
    bool m_bPasswordMode = false;
    WCHAR m_cPasswordChar = u'*';
    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFBAC0C5;
    DWORD m_dwEditBkColor = 0;
    DWORD m_dwSelectedBkColor = 0x8000AEC7;
    long m_nSelStart = 0;
    long m_nSelEnd = 0;
    UINT m_uButtonState = 0;

    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
};

}  // namespace dui
