// CButtonUI: a label that can be pressed. Press, capture and hot state follow the mouse; a
// release inside the button (or Space / Enter while focused) activates it, which sends "click".
#pragma once

#include "platform/dui/label.h"

namespace dui {

// Adds pressed, hot, focused and disabled looks to a label and reports a completed press as a
// click. One word of state bits links the two halves: event handling and SetEnabled change it, and
// the paint overrides read it to choose an image or colour. The image and colour setters request a
// repaint themselves, while SetButtonState does not.
class CButtonUI : public CLabelUI {
  public:
    CButtonUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    [[nodiscard]] UINT GetControlFlags() const override;

    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;

    [[nodiscard]] UINT GetButtonState() const { return m_uButtonState; }
    // Replaces the whole word, captured bit included: a value without that bit, set during a
    // press, makes the later release count for nothing.
    void SetButtonState(UINT uState) { m_uButtonState = uState; }

    [[nodiscard]] CDuiString GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetHotImage() const { return m_sHotImage; }
    void SetHotImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetHotForeImage() const { return m_sHotForeImage; }
    void SetHotForeImage(LPCTSTR pStrImage);

    [[nodiscard]] DWORD GetHotBkColor() const { return m_dwHotBkColor; }
    void SetHotBkColor(DWORD dwColor);
    [[nodiscard]] DWORD GetPushedBkColor() const { return m_dwPushedBkColor; }
    void SetPushedBkColor(DWORD dwColor);
    [[nodiscard]] DWORD GetHotTextColor() const { return m_dwHotTextColor; }
    void SetHotTextColor(DWORD dwColor);
    [[nodiscard]] DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
    void SetPushedTextColor(DWORD dwColor);
    [[nodiscard]] DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }
    void SetFocusedTextColor(DWORD dwColor);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    // A disabled image alone is enough to answer true; without one the label decides.
    [[nodiscard]] bool HasDisabledLook() const override {
        return !m_sDisabledImage.IsEmpty() || CLabelUI::HasDisabledLook();
    }

  protected:
    // While the mouse is captured, the button shows pushed only with the pointer over it.
    void TrackPushedState(POINT ptMouse);

    // UISTATE_ bits. A press sets pushed and captured together; pushed alone is cleared while the
    // pointer is dragged off the button.
    UINT m_uButtonState = 0;
    // Also the fallback when the current state has no image or its image cannot be drawn.
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
    CDuiString m_sHotForeImage;
    // In these five colours 0 means not set, so fully transparent black cannot be chosen as a
    // state colour.
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwPushedBkColor = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwFocusedTextColor = 0;
};

}  // namespace dui
