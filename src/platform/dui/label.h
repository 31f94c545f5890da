// CLabelUI and CTextUI: text with colours, font, DT_* style and padding.
#pragma once

#include "platform/dui/control.h"

namespace dui {

class CLabelUI : public CControlUI {
  public:
    CLabelUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    void SetTextStyle(UINT uStyle);
    [[nodiscard]] UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextColor(DWORD dwTextColor);
    [[nodiscard]] DWORD GetTextColor() const { return m_dwTextColor; }
    void SetDisabledTextColor(DWORD dwTextColor);
    [[nodiscard]] DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetFont(int index);
    [[nodiscard]] int GetFont() const { return m_iFont; }
    [[nodiscard]] RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    [[nodiscard]] bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool bShowHtml = true);
    // Width follows the text when no fixed width is set.
    void SetAutoCalcWidth(bool bAuto);
    [[nodiscard]] bool GetAutoCalcWidth() const { return m_bAutoCalcWidth; }

    SIZE EstimateSize(SIZE szAvailable) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;
    // A disabled text colour from the skin is the label's disabled look.
    [[nodiscard]] bool HasDisabledLook() const override { return m_dwDisabledTextColor != 0; }

  protected:
    // The colour the text shows in now: the text or disabled colour, else the window's default.
    [[nodiscard]] DWORD CurrentTextColour() const;
    // Draws GetText() in the padded item rectangle with the given colour.
    void DrawTextWithColour(HDC hDC, DWORD colour);

    UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    RECT m_rcTextPadding{};
    bool m_bShowHtml = false;
    bool m_bAutoCalcWidth = false;
};

// A label whose text wraps by default.
class CTextUI : public CLabelUI {
  public:
    CTextUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
};

// Applies the text-style attributes (align, valign, endellipsis, wordbreak, singleline) to a
// DT_* style; answers false when the name is not one of them.
bool ApplyTextStyleAttribute(UINT& style, LPCTSTR pstrName, LPCTSTR pstrValue);

}  // namespace dui
