// CControlUI: properties, attributes, events and the paint hooks of the base control.
#include "platform/dui/control.h"

#include <cstdlib>

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "platform/dui/resource_manager.h"

namespace dui {

namespace {

// Splits "a,b,c,d" into up to four integers.
int ParseInts(LPCTSTR value, int* out, int count) {
    // Returns how many values were written, so a caller can tell a missing number from a zero one.
    // "10, -20,30" with count 4 fills 10, -20, 30 and returns 3; null or empty text returns 0 and
    // leaves out untouched.
    int n = 0;
    std::u16string_view v = value != nullptr ? value : u"";
    std::size_t i = 0;
    while (n < count && i < v.size()) {
        // Commas are skipped together with blanks, so an empty field takes no slot: "1,,3" yields
        // 1 and 3, not 1, 0, 3.
        while (i < v.size() && (v[i] == u' ' || v[i] == u','))
            ++i;
        if (i >= v.size())
            break;
        bool negative = false;
        if (v[i] == u'-' || v[i] == u'+')
            negative = v[i++] == u'-';
        long long number = 0;
        bool any = false;
        while (i < v.size() && v[i] >= u'0' && v[i] <= u'9') {
            number = number * 10 + (v[i++] - u'0');
            // Capping after each digit keeps the running number far below the 64-bit limit however
            // long the digit string is, and makes the later cast to int lossless.
            if (number > 1'000'000'000)
                number = 1'000'000'000;
            any = true;
        }
        // A field without digits, such as "abc" or a lone "-", ends the parse; values already
        // stored stay and are counted.
        if (!any)
            break;
        out[n++] = static_cast<int>(negative ? -number : number);
        // Whatever follows the digits is dropped up to the next comma, so "12px,5" reads as 12 and
        // 5. A blank alone does not separate values: "1 2" gives just 1.
        while (i < v.size() && v[i] != u',')
            ++i;
    }
    return n;
}

}  // namespace

// Known names are matched without case; other text is read as a numeric cursor id, and text that
// is neither gives 0.
int ParseCursor(LPCTSTR value) {
    static constexpr struct {
        const char16_t* name;
        int id;
    } kCursors[] = {
        {u"arrow", win::IDC_ARROW},
        {u"ibeam", win::IDC_IBEAM},
        {u"wait", win::IDC_WAIT},
        {u"cross", win::IDC_CROSS},
        {u"uparrow", win::IDC_UPARROW},
        {u"sizenwse", win::IDC_SIZENWSE},
        {u"sizenesw", win::IDC_SIZENESW},
        {u"sizewe", win::IDC_SIZEWE},
        {u"sizens", win::IDC_SIZENS},
        {u"sizeall", win::IDC_SIZEALL},
        {u"no", win::IDC_NO},
        {u"hand", win::IDC_HAND},
    };
    std::u16string_view v = value != nullptr ? value : u"";
    for (const auto& c : kCursors) {
        if (EqualsNoCase(v, c.name))
            return c.id;
    }
    return ParseInt(value, 0);
}

// Anything but "true" in some letter case counts as false, including null, "1" and "yes".
bool ParseBool(LPCTSTR value) {
    return value != nullptr && EqualsNoCase(value, u"true");
}

// The fallback applies when no number can be read; a readable "0" is returned as 0.
int ParseInt(LPCTSTR value, int fallback) {
    int v = 0;
    return ParseInts(value, &v, 1) == 1 ? v : fallback;
}

// Sides are in left, top, right, bottom order, and those not given stay 0: "5,6" becomes {5, 6, 0,
// 0}.
RECT ParseRect(LPCTSTR value) {
    int v[4] = {0, 0, 0, 0};
    ParseInts(value, v, 4);
    return RECT{v[0], v[1], v[2], v[3]};
}

SIZE ParseSize(LPCTSTR value) {
    int v[2] = {0, 0};
    ParseInts(value, v, 2);
    return SIZE{v[0], v[1]};
}

CControlUI::CControlUI() = default;

// Listeners run first, while the control is still registered with its manager. By then derived
// destructors have finished, so a listener sees just the base part of the object.
CControlUI::~CControlUI() {
    for (auto& listener : OnDestroy)
        listener(this);
    // A control kept after its window's manager went away must not reach for it.
    if (m_pManager != nullptr && CPaintManagerUI::IsLive(m_pManager))
        m_pManager->ReapObjects(this);
}

// The old name is kept until after the assignment because the manager needs both: the control
// already carrying the new name, and the name it was known by before.
void CControlUI::SetName(LPCTSTR pstrName) {
    CDuiString old = m_sName;
    m_sName = pstrName;
    if (m_pManager != nullptr && old != m_sName)
        m_pManager->RenameControl(this, old);
}

LPCTSTR CControlUI::GetClass() const {
    return u"ControlUI";
}

void* CControlUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"Control"))
        return this;
    return nullptr;
}

