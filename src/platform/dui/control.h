// CControlUI: the base of every control. Holds the property set layouts and the application use
// (identity, text and language key, colours, images, sizes, visibility, tool tips, user data,
// the tint "colour changer"), turns attributes into properties, and paints through hooks.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/dui/colour.h"
#include "platform/dui/dui_string.h"
#include "platform/dui/geometry.h"
#include "platform/dui/ui_defs.h"

namespace dui {

class CPaintManagerUI;

using FINDCONTROLPROC = CControlUI* (*)(CControlUI*, void*);

class CControlUI {
  public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // Identity.
    [[nodiscard]] virtual CDuiString GetName() const { return m_sName; }
    virtual void SetName(LPCTSTR pstrName);
    [[nodiscard]] virtual LPCTSTR GetClass() const;
    // This control as the named interface ("Control", "Button", ...), or null.
    virtual void* GetInterface(LPCTSTR pstrName);
    [[nodiscard]] virtual UINT GetControlFlags() const { return 0; }

    // Tree.
    [[nodiscard]] CPaintManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    [[nodiscard]] CControlUI* GetParent() const { return m_pParent; }
    // Runs DoInit once the control joined a manager.
    void Init();
    virtual void DoInit() {}

    // Text. A resource-text control keeps a language key and shows (and answers) its translation.
    [[nodiscard]] virtual CDuiString GetText() const;
    virtual void SetText(LPCTSTR pstrText);
    [[nodiscard]] CDuiString GetRawText() const { return m_sText; }
    [[nodiscard]] bool IsResourceText() const { return m_bResourceText; }
    void SetResourceText(bool bResource);

    // Tool tips (language keys are translated), and the two-part user tool tip.
    [[nodiscard]] virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(LPCTSTR pstrText);
    void SetToolTipWidth(int width) { m_nTooltipWidth = width; }
    [[nodiscard]] int GetToolTipWidth() const { return m_nTooltipWidth; }
    void SetUserToolTitle(LPCTSTR pstrTitle) { m_sUserToolTitle = pstrTitle; }
    [[nodiscard]] CDuiString GetUserToolTitle() const { return m_sUserToolTitle; }
    void SetUserToolText(LPCTSTR pstrText) { m_sUserToolText = pstrText; }
    [[nodiscard]] CDuiString GetUserToolText() const { return m_sUserToolText; }

    // User data.
    [[nodiscard]] virtual CDuiString GetUserData() const { return m_sUserData; }
    virtual void SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }
    [[nodiscard]] UINT_PTR GetTag() const { return m_pTag; }
    void SetTag(UINT_PTR pTag) { m_pTag = pTag; }
    // Name of the virtual window notifications of this control go to (inherited from parents).
    [[nodiscard]] CDuiString GetVirtualWnd() const;
    void SetVirtualWnd(LPCTSTR pstrValue);

