// Popup menus built from an XML layout: <Menu> holds <MenuElement name=".." text=".."/> rows.
// A pick posts the menu-click message to the window of the paint manager given to Init, with
// a MenuCmd record in wParam that the receiver frees with CPaintManagerUI::DeleteRecord; then
// every open menu closes. Menu windows delete themselves when their window is gone.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/window_wnd.h"

namespace dui {

// The menu-click message (WM_USER + 121).
constexpr UINT WM_MENUCLICK = win::WM_USER + 121;

// Where the menu opens relative to its point: Left/Top put the point at the menu's left/top
// edge (the menu opens right / below it), Right/Bottom at its right/bottom edge.
enum MenuAlignment : DWORD {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

// What a pick reports; owned by the receiver once the message arrived.
struct MenuCmd : public CManagedRecord {
    CDuiString szName;
    CDuiString szUserData;
    CDuiString szText;
    bool bChecked = false;
};

// Check states of check items by element name; a pick toggles the picked item's entry.
using MenuCheckInfo = std::map<CDuiString, bool>;

// The body of a menu: a list of elements.
class CMenuUI : public CListUI {
  public:
    CMenuUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    // Width that fits the widest element (or the fixed width), and the elements' total height.
    [[nodiscard]] SIZE EstimateMenuSize();
};

// One entry. A check item ("checkitem") shows and toggles a check mark.
class CMenuElementUI : public CListContainerElementUI {
  public:
    CMenuElementUI();
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    [[nodiscard]] bool IsCheckItem() const { return m_bCheckItem; }
    void SetCheckItem(bool bCheckItem) { m_bCheckItem = bCheckItem; }
    [[nodiscard]] bool GetChecked() const { return m_bChecked; }
    void SetChecked(bool bChecked);
    void SetCheckImage(LPCTSTR pStrImage) { m_sCheckImage = pStrImage; }

    SIZE EstimateSize(SIZE szAvailable) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

  private:
    bool m_bCheckItem = false;
    bool m_bChecked = false;
    CDuiString m_sCheckImage;
    int m_iFont = -1;
    DWORD m_dwTextColor = 0;
    RECT m_rcTextPadding{24, 0, 12, 0};
};

class CMenuWnd : public CWindowWnd, public INotifyUI {
  public:
    CMenuWnd();
    ~CMenuWnd() override;

    // Builds the menu and opens it at `point` (screen coordinates), kept on the monitor's work
    // area. pOwner is the element a sub-menu belongs to (null for a top menu).
    bool Init(CMenuElementUI* pOwner, STRINGorID xml, POINT point,
              CPaintManagerUI* pMainPaintManager, MenuCheckInfo* pMenuCheckInfo = nullptr,
              DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);

    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"MenuWnd"; }
    [[nodiscard]] CPaintManagerUI& GetPaintManager() { return m_pm; }
    [[nodiscard]] CMenuUI* GetMenuUI() const { return m_pLayout; }

    // Every open menu, oldest first.
    [[nodiscard]] static std::vector<CMenuWnd*> GetOpenMenus();
    [[nodiscard]] static bool IsOpen(const CMenuWnd* pMenu);
    // Asks every open menu to close (safe from any handler, menus' own included).
    static void CloseAllMenus();
    // Destroys every open menu now (at shutdown); a menu busy handling a message is closed
    // through its queue instead.
    static void DestroyAllMenus();

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;

  private:
    void Pick(CControlUI* pElement);
    [[nodiscard]] RECT Place(SIZE size) const;

    CPaintManagerUI m_pm;
    CMenuUI* m_pLayout = nullptr;
    CPaintManagerUI* m_pMainManager = nullptr;
    MenuCheckInfo* m_pCheckInfo = nullptr;
    CDuiString m_sXml;
    POINT m_ptBase{};
    DWORD m_dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top;
    std::shared_ptr<int> m_pDispatchDepth = std::make_shared<int>(0);
    bool m_bPicked = false;
};

}  // namespace dui