// Attaches the control to a manager and parent. With bInit false or a null manager, Init is left
// for a later call; until a manager is set, the scaled getters return unscaled values.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInit && m_pManager != nullptr)
        Init();
}

void CControlUI::Init() {
    if (m_bInited)
        return;
    // Set before DoInit and the listeners, so a call back into Init from either returns at once,
    // and moving the control to another manager does not initialise it again.
    m_bInited = true;
    DoInit();
    for (auto& listener : OnInit)
        listener(this);
}

// With resource text on, the stored string is a key looked up at each call, so SetText then takes
// a key and the result follows what the resource manager currently holds.
CDuiString CControlUI::GetText() const {
    if (!m_bResourceText)
        return m_sText;
    return CResourceManager::GetInstance()->GetText(m_sText);
}

void CControlUI::SetText(LPCTSTR pstrText) {
    if (m_sText == CDuiString(pstrText))
        return;
    m_sText = pstrText;
    Invalidate();
}

void CControlUI::SetResourceText(bool bResource) {
    if (m_bResourceText == bResource)
        return;
    m_bResourceText = bResource;
    Invalidate();
}

// Unlike GetText, this looks up any non-empty string as a resource key, whatever the resource text
// switch says.
CDuiString CControlUI::GetToolTip() const {
    if (m_sToolTip.IsEmpty())
        return m_sToolTip;
    return CResourceManager::GetInstance()->GetText(m_sToolTip);
}

void CControlUI::SetToolTip(LPCTSTR pstrText) {
    m_sToolTip = pstrText;
}

// The nearest setting wins: a control without its own value asks its parent, and so on up; with
// none set on the way to the root the result is empty.
CDuiString CControlUI::GetVirtualWnd() const {
    if (!m_sVirtualWnd.IsEmpty())
        return m_sVirtualWnd;
    return m_pParent != nullptr ? m_pParent->GetVirtualWnd() : CDuiString();
}

void CControlUI::SetVirtualWnd(LPCTSTR pstrValue) {
    m_sVirtualWnd = pstrValue;
}

// A colour of 0 means no background, as PaintBkColor then returns without drawing.
void CControlUI::SetBkColor(DWORD dwColor) {
    if (m_dwBackColor == dwColor)
        return;
    m_dwBackColor = dwColor;
    Invalidate();
}

void CControlUI::SetForeColor(DWORD dwColor) {
    if (m_dwForeColor == dwColor)
        return;
    m_dwForeColor = dwColor;
    Invalidate();
}

void CControlUI::SetBorderColor(DWORD dwColor) {
    if (m_dwBorderColor == dwColor)
        return;
    m_dwBorderColor = dwColor;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD dwColor) {
    if (m_dwFocusBorderColor == dwColor)
        return;
    m_dwFocusBorderColor = dwColor;
    Invalidate();
}

// Sizes are stored unscaled and scaled on each read, so a DPI change needs no rewrite of the
// fields. Passing a getter's result back to its setter would scale twice: at 150 percent, 2 reads
// as 3, and storing that 3 would read as more than 4.
int CControlUI::GetBorderSize() const {
    return Scale(m_nBorderSize);
}