    // Colours (ARGB).
    [[nodiscard]] DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD dwColor);
    [[nodiscard]] DWORD GetForeColor() const { return m_dwForeColor; }
    void SetForeColor(DWORD dwColor);
    [[nodiscard]] DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD dwColor);
    [[nodiscard]] DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(DWORD dwColor);
    [[nodiscard]] int GetBorderSize() const;
    void SetBorderSize(int nSize);
    [[nodiscard]] SIZE GetBorderRound() const;
    void SetBorderRound(SIZE cxyRound);

    // Images, as image strings of the layout syntax.
    [[nodiscard]] CDuiString GetBkImage() const { return m_sBkImage; }
    void SetBkImage(LPCTSTR pStrImage);
    [[nodiscard]] CDuiString GetForeImage() const { return m_sForeImage; }
    void SetForeImage(LPCTSTR pStrImage);
    // Draws an image string over the item rectangle of this control (tinted while the colour
    // changer is on).
    bool DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);

    // Tint drawing. The colour word runs red, blue, green (see MakeChangerWord).
    void SetIsChangerColor(bool bChanger);
    [[nodiscard]] bool IsChangerColor() const { return m_bIsChangerColor; }
    void SetChangerColor(DWORD dwWord);
    [[nodiscard]] DWORD GetChangerColor() const { return m_dwChangerColor; }
    void SetChangerAlpha(int nAlpha);
    [[nodiscard]] int GetChangerAlpha() const { return m_nChangerAlpha; }

    // Geometry. Setters take 96-DPI values; getters answer values scaled to the manager's DPI.
    [[nodiscard]] virtual const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
    [[nodiscard]] int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    [[nodiscard]] int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    [[nodiscard]] int GetX() const { return m_rcItem.left; }
    [[nodiscard]] int GetY() const { return m_rcItem.top; }
    [[nodiscard]] virtual RECT GetPadding() const;
    virtual void SetPadding(RECT rcPadding);
    // The size the control asks for (0 means "stretch"), scaled.
    [[nodiscard]] virtual SIZE EstimateSize(SIZE szAvailable);
    [[nodiscard]] virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    [[nodiscard]] virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    [[nodiscard]] int GetMinWidth() const;
    void SetMinWidth(int cx);
    [[nodiscard]] int GetMaxWidth() const;
    void SetMaxWidth(int cx);
    [[nodiscard]] int GetMinHeight() const;
    void SetMinHeight(int cy);
    [[nodiscard]] int GetMaxHeight() const;
    void SetMaxHeight(int cy);
    // Floating controls take no room in their layout; "pos" places them inside the parent.
    [[nodiscard]] bool IsFloat() const { return m_bFloat; }
    virtual void SetFloat(bool bFloat = true);
    [[nodiscard]] RECT GetFloatPos() const;
    void SetFloatPos(RECT rc);

    // Visibility and state.
    [[nodiscard]] virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    virtual void SetVisible(bool bVisible = true);
    // Visibility forced from a hidden parent (tab pages); keeps the control's own flag.
    virtual void SetInternVisible(bool bVisible = true);
    [[nodiscard]] virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool bEnable = true);
    // Whether the control is drawn enabled: it and every container above it are enabled. A
    // disabled layout shows what it holds disabled; their input stays their own.
    [[nodiscard]] bool IsEnabledInTree() const;
    [[nodiscard]] virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool bEnable = true);
    [[nodiscard]] virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool bEnable = true);
    [[nodiscard]] virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    [[nodiscard]] bool IsContextMenuUsed() const { return m_bMenuUsed; }
    void SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }
    // Cursor id (IDC_*) shown over the control; 0 for the default.
    [[nodiscard]] int GetCursor() const { return m_nCursor; }
    void SetCursor(int nCursor) { m_nCursor = nCursor; }

    // Attributes and named styles.
    virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
    // Applies `name="value" name2="value"` pairs (single or double quotes).
    void ApplyAttributeList(LPCTSTR pstrList);
    void SetAttributeList(LPCTSTR pstrList) { ApplyAttributeList(pstrList); }

    // Layout and painting requests.
    virtual void Invalidate();
    [[nodiscard]] bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    virtual void NeedUpdate();
    virtual void NeedParentUpdate();

    // Finding: containers walk their children; a plain control answers for itself.
    virtual CControlUI* FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags);

    // Events: Event runs the OnEvent listeners and then DoEvent, which subclasses override.
    virtual bool Activate();
    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);
    // Listeners; a listener returning false stops the event before DoEvent.
    std::vector<std::function<bool(TEventUI&)>> OnEvent;
    std::vector<std::function<void(CControlUI*)>> OnInit;
    std::vector<std::function<void(CControlUI*)>> OnDestroy;

    // Painting: DoPaint runs the hooks in order; answers false once pStopControl was reached.
    virtual bool Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr);
    virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintForeColor(HDC hDC);
    virtual void PaintForeImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);
    // Whether the skin gives this control a look of its own while it is disabled (a disabled
    // image or text colour); one without is drawn greyed.
    [[nodiscard]] virtual bool HasDisabledLook() const { return false; }

  protected:
    // Scales a 96-DPI value to the manager's DPI.
    [[nodiscard]] int Scale(int value) const;
    [[nodiscard]] RECT Scale(RECT rc) const;
    [[nodiscard]] SIZE Scale(SIZE sz) const;

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName;
    CDuiString m_sText;
    CDuiString m_sToolTip;
    CDuiString m_sUserToolTitle;
    CDuiString m_sUserToolText;
    CDuiString m_sUserData;
    CDuiString m_sVirtualWnd;
    UINT_PTR m_pTag = 0;
    bool m_bResourceText = false;
    int m_nTooltipWidth = 300;

    RECT m_rcItem{};
    RECT m_rcPaint{};
    RECT m_rcPadding{};
    RECT m_rcFloatPos{};
    SIZE m_cxyFixed{};
    SIZE m_cxyMin{};
    SIZE m_cxyMax{9999, 9999};
    bool m_bFloat = false;

    bool m_bUpdateNeeded = true;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bMenuUsed = false;
    bool m_bInited = false;
    int m_nCursor = 0;

    DWORD m_dwBackColor = 0;
    DWORD m_dwForeColor = 0;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    SIZE m_cxyBorderRound{};
    CDuiString m_sBkImage;
    CDuiString m_sForeImage;

    bool m_bIsChangerColor = false;
    DWORD m_dwChangerColor = 0;
    int m_nChangerAlpha = 255;
};

// Attribute value helpers shared by the controls.
[[nodiscard]] bool ParseBool(LPCTSTR value);
[[nodiscard]] int ParseInt(LPCTSTR value, int fallback = 0);
// "l,t,r,b" (missing parts are 0).
[[nodiscard]] RECT ParseRect(LPCTSTR value);
// "cx,cy".
[[nodiscard]] SIZE ParseSize(LPCTSTR value);
// A cursor name ("hand", "arrow", "ibeam", "sizewe", ...) or an IDC_* number; 0 when unknown.
[[nodiscard]] int ParseCursor(LPCTSTR value);

}  // namespace dui
