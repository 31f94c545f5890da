// CSliderUI: a progress bar with a thumb the user moves. While the button is held the value
// follows the mouse and each change sends "movevaluechanged"; the release sends
// "valuechanged" once. The wheel and arrow keys step the value and send "valuechanged".
// SetValue from code sends nothing, so handlers may snap the value inside "valuechanged".
#pragma once

#include "platform/dui/controls/progress.h"

namespace dui {

class CSliderUI : public CProgressUI {
  public:
    CSliderUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    [[nodiscard]] UINT GetControlFlags() const override;

    void SetEnabled(bool bEnable = true) override;
    [[nodiscard]] int GetChangeStep() const { return m_nStep; }
    void SetChangeStep(int step) { m_nStep = step > 0 ? step : 1; }
    [[nodiscard]] SIZE GetThumbSize() const;
    void SetThumbSize(SIZE szXY);
    // The thumb's rectangle for the current value.
    [[nodiscard]] RECT GetThumbRect() const;
    // The value a mouse position stands for (nearest, clamped to the range).
    [[nodiscard]] int ValueFromPoint(POINT pt) const;
    // The mouse position (thumb centre) for a value.
    [[nodiscard]] POINT PointFromValue(int nValue) const;
    [[nodiscard]] bool IsDragging() const { return (m_uButtonState & UISTATE_CAPTURED) != 0; }

    [[nodiscard]] CDuiString GetThumbImage() const { return m_sThumbImage; }
    void SetThumbImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetThumbHotImage() const { return m_sThumbHotImage; }
    void SetThumbHotImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetThumbPushedImage() const { return m_sThumbPushedImage; }
    void SetThumbPushedImage(LPCTSTR pStrImage);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintForeImage(HDC hDC) override;

  private:
    // Sets the value from the user and sends `type` when it changed.
    void UserValue(int nValue, LPCTSTR type);

    UINT m_uButtonState = 0;
    int m_nStep = 1;
    SIZE m_szThumb{10, 10};
    CDuiString m_sThumbImage;
    CDuiString m_sThumbHotImage;
    CDuiString m_sThumbPushedImage;
};

}  // namespace dui