void CControlUI::SetBorderSize(int nSize) {
    if (m_nBorderSize == nSize)
        return;
    m_nBorderSize = nSize;
    Invalidate();
}

SIZE CControlUI::GetBorderRound() const {
    return Scale(m_cxyBorderRound);
}

void CControlUI::SetBorderRound(SIZE cxyRound) {
    m_cxyBorderRound = cxyRound;
    Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR pStrImage) {
    if (m_sBkImage == CDuiString(pStrImage))
        return;
    m_sBkImage = pStrImage;
    Invalidate();
}

void CControlUI::SetForeImage(LPCTSTR pStrImage) {
    if (m_sForeImage == CDuiString(pStrImage))
        return;
    m_sForeImage = pStrImage;
    Invalidate();
}

// Used from the paint hooks: it relies on m_rcPaint, which DoPaint sets for the current pass. With
// the colour changer on, the picture is drawn through the tinting call with the changer's colour
// and alpha.
bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
    if (m_bIsChangerColor) {
        return CRenderEngine::DrawImageStringTinted(hDC, m_rcItem, m_rcPaint, pStrImage, pStrModify,
                                                    m_dwChangerColor, m_nChangerAlpha);
    }
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage,
                                          pStrModify);
}

void CControlUI::SetIsChangerColor(bool bChanger) {
    if (m_bIsChangerColor == bChanger)
        return;
    m_bIsChangerColor = bChanger;
    Invalidate();
}

void CControlUI::SetChangerColor(DWORD dwWord) {
    if (m_dwChangerColor == dwWord)
        return;
    m_dwChangerColor = dwWord;
    Invalidate();
}

void CControlUI::SetChangerAlpha(int nAlpha) {
    // Clamped before the comparison, so 300 on a control already at 255 changes nothing and causes
    // no repaint. PaintBkColor shifts this value into the top byte and depends on the 0 to 255
    // range.
    nAlpha = nAlpha < 0 ? 0 : (nAlpha > 255 ? 255 : nAlpha);
    if (m_nChangerAlpha == nAlpha)
        return;
    m_nChangerAlpha = nAlpha;
    Invalidate();
}

// Stores the final rectangle in scaled pixels. An inverted one collapses to zero size at its left
// or top edge: left 50, right 20 becomes 50 to 50.
void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    CDuiRect invalid(m_rcItem);
    m_rcItem = rc;
    // Being placed is what completes a requested layout, so the flag that NeedUpdate set is
    // cleared here.
    m_bUpdateNeeded = false;
    if (bNeedInvalidate && m_pManager != nullptr && IsVisible()) {
        // Old and new places are repainted together; with the new one alone, the control's picture
        // would remain where it stood before.
        invalid.Union(m_rcItem);
        m_pManager->Invalidate(invalid);
    }
}

RECT CControlUI::GetPadding() const {
    return Scale(m_rcPadding);
}

// Padding affects how the parent places this control, so the parent is asked for a new layout, not
// just this control for a repaint.
void CControlUI::SetPadding(RECT rcPadding) {
    m_rcPadding = rcPadding;
    NeedParentUpdate();
}

// The base control has no content to measure, so the available size is ignored and the fixed size
// is the answer. A control that sizes to its content overrides this.
SIZE CControlUI::EstimateSize(SIZE) {
    return Scale(m_cxyFixed);
}

int CControlUI::GetFixedWidth() const {
    return Scale(m_cxyFixed.cx);
}

void CControlUI::SetFixedWidth(int cx) {
    // Negative values are ignored, not clamped. The comparison is between unscaled values, so
    // setting the same width again starts no layout.
    if (cx < 0 || m_cxyFixed.cx == cx)
        return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const {
    return Scale(m_cxyFixed.cy);
}

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0 || m_cxyFixed.cy == cy)
        return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

