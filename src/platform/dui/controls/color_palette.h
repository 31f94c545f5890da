// CColorPaletteUI: picks a colour. The upper panel runs through the hues from left to right and
// from full saturation at the top to grey at the bottom; the bar below sets the brightness.
// The chosen colour follows the mouse while the button is held; the release sends
// "colorchanged" when the colour differs from the one before the press. SetSelectColor from
// code sends nothing.
#pragma once

#include "platform/dui/control.h"

namespace dui {

class CColorPaletteUI : public CControlUI {
  public:
    CColorPaletteUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    // Opaque ARGB.
    [[nodiscard]] DWORD GetSelectColor() const { return m_dwSelectColor; }
    void SetSelectColor(DWORD dwColor);

    [[nodiscard]] int GetPalletHeight() const;
    void SetPalletHeight(int nHeight);
    [[nodiscard]] int GetBarHeight() const;
    void SetBarHeight(int nHeight);
    [[nodiscard]] CDuiString GetThumbImage() const { return m_sThumbImage; }
    void SetThumbImage(LPCTSTR pszImage);

    // Areas as of the last layout, and the thumb centres for the current colour.
    [[nodiscard]] RECT GetPanelRect() const;
    [[nodiscard]] RECT GetBarRect() const;
    [[nodiscard]] POINT GetPanelThumb() const;
    [[nodiscard]] POINT GetBarThumb() const;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

  private:
    void PickFromPoint(POINT pt);
    void UpdateColourFromHsv();

    DWORD m_dwSelectColor = 0xFFFF0000;
    double m_hue = 0.0;         // 0 .. 360
    double m_saturation = 1.0;  // 0 .. 1
    double m_value = 1.0;       // 0 .. 1
    int m_nPalletHeight = 0;    // 0: what the bar leaves
    int m_nBarHeight = 10;
    CDuiString m_sThumbImage;
    enum class Drag { None, Panel, Bar } m_drag = Drag::None;
    DWORD m_dwColourAtPress = 0;
};

// HSV (hue 0..360, saturation and value 0..1) to opaque ARGB and back.
[[nodiscard]] DWORD HsvToArgb(double hue, double saturation, double value);
void ArgbToHsv(DWORD argb, double* hue, double* saturation, double* value);

}  // namespace dui
