// CProgressUI: a label with a value between a minimum and a maximum, drawn as a fore colour or
// fore image over the covered share of the control (left to right, or bottom to top).
#pragma once

#include "platform/dui/label.h"

namespace dui {

class CProgressUI : public CLabelUI {
  public:
    CProgressUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    [[nodiscard]] bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool bHorizontal = true);
    [[nodiscard]] int GetMinValue() const { return m_nMin; }
    void SetMinValue(int nMin);
    [[nodiscard]] int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int nMax);
    [[nodiscard]] int GetValue() const { return m_nValue; }
    // Kept inside [min, max]; no notification.
    virtual void SetValue(int nValue);
    // Stretch the fore image over the covered part instead of revealing it.
    void SetStretchForeImage(bool bStretch) { m_bStretchForeImage = bStretch; }

    // The covered part of the item rectangle.
    [[nodiscard]] RECT GetForeRect() const;

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintForeColor(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;

  protected:
    bool m_bHorizontal = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    bool m_bStretchForeImage = true;
};

}  // namespace dui
