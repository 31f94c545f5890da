// Small custom controls: a progress ring, the breathing record button of the macro recorder, a
// placeholder that keeps a native window on its rectangle, and a pie or bar chart.
#pragma once

#include <vector>

#include "platform/dui/button.h"
#include "platform/dui/controls/progress.h"

namespace ui {

using dui::CDuiString;
using dui::LPCTSTR;

// The progress value drawn as a ring starting straight down, clockwise.
class CCircleProgressUI : public dui::CProgressUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override { return u"CircleProgress"; }
    void PaintBkColor(win::HDC hDC) override;
    void PaintForeColor(win::HDC hDC) override;
    void PaintForeImage(win::HDC) override {}
    // The ring's sweep in whole degrees: value / (max - min) x 360; 0 for an empty range.
    [[nodiscard]] int GetSweepDegrees() const;
};

// The record button: while recording, its picture fades in and out (timer 100).
class CRedioMacroButtonUI : public dui::CButtonUI {
  public:
    static constexpr win::UINT kBreathTimer = 100;

    [[nodiscard]] LPCTSTR GetClass() const override { return u"RedioMacroButton"; }
    void DoInit() override {}
    void DoEvent(dui::TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    // Starting arms the first step after 200 ms; stopping lets a pending step run once.
    void SetBreathing(bool breathing);
    void SetRedioImage(LPCTSTR image) { m_sRedioImage = image; }
    [[nodiscard]] int GetFade() const { return m_nFade; }

  private:
    void OnBreathTimer();

    int m_nFade = 255;
    int m_nFadeDirection = 0;  // 0 down, 1 up
    CDuiString m_sRedioImage;
    bool m_bBreathing = false;
};

// Keeps a hosted native window on the control's rectangle and visibility.
class CWndUI : public dui::CControlUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override { return u"Wnd"; }
    void SetPos(dui::RECT rc, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;

    void Attach(win::HWND hWnd);
    [[nodiscard]] win::HWND GetHostedWindow() const { return m_hWnd; }

  private:
    void SyncWindow();

    win::HWND m_hWnd = nullptr;
};

// A pie (view 0) or bar chart (view 1) of named values.
class CChartViewUI : public dui::CControlUI {
  public:
    struct Item {
        CDuiString name;
        double value = 0;
    };

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(win::HDC hDC, const dui::RECT& rcPaint, dui::CControlUI* pStopControl) override;
    virtual void PaintPie(win::HDC hDC);
    virtual void PaintHistogram(win::HDC hDC);

    void AddItem(LPCTSTR name, double value) { m_items.push_back({name, value}); }
    [[nodiscard]] int GetView() const { return m_nView; }
    // Colour of item i in the pie (ARGB).
    [[nodiscard]] static win::DWORD PieColor(std::size_t index);

  private:
    std::vector<Item> m_items;
    int m_nView = 0;
    CDuiString m_sShadowImage;
    int m_nShadowImageHeight = 0;
    CDuiString m_sPillarImage;
    int m_nPillarImageWidth = 0;
    win::DWORD m_dwTextColor = 0;
    bool m_bShowHtml = false;
    bool m_bShowText = true;
    int m_iFont = -1;
};

}  // namespace ui
