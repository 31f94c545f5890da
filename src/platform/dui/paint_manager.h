// CPaintManagerUI: one per window. Owns the window's control tree, turns window messages into
// control events (hover, capture, focus, double click, keys, wheel), dispatches notifications to
// the notifiers, runs message filters, keeps control timers apart from window timers, and holds
// the window's layout data (DPI, fonts, default attributes, styles, caption rect, corners).
// Process-wide settings (instance and resource paths, every live manager) are static.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/dui/control.h"
#include "platform/dui/dpi.h"
#include "platform/dui/render.h"
#include "platform/dui/ui_defs.h"

namespace dui {

// A record the library hands to a window (a menu command, for instance) that the receiver gives
// back to the paint manager to free.
class CManagedRecord {
  public:
    virtual ~CManagedRecord() = default;
};

class CPaintManagerUI {
  public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Binds the manager to its window; the name lets GetPaintManager find it.
    void Init(HWND hWnd, LPCTSTR pstrName = nullptr);
    [[nodiscard]] HWND GetPaintWindow() const { return m_hWndPaint; }
    [[nodiscard]] CDuiString GetName() const { return m_sName; }
    // The drawing context while a paint pass runs, null otherwise.
    [[nodiscard]] HDC GetPaintDC() const { return m_hDcPaint; }

    // Process-wide settings.
    static void SetInstance(HINSTANCE hInst);
    [[nodiscard]] static HINSTANCE GetInstance();
    // The program folder with a trailing separator.
    [[nodiscard]] static CDuiString GetInstancePath();
    static void SetInstancePath(LPCTSTR pstrPath);
    // The skin folder; until set, "skin/" under the instance path.
    [[nodiscard]] static CDuiString GetResourcePath();
    static void SetResourcePath(LPCTSTR pStrPath);
    // Only plain files (UILIB_FILE) are supported.
    static void SetResourceType(int nType);
    [[nodiscard]] static int GetResourceType();
    // Every live manager, in creation order.
    [[nodiscard]] static std::vector<CPaintManagerUI*> GetPaintManagers();
    [[nodiscard]] static CPaintManagerUI* GetPaintManager(LPCTSTR pstrName);
    // The manager bound to a window, if any.
    [[nodiscard]] static CPaintManagerUI* FromWindow(HWND hWnd);
    // True while the manager exists.
    [[nodiscard]] static bool IsLive(const CPaintManagerUI* pm);
    // Every live manager takes the DPI, and managers created later start with it.
    static void SetAllDPI(int iDPI);

    // The thread's message loop: runs until WM_QUIT.
    static void MessageLoop();
    // Runs the pre-message filters of the target window's manager (and its parents'); true
    // when one of them handled the message, which is then not dispatched.
    static bool TranslateMessage(const MSG* pMsg);

    // Control tree.
    bool AttachDialog(CControlUI* pControl);
    [[nodiscard]] CControlUI* GetRoot() const { return m_pRoot; }
    // Binds a subtree to this manager (names, groups) and runs DoInit.
    bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
    // Forgets every reference to a control that leaves the tree (names, hover, focus, capture,
    // timers, groups).
    void ReapObjects(CControlUI* pControl);
    // Destroys the control once the current message has been handled.
    void AddDelayedCleanup(CControlUI* pControl);

    [[nodiscard]] CControlUI* FindControl(POINT pt) const;
    [[nodiscard]] CControlUI* FindControl(LPCTSTR pstrName) const;
    [[nodiscard]] CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
    [[nodiscard]] CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
    [[nodiscard]] CControlUI* FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass,
                                                    int iIndex = 0) const;
    [[nodiscard]] std::vector<CControlUI*> FindSubControlsByClass(CControlUI* pParent,
                                                                  LPCTSTR pstrClass) const;
    // Name index upkeep for SetName.
    void RenameControl(CControlUI* pControl, const CDuiString& oldName);

    // Option groups.
    bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    [[nodiscard]] std::vector<CControlUI*> GetOptionGroup(LPCTSTR pStrGroupName) const;
    void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    void RemoveAllOptionGroups();

