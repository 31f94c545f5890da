// The picture controls of a game mode's own picture: CHandImgButtonUI shows it with a delete
// icon under the pointer; CHandImgSelectButtonUI shows it in a fixed frame and lets the user drag
// it to choose the part the frame shows (the crop). Pictures may lie anywhere on the machine.
#pragma once

#include "platform/dui/button.h"

namespace dui {
class CPaintManagerUI;
}

namespace ui {

using dui::CDuiString;
using dui::LPCTSTR;

// Draws an image string whose file may be an absolute path, over the item rectangle.
bool DrawImageStringEx(dui::CControlUI* control, win::HDC hDC, dui::CPaintManagerUI* pm,
                       const dui::RECT& rcItem, const dui::RECT& rcPaint, LPCTSTR image,
                       LPCTSTR modify = nullptr);

class CHandImgButtonUI : public dui::CButtonUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override { return u"HandImgButton"; }
    void DoEvent(dui::TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(win::HDC hDC) override;

    void SetHandImage(LPCTSTR image);
    [[nodiscard]] CDuiString GetHandImage() const { return m_sHandImage; }
    // While set (the game mode has no picture of its own) no delete icon is drawn or hit.
    void SetNoImage(bool noImage) { m_bNoImage = noImage; }
    void SetDeleteNormalImage(LPCTSTR image);
    void SetDeleteHotImage(LPCTSTR image);
    // The delete icon's box: 20 x 20 at (right - 30, bottom - 29), scaled.
    [[nodiscard]] dui::RECT GetDeleteRect() const;

  private:
    CDuiString m_sHandImage;
    CDuiString m_sDeleteImage;
    CDuiString m_sDeleteNormalImage;
    CDuiString m_sDeleteHotImage;
    bool m_bNoImage = true;
};

class CHandImgSelectButtonUI : public dui::CButtonUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override { return u"HandImgSelectButton"; }
    void DoEvent(dui::TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(win::HDC hDC) override;

    // Stores the picture path, fits the crop to the control and repaints.
    void SetHandImage(LPCTSTR path);
    // "file='<path>' source='l,t,r,b'", or the bare path when the picture fits the control.
    [[nodiscard]] CDuiString GetImageString() const { return m_sCropImage; }
    [[nodiscard]] dui::RECT GetCropRect() const { return m_rcCrop; }

  private:
    void FitImage();
    void DragCrop(dui::POINT pt);
    void RebuildCropString();

    CDuiString m_sPath;
    CDuiString m_sCropImage;
    dui::RECT m_rcCrop{};
    int m_nImageHeight = 0;
    int m_nImageWidth = 0;
    bool m_bDragging = false;
    dui::POINT m_ptLast{};
};

}  // namespace ui