int CControlUI::GetMinWidth() const {
    return Scale(m_cxyMin.cx);
}
// Minimum and maximum are stored independently; neither setter compares its value with the other
// limit or adjusts the fixed size.
void CControlUI::SetMinWidth(int cx) {
    if (cx < 0)
        return;
    m_cxyMin.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const {
    return Scale(m_cxyMax.cx);
}
void CControlUI::SetMaxWidth(int cx) {
    if (cx < 0)
        return;
    m_cxyMax.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMinHeight() const {
    return Scale(m_cxyMin.cy);
}
void CControlUI::SetMinHeight(int cy) {
    if (cy < 0)
        return;
    m_cxyMin.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const {
    return Scale(m_cxyMax.cy);
}
void CControlUI::SetMaxHeight(int cy) {
    if (cy < 0)
        return;
    m_cxyMax.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetFloat(bool bFloat) {
    if (m_bFloat == bFloat)
        return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

RECT CControlUI::GetFloatPos() const {
    return Scale(m_rcFloatPos);
}

void CControlUI::SetFloatPos(RECT rc) {
    m_rcFloatPos = rc;
    // The rectangle supplies a size just where none was set: "10,10,110,40" gives 100 by 30, while
    // a width set earlier is kept. The fields are written directly so that one layout request at
    // the end covers position and size.
    if (m_cxyFixed.cx == 0)
        m_cxyFixed.cx = rc.right - rc.left;
    if (m_cxyFixed.cy == 0)
        m_cxyFixed.cy = rc.bottom - rc.top;
    NeedParentUpdate();
}

void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible)
        return;
    // Taken before the field changes, because IsVisible can depend on more than m_bVisible. A
    // layout is requested when the effective state changes, not whenever the field does.
    const bool wasVisible = IsVisible();
    m_bVisible = bVisible;
    // A hidden control must not keep the keyboard. The manager is asked as well as the local flag,
    // so focus already moved to another control is not cleared.
    if (m_bFocused && !IsVisible() && m_pManager != nullptr && m_pManager->GetFocus() == this) {
        m_pManager->SetFocus(nullptr);
    }
    if (IsVisible() != wasVisible)
        NeedParentUpdate();
}

// Gives up focus when hiding but requests neither layout nor repaint; the caller has to arrange
// those.
void CControlUI::SetInternVisible(bool bVisible) {
    m_bInternVisible = bVisible;
    if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this) {
        m_pManager->SetFocus(nullptr);
    }
}

// One disabled ancestor is enough to make this false. DoPaint uses it so that disabling a
// container greys its children without changing their own enabled state.
bool CControlUI::IsEnabledInTree() const {
    for (const CControlUI* c = this; c != nullptr; c = c->m_pParent) {
        if (!c->IsEnabled())
            return false;
    }
    return true;
}

void CControlUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable)
        return;
    m_bEnabled = bEnable;
    Invalidate();
}

void CControlUI::SetMouseEnabled(bool bEnable) {
    m_bMouseEnabled = bEnable;
}

void CControlUI::SetKeyboardEnabled(bool bEnable) {
    m_bKeyboardEnabled = bEnable;
}

void CControlUI::SetFocus() {
    if (m_pManager != nullptr)
        m_pManager->SetFocus(this);
}

