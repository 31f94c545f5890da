// CComboWnd: placement, hosting the items, closing rules.
#include "platform/dui/controls/combo_window.h"

#include <algorithm>

#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/list_defs.h"
#include "platform/dui/display.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace dui {

// Shows a combo's items in a popup window and hands them back when the list ends. Open works out
// the place and creates the window, whose WM_CREATE runs OnCreate to put the items into a
// scrolling layout under the popup's own paint manager. HandleMessage deals with list keys and
// picks and leaves other input to that manager, while Notify reports Enter in an edit item to the
// combo's window. Detach ends the link to the combo, so code that can run after it has to test
// m_pOwner. The object deletes itself and has to be created with new.
CComboWnd::CComboWnd(CComboUI* pOwner) : m_pOwner(pOwner) {}

CComboWnd::~CComboWnd() {
    Detach();
}

RECT CComboWnd::PlaceUnderOwner() const {
    CPaintManagerUI* ownerPm = m_pOwner->GetManager();
    RECT window{};
    win::GetWindowRect(ownerPm->GetPaintWindow(), &window);
    const RECT& pos = m_pOwner->GetPos();
    const SIZE box = m_pOwner->GetDropBoxSize();
    const int width = box.cx > 0 ? box.cx : pos.right - pos.left;
    int content = 0;
    for (int i = 0; i < m_pOwner->GetCount(); ++i) {
        CControlUI* item = m_pOwner->GetItemAt(i);
        if (!item->IsVisible())
            continue;
        const SIZE sz = item->EstimateSize(SIZE{width, 0});
        const RECT pad = item->GetPadding();
        content += (sz.cy > 0 ? sz.cy : item->GetFixedHeight()) + pad.top + pad.bottom;
    }
    // Ten rows of 24 make 240, which a box height of 150 cuts to 150; five rows make 120 and keep
    // it. The minimum of 1 avoids an empty window when no item is visible.
    const int height = std::max(1, box.cy > 0 ? std::min<int>(content, box.cy) : content);
    RECT rc{window.left + pos.left, window.top + pos.bottom, window.left + pos.left + width,
            window.top + pos.bottom + height};
    // The list flips above the field only if it fits there. With the window at 600, the field at
    // 20 to 40 and a height of 150, the list would span 640 to 790; on a work area of 0 to 768 it
    // moves to 470 to 620. Without room on either side it stays below.
    const RECT work = CurrentDisplay().MonitorFromRect(window).rcWork;
    if (rc.bottom > work.bottom && window.top + pos.top - height >= work.top) {
        rc.top = window.top + pos.top - height;
        rc.bottom = window.top + pos.top;
    }
    return rc;
}

bool CComboWnd::Open() {
    CPaintManagerUI* ownerPm = m_pOwner->GetManager();
    if (ownerPm == nullptr || ownerPm->GetPaintWindow() == nullptr) {
        delete this;
        return false;
    }
    const RECT rc = PlaceUnderOwner();
    if (Create(ownerPm->GetPaintWindow(), u"", win::WS_POPUP | win::WS_VISIBLE,
               win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST, rc) == nullptr) {
        delete this;
        return false;
    }
    return true;
}

void CComboWnd::OnCreate() {
    CPaintManagerUI* ownerPm = m_pOwner->GetManager();
    // Same scale as the combo; set before Init so the window keeps the size it was given.
    m_pm.SetDPI(ownerPm->GetDPIObj()->GetDPI());
    m_pm.Init(m_hWnd);
    const TListInfoUI* info = m_pOwner->GetListInfo();
    // The font is added under the same number as in the combo's manager, because the items keep
    // using that number while they belong to this one.
    if (info->nFont >= 0 && ownerPm->HasFont(info->nFont)) {
        const TFontInfo font = ownerPm->GetFontInfo(info->nFont);
        m_pm.AddFont(info->nFont, font.sFontName, font.iSize, font.bBold, font.bUnderline,
                     font.bItalic);
    }
    m_pLayout = new CVerticalLayoutUI;
    m_pLayout->SetAutoDestroy(false);  // the items stay the combo's
    m_pLayout->EnableScrollBar(true, false);
    m_pLayout->ApplyAttributeList(m_pOwner->GetDropBoxAttributeList());
    for (int i = 0; i < m_pOwner->GetCount(); ++i)
        m_pLayout->Add(m_pOwner->GetItemAt(i));
    m_pm.AttachDialog(m_pLayout);
    // Brings the "return" of an edit item to Notify.
    m_pm.AddNotifier(this);
}

