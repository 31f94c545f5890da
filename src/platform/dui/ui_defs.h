// Event and notification records, the constants controls and the paint manager share, and the
// small interfaces windows implement (notifier, message filter, builder callback, text query).
#pragma once

#include "platform/dui/dui_string.h"
#include "platform/dui/geometry.h"
#include "platform/win/constants.h"
#include "platform/win/types.h"

namespace dui {

using win::BOOL;
using win::BYTE;
using win::DWORD;
using win::HDC;
using win::HINSTANCE;
using win::HWND;
using win::LPARAM;
using win::LRESULT;
using win::MSG;
using win::UINT;
using win::UINT_PTR;
using win::WORD;
using win::WPARAM;
#pragma push_macro("TRUE")
#pragma push_macro("FALSE")
#undef TRUE
#undef FALSE
using win::FALSE;
using win::TRUE;
#pragma pop_macro("TRUE")
#pragma pop_macro("FALSE")

// Text styles: the DT_* values of the original platform.
using win::DT_BOTTOM;
using win::DT_CALCRECT;
using win::DT_CENTER;
using win::DT_END_ELLIPSIS;
using win::DT_LEFT;
using win::DT_NOPREFIX;
using win::DT_RIGHT;
using win::DT_SINGLELINE;
using win::DT_TOP;
using win::DT_VCENTER;
using win::DT_WORDBREAK;

class CControlUI;

// Control events, in ranges: keys, then mouse, then the rest.
enum : int {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN,
    UIEVENT_KEYDOWN,
    UIEVENT_KEYUP,
    UIEVENT_CHAR,
    UIEVENT_SYSKEY,
    UIEVENT__KEYEND,
    UIEVENT__MOUSEBEGIN,
    UIEVENT_MOUSEMOVE,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_MOUSEHOVER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_RBUTTONDOWN,
    UIEVENT_RBUTTONUP,
    UIEVENT_DBLCLICK,
    UIEVENT_CONTEXTMENU,
    UIEVENT_SCROLLWHEEL,
    UIEVENT_MBUTTONDOWN,  // the middle button: pastes the primary selection into text fields
    UIEVENT__MOUSEEND,
    UIEVENT_KILLFOCUS,
    UIEVENT_SETFOCUS,
    UIEVENT_WINDOWSIZE,
    UIEVENT_SETCURSOR,
    UIEVENT_TIMER,
    UIEVENT_NOTIFY,
    UIEVENT_COMMAND,
    UIEVENT__LAST,
};

// Scroll-wheel directions carried in the low word of a UIEVENT_SCROLLWHEEL's wParam.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;

// Control flags (GetControlFlags).
constexpr UINT UIFLAG_TABSTOP = 0x00000001;
constexpr UINT UIFLAG_SETCURSOR = 0x00000002;
constexpr UINT UIFLAG_WANTRETURN = 0x00000004;

// FindControl flags.
constexpr UINT UIFIND_ALL = 0x00000000;
constexpr UINT UIFIND_VISIBLE = 0x00000001;
constexpr UINT UIFIND_ENABLED = 0x00000002;
constexpr UINT UIFIND_HITTEST = 0x00000004;
constexpr UINT UIFIND_UPDATETEST = 0x00000008;
constexpr UINT UIFIND_TOP_FIRST = 0x00000010;
constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// Control state bits (button-like controls).
constexpr UINT UISTATE_FOCUSED = 0x00000001;
constexpr UINT UISTATE_SELECTED = 0x00000002;
constexpr UINT UISTATE_DISABLED = 0x00000004;
constexpr UINT UISTATE_HOT = 0x00000008;
constexpr UINT UISTATE_PUSHED = 0x00000010;
constexpr UINT UISTATE_READONLY = 0x00000020;
constexpr UINT UISTATE_CAPTURED = 0x00000040;

// Resource kinds of CDialogBuilder::Create and GetSkinType: plain files only.
constexpr UINT UILIB_FILE = 1;

// An event delivered to one control.
struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    WCHAR chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A notification from a control to the window's notifiers; sType is open to any string.
struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Receives every notification of a paint manager (a window usually).
class INotifyUI {
  public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees window messages before the paint manager translates them; set bHandled to stop them.
class IMessageFilterUI {
  public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

// Asked by the builder for tags it has no class for; null lets the factory try.
class IDialogBuilderCallback {
  public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

// Lets a window supply texts ahead of the language table; null means "not mine".
class IQueryControlText {
  public:
    virtual ~IQueryControlText() = default;
    virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;
};

// Notification type strings the library itself sends.
inline constexpr const WCHAR* DUI_MSGTYPE_WINDOWINIT = u"windowinit";
inline constexpr const WCHAR* DUI_MSGTYPE_WINDOWSIZE = u"windowsize";
inline constexpr const WCHAR* DUI_MSGTYPE_CLICK = u"click";
inline constexpr const WCHAR* DUI_MSGTYPE_CHECKCLICK = u"checkclick";
inline constexpr const WCHAR* DUI_MSGTYPE_SELECTCHANGED = u"selectchanged";
inline constexpr const WCHAR* DUI_MSGTYPE_TABSELECT = u"tabselect";
inline constexpr const WCHAR* DUI_MSGTYPE_MENU = u"menu";
inline constexpr const WCHAR* DUI_MSGTYPE_SETFOCUS = u"setfocus";
inline constexpr const WCHAR* DUI_MSGTYPE_KILLFOCUS = u"killfocus";
inline constexpr const WCHAR* DUI_MSGTYPE_TIMER = u"timer";

}  // namespace dui