// Turns markup text into setter calls, with attribute names compared without case. Unknown names
// are ignored here. A derived control handles its own names first and passes the rest on.
void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    // Sets the floating position and possibly the fixed size, but does not make the control float;
    // that takes the separate "float" attribute.
    if (is(u"pos")) {
        RECT rc = ParseRect(pstrValue);
        SetFloatPos(rc);
    } else if (is(u"padding")) {
        SetPadding(ParseRect(pstrValue));
    } else if (is(u"bkcolor") || is(u"bkcolor1")) {
        SetBkColor(ParseColour(pstrValue));
    } else if (is(u"forecolor")) {
        SetForeColor(ParseColour(pstrValue));
    } else if (is(u"bordercolor")) {
        SetBorderColor(ParseColour(pstrValue));
    } else if (is(u"focusbordercolor")) {
        SetFocusBorderColor(ParseColour(pstrValue));
    } else if (is(u"bordersize")) {
        SetBorderSize(ParseInt(pstrValue));
    } else if (is(u"borderround")) {
        SetBorderRound(ParseSize(pstrValue));
    } else if (is(u"bkimage")) {
        SetBkImage(pstrValue);
    } else if (is(u"foreimage")) {
        SetForeImage(pstrValue);
    } else if (is(u"width")) {
        SetFixedWidth(ParseInt(pstrValue));
    } else if (is(u"height")) {
        SetFixedHeight(ParseInt(pstrValue));
    } else if (is(u"minwidth")) {
        SetMinWidth(ParseInt(pstrValue));
    } else if (is(u"minheight")) {
        SetMinHeight(ParseInt(pstrValue));
    } else if (is(u"maxwidth")) {
        SetMaxWidth(ParseInt(pstrValue));
    } else if (is(u"maxheight")) {
        SetMaxHeight(ParseInt(pstrValue));
    } else if (is(u"name")) {
        SetName(pstrValue);
    } else if (is(u"text")) {
        SetText(pstrValue);
    } else if (is(u"resourcetext")) {
        SetResourceText(ParseBool(pstrValue));
    } else if (is(u"tooltip")) {
        SetToolTip(pstrValue);
    } else if (is(u"tooltipwidth")) {
        SetToolTipWidth(ParseInt(pstrValue));
    } else if (is(u"usertooltitle")) {
        SetUserToolTitle(pstrValue);
    } else if (is(u"usertooltext")) {
        SetUserToolText(pstrValue);
    } else if (is(u"userdata")) {
        SetUserData(pstrValue);
    } else if (is(u"tag")) {
        SetTag(static_cast<UINT_PTR>(ParseInt(pstrValue)));
    } else if (is(u"enabled")) {
        SetEnabled(ParseBool(pstrValue));
    } else if (is(u"mouse")) {
        SetMouseEnabled(ParseBool(pstrValue));
    } else if (is(u"keyboard")) {
        SetKeyboardEnabled(ParseBool(pstrValue));
    } else if (is(u"visible")) {
        SetVisible(ParseBool(pstrValue));
    } else if (is(u"float")) {
        SetFloat(ParseBool(pstrValue));
    } else if (is(u"menu")) {
        SetContextMenuUsed(ParseBool(pstrValue));
    } else if (is(u"virtualwnd")) {
        SetVirtualWnd(pstrValue);
    } else if (is(u"changercolor")) {
        // The top byte is masked off because the changer's opacity is held apart, in
        // "changeralpha".
        SetChangerColor(static_cast<DWORD>(ParseColour(pstrValue) & 0x00FFFFFF));
    } else if (is(u"ischangercolor")) {
        SetIsChangerColor(ParseBool(pstrValue));
    } else if (is(u"changeralpha")) {
        // Text without a readable number means full opacity, not the 0 that ParseInt would
        // otherwise return.
        SetChangerAlpha(ParseInt(pstrValue, 255));
    } else if (is(u"cursor")) {
        SetCursor(ParseCursor(pstrValue));
    } else if (is(u"style")) {
        // A style is a named attribute list kept by the manager, so it can be resolved only after
        // SetManager. Its entries come back through SetAttribute, and those applied later override
        // earlier ones.
        if (m_pManager != nullptr) {
            CDuiString style = m_pManager->GetStyle(pstrValue);
            if (!style.IsEmpty())
                ApplyAttributeList(style);
        }
    }
}