// m_pOwner is cleared first, so a later call from WM_DESTROY or the destructor returns at once.
// RemoveAll only releases the items, since the layout does not destroy its children; the loop then
// ties them to the combo and its manager again.
void CComboWnd::Detach() {
    if (m_pOwner == nullptr)
        return;
    CComboUI* owner = m_pOwner;
    m_pOwner = nullptr;
    if (m_pLayout != nullptr)
        m_pLayout->RemoveAll();
    for (int i = 0; i < owner->GetCount(); ++i)
        owner->GetItemAt(i)->SetManager(owner->GetManager(), owner, false);
    owner->OnDropDownGone();
    owner->Invalidate();
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case win::WM_CREATE:
            if (m_pOwner == nullptr)
                return -1;
            OnCreate();
            return 0;
        case win::WM_KILLFOCUS:
            Close(0);
            return 0;
        case win::WM_KEYDOWN:
            if (wParam == win::VK_ESCAPE) {
                Close(0);
                return 0;
            }
            // The arrows move the selection only while no control or a list row has the focus. In
            // an edit item they go on to the paint manager and move its caret.
            if (m_pOwner != nullptr && (wParam == win::VK_UP || wParam == win::VK_DOWN) &&
                (m_pm.GetFocus() == nullptr || AsListItem(m_pm.GetFocus()) != nullptr)) {
                const int step = wParam == win::VK_UP ? -1 : 1;
                const int next = m_pOwner->GetCurSel() + step;
                if (next >= 0 && next < m_pOwner->GetCount()) {
                    m_pOwner->SelectItem(next, false, true);
                    // SelectItem sends an event whose handler may close the list, so m_pOwner is
                    // tested again.
                    if (m_pLayout != nullptr && m_pOwner != nullptr)
                        m_pLayout->EnsureVisibleControl(m_pOwner->GetItemAt(next));
                }
                return 0;
            }
            if (wParam == win::VK_RETURN && AsListItem(m_pm.GetFocus()) != nullptr) {
                Close(1);
                return 0;
            }
            break;
        case win::WM_LBUTTONUP: {
            LRESULT lRes = 0;
            // The capture is read before the message is passed on, since handling the release can
            // end it. The same handling can detach the list, and then the window closes even
            // without a pick.
            CControlUI* capture = m_pm.GetCapture();
            const bool picked = capture != nullptr && AsListItem(capture) != nullptr;
            m_pm.MessageHandler(uMsg, wParam, lParam, lRes);
            // A pick ends the list; presses on edits and the scroll bar keep it open.
            if (picked || m_pOwner == nullptr)
                Close(1);
            return lRes;
        }
        case win::WM_DESTROY:
            Detach();
            break;
        default:
            break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return DefWindowProc(m_hWnd, uMsg, wParam, lParam);
}

void CComboWnd::Notify(TNotifyUI& msg) {
    if (m_pOwner == nullptr || msg.pSender == nullptr)
        return;
    if (msg.sType == u"return" && msg.pSender->GetInterface(u"Edit") != nullptr) {
        // The manager, virtual window and item index are taken before Close, because closing can
        // run Detach and null m_pOwner. The event goes out last and through the combo's manager,
        // not the popup's.
        CPaintManagerUI* ownerPm = m_pOwner->GetManager();
        TNotifyUI forward;
        forward.sType = u"itemeditreturn";
        forward.pSender = msg.pSender;
        forward.sVirtualWnd = m_pOwner->GetVirtualWnd();
        forward.wParam = static_cast<WPARAM>(m_pOwner->GetItemIndex(msg.pSender));
        Close(1);
        if (ownerPm != nullptr)
            ownerPm->SendNotify(forward);
    }
}

void CComboWnd::OnFinalMessage(HWND) {
    delete this;
}

}  // namespace dui
