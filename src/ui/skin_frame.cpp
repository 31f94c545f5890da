// The skin popup: building, placement, the choices and the deferred close.
#include "ui/skin_frame.h"

#include "platform/dui/dialog_builder.h"
#include "platform/dui/display.h"
#include "platform/dui/layouts.h"
#include "platform/win/ini.h"
#include "platform/win/window.h"
#include "ui/skin_observer.h"
#include "ui/user_data_folder.h"

namespace ui {
namespace {

// Runs a self-owned popup that turns clicks on its controls into skin broadcasts. The constructor
// creates the window, and WM_CREATE builds the layout, registers the popup as notifier and places
// it under the anchor. Clicks reach OnClick through Notify, which counts running handlers so that
// a loss of focus during one only marks the close as pending. Offered pictures and the reset are
// also written to the ini file, while a colour or the user's own picture is only broadcast.
constexpr win::DWORD kWsExNoActivate = 0x08000000;
constexpr const char16_t* kDefaultBackground = u"common/background.png";

void WriteSkinIni(const char16_t* flags, const dui::CDuiString& image) {
    const dui::CDuiString ini = CSkinFrame::GetIniPath();
    if (ini.IsEmpty())
        return;
    win::WritePrivateProfileStringW(u"SKINIMAGE", u"FLAGS", flags, ini);
    win::WritePrivateProfileStringW(u"SKINIMAGE", u"IMAGE", image, ini);
}

}  // namespace

CSkinFrame::CSkinFrame(win::HWND owner, dui::CControlUI* anchor)
    : m_hOwner(owner), m_pAnchor(anchor) {
    // Create sends WM_CREATE before it returns, so OnCreate and AdjustPos run inside this
    // constructor with m_bCreated still false. They rely on m_hOwner and m_pAnchor, which the
    // initialiser list has already set.
    m_bCreated = Create(nullptr, u"skinframe", win::WS_POPUP | win::WS_VISIBLE,
                        kWsExNoActivate | win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST) != nullptr;
}

dui::CDuiString CSkinFrame::GetIniPath() {
    const dui::CDuiString folder = GetUserDataFolder();
    return folder.IsEmpty() ? folder : folder + u"main.ini";
}

win::LRESULT CSkinFrame::HandleMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam) {
    switch (uMsg) {
        case win::WM_CREATE:
            return OnCreate();
        case win::WM_KILLFOCUS:
            // Goes through RequestClose because the focus may be lost to a file dialog that a
            // click handler has open.
            RequestClose();
            return 0;
        // Zero for WM_NCCALCSIZE makes the whole window client area, and handling WM_NCPAINT keeps
        // the default frame from being drawn.
        case win::WM_NCCALCSIZE:
        case win::WM_NCPAINT:
            return 0;
        case win::WM_NCACTIVATE:
            // Answering here keeps the default procedure from drawing an active or inactive
            // caption; TRUE for wParam 0 lets the deactivation go on.
            if (win::IsIconic(m_hWnd) == win::FALSE)
                return wParam == 0 ? win::TRUE : win::FALSE;
            break;
        default:
            break;
    }
    win::LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

win::LRESULT CSkinFrame::OnCreate() {
    const auto style = win::GetWindowLongPtrW(m_hWnd, win::GWL_STYLE);
    win::SetWindowLongPtrW(m_hWnd, win::GWL_STYLE,
                           (style & ~static_cast<win::LONG_PTR>(win::WS_CAPTION)) |
                               win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN);
    m_pm.Init(m_hWnd);
    dui::CDialogBuilder builder;
    dui::CControlUI* root = builder.Create(u"skin.xml", nullptr, nullptr, &m_pm);
    // Returning -1 from WM_CREATE makes the creation fail, so Create yields null and m_bCreated
    // stays false.
    if (root == nullptr)
        return -1;
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    // The placement needs the layout's initial width, so it comes after the layout is built.
    AdjustPos();
    return 0;
}

void CSkinFrame::AdjustPos() {
    if (m_pAnchor == nullptr)
        return;
    const dui::RECT anchor = m_pAnchor->GetPos();
    dui::RECT owner{};
    if (m_hOwner != nullptr)
        win::GetWindowRect(m_hOwner, &owner);
    // Our windows have no frame: the owner's client origin is its window origin.
    const int x = owner.left + anchor.right - m_pm.GetInitSize().cx;
    // The popup hangs below the anchor with their right edges aligned: owner left 100, anchor
    // right 900 and width 300 give x 700. Without an owner the origin stays 0, 0.
    const int y = owner.top + anchor.bottom;
    win::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void CSkinFrame::RequestClose() {
    if (m_nHandlerDepth > 0) {
        m_bClosePending = true;
        return;
    }
    Close(0);
}

void CSkinFrame::OnFinalMessage(win::HWND) {
    // A window that failed while the constructor still runs must not delete the object under it
    // (the popup without its layout stays an inert object).
    if (m_bCreated)
        delete this;
}

void CSkinFrame::Notify(dui::TNotifyUI& msg) {
    if (msg.sType != dui::DUI_MSGTYPE_CLICK)
        return;
    ++m_nHandlerDepth;
    OnClick(msg);
    --m_nHandlerDepth;
    // Only the outermost handler carries out a pending close. Close comes last because it can lead
    // to OnFinalMessage, which deletes this object.
    if (m_nHandlerDepth == 0 && m_bClosePending) {
        m_bClosePending = false;
        Close(0);
    }
}

void CSkinFrame::OnClick(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const dui::CDuiString name = msg.pSender->GetName();
    SkinChangedParam param;
    // A control's name tells the kind of choice, and the control itself carries the value: the
    // picture path in its user data or the colour in its background. Several buttons can therefore
    // share one name.
    if (name.CompareNoCase(u"skin_image_btn") == 0) {
        param.bgimage = msg.pSender->GetUserData();
        BroadcastSkinChanged(GetSkinObserver(), param);
        WriteSkinIni(u"1", param.bgimage);
    } else if (name.CompareNoCase(u"skin_color_btn") == 0) {
        param.bColor = true;
        param.bkcolor = msg.pSender->GetBkColor();
        BroadcastSkinChanged(GetSkinObserver(), param);
    } else if (name.CompareNoCase(u"skin_color") == 0 || name.CompareNoCase(u"skin_image") == 0) {
        if (dui::CControlUI* c = m_pm.FindControl(u"skin_tab")) {
            // Tab page 1 belongs to skin_color and page 0 to skin_image; switching pages announces
            // nothing.
            if (auto* tab = static_cast<dui::CTabLayoutUI*>(c->GetInterface(u"TabLayout")))
                tab->SelectItem(name.CompareNoCase(u"skin_color") == 0 ? 1 : 0);
        }
    } else if (name.CompareNoCase(u"skin_reset") == 0) {
        param.bgimage = kDefaultBackground;
        BroadcastSkinChanged(GetSkinObserver(), param);
        WriteSkinIni(u"0", param.bgimage);
    } else if (name.CompareNoCase(u"skin_Custom") == 0) {
        dui::FileDialogRequest request;
        request.sFilter = u"(*.png)|*.png|(*.*)|*.*";
        dui::CDuiString path;
        // A cancelled dialog or an empty path keeps the current skin.
        if (dui::CurrentDisplay().ShowFileDialog(request, &path) && !path.IsEmpty()) {
            param.bgimage = path;
            BroadcastSkinChanged(GetSkinObserver(), param);
        }
    }
}

}  // namespace ui