    // Notifications: delivered to the notifiers, in the order they were added, before SendNotify
    // returns. bAsync is accepted and ignored (the application relies on synchronous delivery).
    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    void SendNotify(TNotifyUI& Msg, bool bAsync = false);
    void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool bAsync = false);

    // Message filters.
    // bFirst puts the filter before those added earlier (an input capture that must see keys
    // before the window's own key handling).
    bool AddPreMessageFilter(IMessageFilterUI* pFilter, bool bFirst = false);
    bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // Translates the message for the controls; true when it was handled.
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    // Control timers: delivered to the control as UIEVENT_TIMER with wParam = nTimerID. Arming
    // an id again restarts it. Safe from any thread. They never reach the window procedure, so
    // a window that kills timer ids it does not know cannot stop them.
    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();

    // Focus, capture, hover.
    [[nodiscard]] CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* pControl);
    [[nodiscard]] CControlUI* GetHover() const { return m_pEventHover; }
    [[nodiscard]] CControlUI* GetCapture() const { return m_pEventClick; }
    [[nodiscard]] POINT GetMousePos() const { return m_ptLastMousePos; }
    // Moves the focus to the next (or previous) control that takes Tab, in layout order and
    // around; false when the window has none.
    bool SetNextTabControl(bool bForward = true);
    // MK_SHIFT and MK_CONTROL while those keys are held, as the window's key messages told.
    [[nodiscard]] WPARAM GetKeyModifiers() const { return m_wKeyModifiers; }

    // Layout and painting. Layout runs at the next paint; the first one raises "windowinit".
    void NeedUpdate() { m_bUpdateNeeded = true; }
    [[nodiscard]] bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void Invalidate();
    void Invalidate(const RECT& rcItem);
    // Lays out now if needed (and raises "windowinit" on the first pass).
    void UpdateLayout();
    [[nodiscard]] bool IsWindowInitDone() const { return !m_bFirstLayout; }

    // Window data from the layout.
    [[nodiscard]] SIZE GetInitSize() const;
    void SetInitSize(int cx, int cy);
    [[nodiscard]] RECT GetSizeBox() const;
    void SetSizeBox(const RECT& rcSizeBox) { m_rcSizeBox = rcSizeBox; }
    [[nodiscard]] RECT GetCaptionRect() const;
    void SetCaptionRect(const RECT& rcCaption) { m_rcCaption = rcCaption; }
    [[nodiscard]] SIZE GetRoundCorner() const;
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = SIZE{cx, cy}; }
    [[nodiscard]] SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy) { m_szMinWindow = SIZE{cx, cy}; }
    [[nodiscard]] SIZE GetMaxInfo() const;
    void SetMaxInfo(int cx, int cy) { m_szMaxWindow = SIZE{cx, cy}; }

    // DPI: values from layouts are at 96 DPI. SetDPI rescales the window and its layout.
    [[nodiscard]] CDPI* GetDPIObj() { return &m_dpi; }
    [[nodiscard]] const CDPI* GetDPIObj() const { return &m_dpi; }
    void SetDPI(int iDPI);
    // Drops what depends on the DPI (scaled fonts and images) and repaints.
    void ResetDPIAssets();

    // Fonts: the window's own table over the shared one; ids missing from both give the default.
    TFontInfo* AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                       bool bItalic, bool bShared = false);
    [[nodiscard]] bool HasFont(int id) const;
    [[nodiscard]] TFontInfo GetFontInfo(int id) const;
    void RemoveFont(int id, bool bShared = false);
    void RemoveAllFonts(bool bShared = false);
    void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                        bool bShared = false);
    [[nodiscard]] TFontInfo GetDefaultFontInfo() const;
    // Takes the other manager's own fonts and default font (popups showing their owner's text).
    void CopyFontsFrom(const CPaintManagerUI& other);

    // Default attribute lists per control class (tag) and named styles.
    void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList,
                                 bool bShared = false);
    [[nodiscard]] CDuiString GetDefaultAttributeList(LPCTSTR pStrControlName) const;
    void RemoveAllDefaultAttributeList(bool bShared = false);
    void AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared = false);
    [[nodiscard]] CDuiString GetStyle(LPCTSTR pName) const;
    void RemoveAllStyle(bool bShared = false);
    // Named images from the layout (kept as their image strings).
    void AddImage(LPCTSTR pName, LPCTSTR pImage, bool bShared = false);
    [[nodiscard]] CDuiString GetImage(LPCTSTR pName) const;

    [[nodiscard]] DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
    void SetDefaultDisabledColor(DWORD dwColor) { m_dwDefaultDisabledColor = dwColor; }
    [[nodiscard]] DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    void SetDefaultFontColor(DWORD dwColor) { m_dwDefaultFontColor = dwColor; }

    // Frees a record handed out by the library (menu commands).
    void DeleteRecord(CManagedRecord* pRecord) { delete pRecord; }

    // Internal: runs a control timer tick (called from the timer procedure).
    void OnControlTimer(UINT_PTR windowTimerId);
    // Internal: the mouse rested for the hover time (called from the timer procedure).
    void OnHoverTime();

    // How long the mouse rests, within kHoverSlop pixels, before WM_MOUSEHOVER (tool tips).
    static constexpr UINT kHoverTimeMs = 400;
    static constexpr int kHoverSlop = 4;

  private:
    struct TimerSlot;
    void Paint();
    void LayoutRoot();
    void SetHover(CControlUI* pControl, POINT pt, WPARAM wParam);
    // The system's hover tracking, which X does not have: a mouse move outside the rest
    // rectangle restarts the wait; one WM_MOUSEHOVER per rest.
    void TrackHover(POINT pt, WPARAM wParam);
    void CancelHover();
    void ShowToolTipOf(CControlUI* pControl);
    void HideToolTip();
    void CleanupDelayed();
    void DeliverMouse(CControlUI* pControl, int type, POINT pt, WPARAM wParam, LPARAM lParam);
    void RegisterSubtree(CControlUI* pControl);
    // Drops the control's entry under `name` from the name index.
    void UnindexName(CControlUI* pControl, const CDuiString& name);

    HWND m_hWndPaint = nullptr;
    CDuiString m_sName;
    HDC m_hDcPaint = nullptr;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    POINT m_ptLastMousePos{-1, -1};
    bool m_bUpdateNeeded = false;
    bool m_bFirstLayout = true;
    bool m_bInPaint = false;
    bool m_bToolTipShown = false;
    bool m_bHoverArmed = false;
    POINT m_ptHoverAnchor{-1, -1};
    WPARAM m_hoverKeys = 0;
    WPARAM m_wKeyModifiers = 0;
    int m_nMessageDepth = 0;

    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_preMessageFilters;
    std::vector<IMessageFilterUI*> m_messageFilters;
    std::multimap<std::u16string, CControlUI*> m_nameIndex;
    // Each indexed control's own entry: many rows of one layout share their names, and a
    // control is found (or dropped) among them without a walk over all the others.
    std::unordered_map<const CControlUI*, std::multimap<std::u16string, CControlUI*>::iterator>
        m_nameEntryOf;
    std::map<std::u16string, std::vector<CControlUI*>> m_optionGroups;
    std::vector<CControlUI*> m_delayedCleanup;

    SIZE m_szInitWindowSize{};
    SIZE m_szMinWindow{};
    SIZE m_szMaxWindow{};
    RECT m_rcSizeBox{};
    RECT m_rcCaption{};
    SIZE m_szRoundCorner{};
    CDPI m_dpi;

    std::map<int, TFontInfo> m_fonts;
    bool m_bHasDefaultFont = false;
    TFontInfo m_defaultFont;
    std::map<std::u16string, CDuiString> m_defaultAttributes;
    std::map<std::u16string, CDuiString> m_styles;
    std::map<std::u16string, CDuiString> m_images;
    DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
    DWORD m_dwDefaultFontColor = 0xFF000000;
};

}  // namespace dui