// Applies pairs such as width="80" text='Hi' from left to right. Parsing stops at the first
// malformed pair, and the pairs before it stay applied.
void CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
    std::u16string_view s = pstrList != nullptr ? pstrList : u"";
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\r' || s[i] == u'\n')) {
            ++i;
        }
        const std::size_t nameStart = i;
        while (i < s.size() && s[i] != u'=' && s[i] != u' ')
            ++i;
        std::u16string name(s.substr(nameStart, i - nameStart));
        while (i < s.size() && s[i] == u' ')
            ++i;
        if (i >= s.size() || s[i] != u'=')
            return;  // malformed: stop here
        ++i;
        while (i < s.size() && s[i] == u' ')
            ++i;
        if (i >= s.size() || (s[i] != u'"' && s[i] != u'\''))
            return;
        // The value runs to the next quote of the same kind, so the other kind may appear inside
        // it. There is no escape character.
        const WCHAR quote = s[i++];
        const std::size_t valueStart = i;
        while (i < s.size() && s[i] != quote)
            ++i;
        if (i >= s.size())
            return;
        std::u16string value(s.substr(valueStart, i - valueStart));
        ++i;
        // SetAttribute is virtual, so attributes of derived controls work in lists and styles too.
        if (!name.empty())
            SetAttribute(name.c_str(), value.c_str());
    }
}

void CControlUI::Invalidate() {
    if (!IsVisible() || m_pManager == nullptr)
        return;
    m_pManager->Invalidate(m_rcItem);
}

// Marks this control for layout and tells the manager one is due. The mark lets FindControl pick
// it out with UIFIND_UPDATETEST, and SetPos removes it. A hidden control is not marked.
void CControlUI::NeedUpdate() {
    if (!IsVisible())
        return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager != nullptr)
        m_pManager->NeedUpdate();
}

// For changes that alter the space a control takes: the parent must place its children again, so
// the mark goes on the parent. A control without a parent marks itself.
void CControlUI::NeedParentUpdate() {
    if (m_pParent != nullptr) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
    // Called here as well because NeedUpdate returns early on a hidden control; a control that has
    // just been hidden, or whose parent is hidden, would otherwise not reach the manager.
    if (m_pManager != nullptr)
        m_pManager->NeedUpdate();
}

// Tests this control alone against the requested filters, then lets Proc decide; containers
// override it to search their children. With UIFIND_HITTEST, pData must point to a POINT, and Proc
// receives that same pointer.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible())
        return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled())
        return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0 &&
        (!IsMouseEnabled() || !PtInRect(m_rcItem, *static_cast<POINT*>(pData)))) {
        return nullptr;
    }
    if ((uFlags & UIFIND_UPDATETEST) != 0 && !m_bUpdateNeeded)
        return nullptr;
    return Proc(this, pData);
}

bool CControlUI::Activate() {
    return IsVisible() && IsEnabled();
}

// Entry point for an event aimed at this control. A listener that returns false consumes it: later
// listeners and DoEvent do not run.
void CControlUI::Event(TEventUI& event) {
    for (auto& listener : OnEvent) {
        if (!listener(event))
            return;
    }
    DoEvent(event);
}

// Focus and timer events end here. A context menu event ends here when the control uses one and
// has a manager; otherwise it goes up with the unhandled types.
void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            m_bFocused = true;
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            m_bFocused = false;
            Invalidate();
            return;
        case UIEVENT_TIMER:
            if (m_pManager != nullptr) {
                m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
            }
            return;
        case UIEVENT_CONTEXTMENU:
            if (IsContextMenuUsed() && m_pManager != nullptr) {
                m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
                return;
            }
            break;
        default:
            break;
    }
    // Unhandled events bubble up to the parent, so a container sees its children's wheel etc.
    if (m_pParent != nullptr)
        m_pParent->DoEvent(event);
}

// False means the stop control was reached and painting should end; true means carry on with the
// next control.
bool CControlUI::Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    if (pStopControl == this)
        return false;
    return DoPaint(hDC, rcPaint, pStopControl);
}

