// CDeviceKeyButtonUI: one key, button or zone of a device picture, which can show its current
// light colour (a tinted "lightimage") and a mark for a changed assignment ("keysetimage").
#pragma once

#include "platform/dui/button.h"

namespace ui {

// The light picture of an LED or key whose layout draws none of its own: a half-transparent
// white face that the light colour tints, leaving the key's own face readable under it.
inline constexpr const char16_t* kSharedLightImage = u"common/led_light.png";

using dui::CDuiString;
using dui::LPCTSTR;

class CDeviceKeyButtonUI : public dui::CButtonUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override { return u"DeviceKeyButton"; }
    void* GetInterface(LPCTSTR pstrName) override;
    void DoInit() override {}
    void DoEvent(dui::TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(win::HDC hDC) override;

    // Stores the colour word, alpha and whether the overlay shows; the caller repaints the panel
    // once per frame, and only needs to when this returned true (something changed).
    bool SetLightColor(win::DWORD color, int alpha, bool shown);
    [[nodiscard]] win::DWORD GetLightColor() const { return m_dwLightColor; }
    [[nodiscard]] int GetLightAlpha() const { return m_nLightAlpha; }
    [[nodiscard]] bool IsLightShown() const { return m_bLightShown; }
    // Flag set: the key has its default assignment and no mark is drawn.
    void SetKeyDefault(bool isDefault);
    [[nodiscard]] bool IsKeyDefault() const { return m_bKeySetHidden; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    [[nodiscard]] bool IsSelected() const { return m_bSelected; }
    void SetLightImage(LPCTSTR image);
    // Gives the button the shared light picture when its layout gave it none.
    void EnsureLightImage();
    void SetKeySetImage(LPCTSTR image);
    [[nodiscard]] CDuiString GetLightImage() const { return m_sLightImage; }
    [[nodiscard]] CDuiString GetKeySetImage() const { return m_sKeySetImage; }

  private:
    void DrawLightImage(win::HDC hDC);

    CDuiString m_sLightImage;
    CDuiString m_sKeySetImage;
    bool m_bKeySetHidden = true;
    bool m_bLightShown = false;
    win::DWORD m_dwLightColor = 255;
    int m_nLightAlpha = 200;
    bool m_bSelected = false;
};

}  // namespace ui
