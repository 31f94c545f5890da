// Menus: the body, the entries, and the popup window with the open-menu registry.
#include "platform/dui/controls/menu.h"

#include <algorithm>
#include <memory>

#include "platform/dui/colour.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/display.h"
#include "platform/dui/render.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace dui {

namespace {

// Shows a popup menu built from dialog XML and reports the chosen entry to the main window. Init
// stores its arguments and creates the window; WM_CREATE then builds the entries, restores their
// check marks, and sizes, places and shows the menu. Row notifications come back through Notify to
// Pick, which closes the open menus and posts a WM_MENUCLICK carrying a heap record. Menu objects
// delete themselves once their window is gone, so the shared registry is what tells whether a
// pointer still refers to a living menu.
constexpr int kMinMenuWidth = 100;
// Unscaled, like the width above; Scale is applied where the sizes are used.
constexpr int kElementAir = 12;

// Open menus in creation order. Menus live on the interface thread only.
std::vector<CMenuWnd*>& OpenMenus() {
    static std::vector<CMenuWnd*> menus;
    return menus;
}

}  // namespace

CMenuUI::CMenuUI() = default;

LPCTSTR CMenuUI::GetClass() const {
    return u"MenuUI";
}

void* CMenuUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"Menu"))
        return static_cast<CMenuUI*>(this);
    return CListUI::GetInterface(pstrName);
}

// Adds up the visible, non-floating entries. With insets of 4 above and below, three entries 30
// high and a child padding of 2, the height is 8 + 90 + 4 = 102. A fixed width is kept; otherwise
// the widest entry decides, but never less than the scaled minimum.
SIZE CMenuUI::EstimateMenuSize() {
    const RECT inset = GetInset();
    int width = GetFixedWidth();
    const bool fixedWidth = width > 0;
    if (!fixedWidth)
        width = Scale(kMinMenuWidth);
    int height = inset.top + inset.bottom;
    int shown = 0;
    for (CControlUI* item : m_items) {
        if (!item->IsVisible() || item->IsFloat())
            continue;
        const SIZE sz = item->EstimateSize(SIZE{width, 0});
        const RECT pad = item->GetPadding();
        if (!fixedWidth)
            width = std::max<int>(width, sz.cx + pad.left + pad.right + inset.left + inset.right);
        height += sz.cy + pad.top + pad.bottom;
        ++shown;
    }
    // There is one gap fewer than entries; the test also keeps an empty menu from subtracting a
    // gap.
    if (shown > 1)
        height += GetChildPadding() * (shown - 1);
    return SIZE{width, height};
}

CMenuElementUI::CMenuElementUI() = default;

LPCTSTR CMenuElementUI::GetClass() const {
    return u"MenuElementUI";
}

void* CMenuElementUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"MenuElement"))
        return static_cast<CMenuElementUI*>(this);
    return CListContainerElementUI::GetInterface(pstrName);
}

void CMenuElementUI::SetChecked(bool bChecked) {
    m_bChecked = bChecked;
    Invalidate();
}

// Unlike the label row this measures the entry's own text, because the menu width depends on it.
// Text of 80 by 16 with 30 left and 10 right padding gives 120 by 28 at scale 1. An empty text is
// measured as "Xg" so the entry keeps a line's height, and each fixed dimension replaces its
// measured one.
SIZE CMenuElementUI::EstimateSize(SIZE) {
    RECT rc{0, 0, 9999, 100};
    const CDuiString text = GetText();
    CRenderEngine::DrawText(nullptr, m_pManager, rc, text.IsEmpty() ? CDuiString(u"Xg") : text, 0,
                            m_iFont, DT_CALCRECT | DT_SINGLELINE);
    const RECT pad = Scale(m_rcTextPadding);
    SIZE sz{rc.right - rc.left + pad.left + pad.right,
            rc.bottom - rc.top + pad.top + pad.bottom + Scale(kElementAir)};
    if (GetFixedWidth() > 0)
        sz.cx = GetFixedWidth();
    if (GetFixedHeight() > 0)
        sz.cy = GetFixedHeight();
    return sz;
}

// The names handled here set the entry's own fields; anything else goes on to the container row.
void CMenuElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    if (is(u"checkitem")) {
        SetCheckItem(ParseBool(pstrValue));
    } else if (is(u"checked")) {
        SetChecked(ParseBool(pstrValue));
    } else if (is(u"checkimage")) {
        SetCheckImage(pstrValue);
    } else if (is(u"font")) {
        m_iFont = ParseInt(pstrValue, -1);
    } else if (is(u"textcolor")) {
        m_dwTextColor = ParseColour(pstrValue != nullptr ? pstrValue : u"");
    } else if (is(u"textpadding")) {
        m_rcTextPadding = ParseRect(pstrValue);
    } else {
        CListContainerElementUI::SetAttribute(pstrName, pstrValue);
    }
}