bool CControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI*) {
    // The overlap is stored in m_rcPaint for the paint hooks and DrawImage. No overlap still
    // returns true, since the controls after this one may need painting.
    if (!IntersectRect(&m_rcPaint, rcPaint, m_rcItem))
        return true;
    IRenderContext* render = FromHdc(hDC);
    const SIZE round = GetBorderRound();
    const bool rounded = round.cx > 0 && round.cy > 0;
    // Greying is skipped for a control that has its own disabled look, which would otherwise be
    // dimmed on top of it.
    const bool greyed = !IsEnabledInTree() && !HasDisabledLook();
    if (render != nullptr) {
        render->PushClip(m_rcPaint);
        // Round corners cut everything the control draws: colours, pictures and text.
        if (rounded)
            render->PushRoundClip(m_rcItem, round);
        if (greyed)
            render->BeginGreyed();
    }
    // Painted from back to front, each step covering the ones before it, with the border last so
    // that pictures and text cannot hide it.
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintForeColor(hDC);
    PaintForeImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
    if (render != nullptr) {
        // Undone in the reverse order of the setup. A rounded control pushed two clips and must
        // pop two, or the clip would carry over to the next control painted.
        if (greyed)
            render->EndGreyed();
        if (rounded)
            render->PopClip();
        render->PopClip();
    }
    return true;
}

void CControlUI::PaintBkColor(HDC hDC) {
    // This test comes before the changer, so a control with no background colour shows no changer
    // colour either.
    if (m_dwBackColor == 0)
        return;
    // The colour changer colours a control's picture; a control without one shows the changer
    // colour in place of its background, at the changer's alpha.
    if (m_bIsChangerColor && m_sBkImage.IsEmpty()) {
        // Made unsigned before the shift, as 255 shifted by 24 does not fit a signed int. An alpha
        // of 128 gives a top byte of 0x80 above the 24 colour bits.
        const auto alpha = static_cast<DWORD>(m_nChangerAlpha);  // kept in 0..255
        CRenderEngine::DrawColor(hDC, m_rcPaint,
                                 (alpha << 24) | (ChangerWordToArgb(m_dwChangerColor) & 0xFFFFFF));
        return;
    }
    CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (!m_sBkImage.IsEmpty())
        DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintForeColor(HDC hDC) {
    // Fills the whole item rectangle; the clip pushed by DoPaint limits it to the part being
    // repainted.
    if (m_dwForeColor != 0)
        CRenderEngine::DrawColor(hDC, m_rcItem, m_dwForeColor);
}

void CControlUI::PaintForeImage(HDC hDC) {
    if (!m_sForeImage.IsEmpty())
        DrawImage(hDC, m_sForeImage);
}

void CControlUI::PaintText(HDC) {}

// The focus colour replaces the normal one while the control has focus; if it is 0 the normal
// colour stays. No border appears when the chosen colour or the size is 0.
void CControlUI::PaintBorder(HDC hDC) {
    const int size = GetBorderSize();
    if (size <= 0)
        return;
    const DWORD colour =
        (IsFocused() && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (colour == 0)
        return;
    const SIZE round = GetBorderRound();
    // Both radii must be positive, the same test DoPaint uses for its round clip, so the outline
    // follows the cut corners.
    if (round.cx > 0 && round.cy > 0)
        CRenderEngine::DrawRoundRect(hDC, m_rcItem, size, round, colour);
    else
        CRenderEngine::DrawRect(hDC, m_rcItem, size, colour);
}

// Without a manager there is no DPI to scale by, so the stored value is returned as it is. Sizes
// read before SetManager can therefore differ from those read after it.
int CControlUI::Scale(int value) const {
    return m_pManager != nullptr ? m_pManager->GetDPIObj()->Scale(value) : value;
}

RECT CControlUI::Scale(RECT rc) const {
    return m_pManager != nullptr ? m_pManager->GetDPIObj()->Scale(rc) : rc;
}

SIZE CControlUI::Scale(SIZE sz) const {
    return m_pManager != nullptr ? m_pManager->GetDPIObj()->Scale(sz) : sz;
}

}  // namespace dui