void CMenuElementUI::PaintStatusImage(HDC hDC) {
    if (!m_bCheckItem || !m_bChecked || m_sCheckImage.IsEmpty())
        return;
    const RECT pad = Scale(m_rcTextPadding);
    // The mark fills the left text padding, and PaintText starts after the same padding. With a
    // left padding of 24 the mark covers 0 to 24 and the text begins at 24; without left padding
    // there is no room for a mark.
    const RECT mark{m_rcItem.left, m_rcItem.top, m_rcItem.left + pad.left, m_rcItem.bottom};
    CRenderEngine::DrawImageString(hDC, m_pManager, mark, m_rcPaint, m_sCheckImage);
}

void CMenuElementUI::PaintText(HDC hDC) {
    const CDuiString text = GetText();
    if (text.IsEmpty())
        return;
    DWORD colour = RowTextColor();
    // The entry's own text colour serves enabled entries only. A disabled one is set to zero so
    // that the manager's disabled colour is taken below.
    if (colour == 0 || !IsEnabled())
        colour = IsEnabled() ? m_dwTextColor : 0;
    if (colour == 0 && m_pManager != nullptr)
        colour =
            IsEnabled() ? m_pManager->GetDefaultFontColor() : m_pManager->GetDefaultDisabledColor();
    CDuiRect rc(m_rcItem);
    const RECT pad = Scale(m_rcTextPadding);
    rc.Deflate(pad.left, pad.top, pad.right, pad.bottom);
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, colour, m_iFont,
                            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

// Registration belongs to the object, not the window: a menu counts as open from construction
// until its destructor runs.
CMenuWnd::CMenuWnd() {
    OpenMenus().push_back(this);
}

CMenuWnd::~CMenuWnd() {
    std::erase(OpenMenus(), this);
}

// Hands out a copy, so a caller can walk it while menus come and go, but must ask IsOpen before
// using an element.
std::vector<CMenuWnd*> CMenuWnd::GetOpenMenus() {
    return OpenMenus();
}

// Compares addresses without following pMenu, so it can be asked about an object that may already
// be deleted.
bool CMenuWnd::IsOpen(const CMenuWnd* pMenu) {
    const auto& menus = OpenMenus();
    return std::find(menus.begin(), menus.end(), pMenu) != menus.end();
}

// Walks the registry itself and so relies on Close returning before the menu is deleted; a
// deletion inside the loop would erase from the vector being walked.
void CMenuWnd::CloseAllMenus() {
    for (CMenuWnd* menu : OpenMenus())
        menu->Close(0);
}

void CMenuWnd::DestroyAllMenus() {
    // A copy is walked because each destroyed menu erases itself from the registry.
    for (CMenuWnd* menu : std::vector<CMenuWnd*>(OpenMenus())) {
        if (!IsOpen(menu))
            continue;  // went with an earlier one
        // A menu still inside HandleMessage is only asked to close, since destroying it now would
        // delete the object under its running handler.
        if (*menu->m_pDispatchDepth > 0 || menu->GetHWND() == nullptr) {
            menu->Close(0);
        } else {
            win::DestroyWindow(menu->GetHWND());  // deletes the object
        }
    }
}

// The menu must be allocated with new. After false the object no longer exists, whether the window
// or this method deleted it, so the caller must not touch it again.
bool CMenuWnd::Init(CMenuElementUI*, STRINGorID xml, POINT point,
                    CPaintManagerUI* pMainPaintManager, MenuCheckInfo* pMenuCheckInfo,
                    DWORD dwAlignment) {
    m_pMainManager = pMainPaintManager;
    m_pCheckInfo = pMenuCheckInfo;
    m_sXml = xml.str();
    m_ptBase = point;
    m_dwAlignment = dwAlignment;
    const HWND owner = pMainPaintManager != nullptr ? pMainPaintManager->GetPaintWindow() : nullptr;
    // WM_CREATE runs inside this call and reads the members set above, so they must be filled
    // first. The 1 by 1 size is a placeholder until the entries are measured.
    if (Create(owner, u"", win::WS_POPUP, win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST, 0, 0, 1, 1) !=
        nullptr) {
        return true;
    }
    // A window that failed in WM_CREATE already took the object with it.
    if (IsOpen(this))
        delete this;
    return false;
}

// The base point is a corner of the menu, chosen by the alignment flags, and the result is pushed
// into the work area. At point 1900, 500 a left-aligned menu of 200 by 300 in a work area of 1920
// by 1040 moves to x = 1720 and keeps y = 500. The lower bound is applied last, so a menu larger
// than the area keeps its top left corner in view.
RECT CMenuWnd::Place(SIZE size) const {
    LONG x = (m_dwAlignment & eMenuAlignment_Right) != 0 ? m_ptBase.x - size.cx : m_ptBase.x;
    LONG y = (m_dwAlignment & eMenuAlignment_Bottom) != 0 ? m_ptBase.y - size.cy : m_ptBase.y;
    const RECT at{m_ptBase.x, m_ptBase.y, m_ptBase.x + 1, m_ptBase.y + 1};
    const RECT work = CurrentDisplay().MonitorFromRect(at).rcWork;
    x = std::max<LONG>(work.left, std::min<LONG>(x, work.right - size.cx));
    y = std::max<LONG>(work.top, std::min<LONG>(y, work.bottom - size.cy));
    return RECT{x, y, x + size.cx, y + size.cy};
}

// The depth counts nested calls, and DestroyAllMenus reads it to see whether a handler is still
// running.
LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The window may go (and take this object) inside the handling: the counter outlives it.
    struct DepthGuard {
        std::shared_ptr<int> depth;
        explicit DepthGuard(std::shared_ptr<int> d) : depth(std::move(d)) { ++*depth; }
        ~DepthGuard() { --*depth; }
    } guard(m_pDispatchDepth);
    switch (uMsg) {
        case win::WM_CREATE: {
            // The main window's DPI is set before the entries are built and measured.
            if (m_pMainManager != nullptr)
                m_pm.SetDPI(m_pMainManager->GetDPIObj()->GetDPI());
            m_pm.Init(m_hWnd);
            CDialogBuilder builder;
            CControlUI* root = builder.Create(STRINGorID(m_sXml), nullptr, nullptr, &m_pm);
            auto* menu =
                root != nullptr ? static_cast<CMenuUI*>(root->GetInterface(u"Menu")) : nullptr;
            if (menu == nullptr) {
                if (root != nullptr)
                    m_pm.AttachDialog(root);  // the manager frees it with the window
                // Answering -1 makes the window creation fail, which Init reports as false.
                return -1;
            }
            m_pLayout = menu;
            m_pm.AttachDialog(menu);
            m_pm.AddNotifier(this);
            for (int i = 0; i < menu->GetCount(); ++i) {
                auto* element =
                    static_cast<CMenuElementUI*>(menu->GetItemAt(i)->GetInterface(u"MenuElement"));
                if (element == nullptr || !element->IsCheckItem() || m_pCheckInfo == nullptr)
                    continue;
                auto it = m_pCheckInfo->find(element->GetName());
                // A name missing from the map leaves the entry with the check state it got from
                // the XML.
                if (it != m_pCheckInfo->end())
                    element->SetChecked(it->second);
            }
            // Measuring has to wait until the tree is attached; the window is then moved while
            // still hidden, so it does not flash at its first size.
            const RECT rc = Place(menu->EstimateMenuSize());
            win::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
            win::ShowWindow(m_hWnd, win::SW_SHOWNORMAL);
            m_pm.SetFocus(menu);  // arrow keys walk the entries, Enter picks
            return 0;
        }
        case win::WM_KEYDOWN:
            // Escape is taken before the manager sees it; other keys go on to the focused control.
            if (wParam == win::VK_ESCAPE) {
                Close(0);
                return 0;
            }
            break;
        // Showing the menu activates it, so a click in another window takes the focus away and
        // closes it here.
        case win::WM_KILLFOCUS:
            Close(0);
            return 0;
        default:
            break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return DefWindowProc(m_hWnd, uMsg, wParam, lParam);
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    // Enter makes a row send both "itemactivate" and "return"; listening to "return" alone gives
    // one pick for each press.
    if (msg.sType == u"itemclick") {
        // The row reports every release it captured; only one over the row is a pick.
        if (PtInRect(msg.pSender->GetPos(), msg.ptMouse))
            Pick(msg.pSender);
    } else if (msg.sType == u"return") {
        Pick(msg.pSender);
    }
}

void CMenuWnd::Pick(CControlUI* pElement) {
    auto* element = static_cast<CMenuElementUI*>(pElement->GetInterface(u"MenuElement"));
    // Closing may not be finished when further notifications arrive, so the flag lets each menu
    // report one pick at most.
    if (m_bPicked || element == nullptr || !element->IsEnabled())
        return;
    m_bPicked = true;
    // The toggle comes before the record is filled, so bChecked carries the new state. It is also
    // written to the caller's map, which must outlive the menu and gains the name if it was
    // absent.
    if (element->IsCheckItem()) {
        element->SetChecked(!element->GetChecked());
        if (m_pCheckInfo != nullptr)
            (*m_pCheckInfo)[element->GetName()] = element->GetChecked();
    }
    // The record holds what the receiver needs, because the entry goes away with the menu. A
    // successful post passes ownership on, and the receiver has to delete it.
    auto* record = new MenuCmd;
    record->szName = element->GetName();
    record->szUserData = element->GetUserData();
    record->szText = element->GetText();
    record->bChecked = element->GetChecked();
    CloseAllMenus();
    const HWND receiver = m_pMainManager != nullptr ? m_pMainManager->GetPaintWindow() : nullptr;
    if (receiver == nullptr ||
        !win::PostMessage(receiver, WM_MENUCLICK, reinterpret_cast<WPARAM>(record), 0)) {
        delete record;  // nobody will receive it
    }
}

// Runs as the window's last message, so no member may be used after it.
void CMenuWnd::OnFinalMessage(HWND) {
    delete this;
}

}  // namespace dui
