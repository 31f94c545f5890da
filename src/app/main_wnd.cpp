// CMainWnd's life cycle, window-base overrides, control creation and skin change.
#include "app/main_wnd.h"

#include <iterator>
#include <string>

#include "app/app_messages.h"
#include "app/control_names.h"
#include "app/services/game_mode_texts.h"
#include "pages/page_controls.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/message.h"
#include "platform/win/no_case.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"
#include "ui/chosen_skin.h"
#include "ui/device_key_button.h"
#include "ui/hand_image.h"
#include "ui/list_items.h"
#include "ui/select_panel.h"
#include "ui/small_controls.h"

namespace app {

// Set near the end of InitWindow, once the controls are bound, and reset by OnFinalMessage, so
// code that reads it earlier or later must expect null.
win::HWND g_hMainWnd = nullptr;

namespace {

// Included layouts the builder asks the main window for, by tag.
struct IncludedLayout {
    const char16_t* tag;
    const char16_t* file;
};
// CreateControl searches this table first and takes the first match, so a tag listed here hides
// the same tag in kCustomTags or among the page controls.
constexpr IncludedLayout kIncludedLayouts[] = {
    {u"velmo_kb_UI", u"main\\builtin_keyboard.xml"},
    {u"velmo_ms_UI", u"main\\builtin_mouse.xml"},
    {u"velmo_mp_UI", u"main\\builtin_pad.xml"},
    {u"velmo_headset_UI", u"main\\builtin_headset.xml"},
    {u"velmo_hub_UI", u"main\\builtin_hub.xml"},
    {u"kb_Key_UI", u"keyboard_key.xml"},
    {u"kb_Deng_UI", u"keyboard_deng.xml"},
    {u"kb_Macro_UI", u"keyboard_macro.xml"},
    {u"MS_Deng_UI", u"Mouse_deng.xml"},
    {u"MS_Macro_UI", u"Mouse_macro.xml"},
    {u"MS_Key_UI", u"Mouse_key.xml"},
    {u"MP_deng_UI", u"MousePad_deng.xml"},
    {u"MS_DPI_UI", u"Mouse_DPI.xml"},
};

// Gives every control class a creator of one signature, so that its address fits in kCustomTags.
// Nothing here keeps the new control; it belongs to whoever asked for it.
template <typename T>
dui::CControlUI* Make() {
    return new T;
}

// Custom controls the main layout names by tag.
struct CustomTag {
    const char16_t* tag;
    dui::CControlUI* (*create)();
};
constexpr CustomTag kCustomTags[] = {
    {u"CircleProgress", &Make<ui::CCircleProgressUI>},
    {u"SelectPanel", &Make<ui::CSelectPanelUI>},
    {u"DeviceKeyButton", &Make<ui::CDeviceKeyButtonUI>},
    {u"HandImgButton", &Make<ui::CHandImgButtonUI>},
    {u"HandImgSelectButton", &Make<ui::CHandImgSelectButtonUI>},
    {u"RedioMacroButton", &Make<ui::CRedioMacroButtonUI>},
    {u"ComboEditContainerElement", &Make<ui::CComboEditContainerElementUI>},
};

}  // namespace

CMainPage::CMainPage() {
    // The handlers do nothing on purpose of the page itself: a notification of these three types
    // that ends up here changes nothing.
    for (const char16_t* type : {u"click", u"selectchanged", u"itemclick"})
        AddNotifyHandler(type, u"", [](dui::TNotifyUI&) {});
}

// The headset library is handed the headset channel's own I/O lock, so both take turns on one
// lock. Members are constructed in the order the class declares them, whatever this list says, so
// m_HeadsetChannel must stay declared before m_HeadsetLibrary.
CMainWnd::CMainWnd() : m_HeadsetLibrary(m_HeadsetChannel.IoLock()) {
    m_workerTable = DefaultWorkerTable();
    // The page is registered by address and is a member of this window; the destructor takes it
    // out again under the same name before the members are destroyed.
    AddVirtualWnd(u"mainpage", &m_MainPage);
    m_MainPage.SetOwner(&m_pm);
}

CMainWnd::~CMainWnd() {
    // Whatever ended the message loop, nothing of ours may run on once the members go.
    Shutdown();
    // InitWindow subscribed this object to skin changes; a change announced after this point must
    // not reach a half-destroyed window.
    RemoveObserver();
    // Menus own themselves; an open tray menu goes with the others here.
    dui::CMenuWnd::DestroyAllMenus();
    // Up to two of these dialogs can exist, the current one and a closed one still held. Their
    // windows are destroyed while the objects are alive, because messages sent during the
    // destruction still go to them. The IsWindow test skips a handle whose window is already gone.
    for (CSynchroLightWnd* dialog : {m_pSynchroLightWnd, m_pClosedSynchroWnd.get()}) {
        if (dialog != nullptr && dialog->GetHWND() != nullptr && win::IsWindow(dialog->GetHWND()))
            win::DestroyWindow(dialog->GetHWND());
    }
    delete m_pSynchroLightWnd;
    m_pSynchroLightWnd = nullptr;
    m_pClosedSynchroWnd.reset();
    RemoveVirtualWnd(u"mainpage");
    DestroyExtraDevicePages();
    m_Binding.MousePages().clear();
    m_Binding.MousePadPages().clear();
    m_Binding.PowerControls().clear();
    m_Binding.KeyboardPages().clear();
}

void CMainWnd::OnFinalMessage(win::HWND hWnd) {
    // Compared first, so that the final message of some other handle does not wipe the published
    // one.
    if (g_hMainWnd == hWnd)
        g_hMainWnd = nullptr;
    WindowImplBase::OnFinalMessage(hWnd);
}

dui::CDuiString CMainWnd::GetSkinFile() {
    // The id when the resource list names it; otherwise the layout's own file, so the window
    // still builds from a resource list that lacks the entry.
    if (!dui::CResourceManager::GetInstance()->GetXmlPath(kMainLayoutId).IsEmpty())
        return kMainLayoutId;
    return kMainLayoutFile;
}

// Needs the layout already built, because the Bind methods and Receive look controls up by name in
// m_pm. The handle is published only after those lookups, so whoever finds it set also finds the
// caption buttons and LED previews filled in.
void CMainWnd::InitWindow() {
    win::Trace("InitWindow");
    dui::CResourceManager::GetInstance()->SetTextQueryInterface(this);
    dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_cn.xml");
    // A remembered background goes through the same Receive as a later change, so start-up and a
    // live change paint the window in one way.
    ui::SubscribeSkinChanged(ui::GetSkinObserver(), this);
    // The background chosen in an earlier run.
    if (const std::optional<ui::SkinChangedParam> skin = ui::ReadChosenSkin())
        Receive(*skin);
    BindCaptionButtons();
    BindKeyPictureTips();
    BindLedPreviews();
    g_hMainWnd = m_hWnd;
    SetIcon(kAppIconResource);
    m_TrayIcon.CreateTrayIcon(m_hWnd, kAppIconResource, kTrayTip);
    m_HeadsetLibrary.LoadHeadsetAudioLibrary(kHeadsetLibraryName);
}

void CMainWnd::BindCaptionButtons() {
    // Position i in the button array belongs to position i in kCaptionButtonNames, so the names
    // must be at least as many as the buttons and in the same order.
    for (std::size_t i = 0; i < m_pCaptionButtons.size(); ++i)
        m_pCaptionButtons[i] = m_pm.FindControl(kCaptionButtonNames[i]);
}

void CMainWnd::BindKeyPictureTips() {
    struct Tip {
        const char16_t* name;
        const dui::CDuiString& title;
        const dui::CDuiString& text;
    };
    // The table makes the pairing, not the numbers: velmoms_key_1 takes the texts numbered 3. The
    // entries refer to the shared strings without copying them.
    const Tip tips[] = {
        {u"velmoms_key_0", g_strKeyCoverTitle1, g_strKeyCoverText1},
        {u"velmoms_key_1", g_strKeyCoverTitle3, g_strKeyCoverText3},
        {u"velmoms_key_2", g_strMiddleKeyTitle, g_strMiddleKeyText},
    };
    for (const Tip& tip : tips) {
        if (dui::CControlUI* control = m_pm.FindControl(tip.name)) {
            control->SetUserToolTitle(tip.title);
            control->SetToolTip(tip.text);
        }
    }
}

void CMainWnd::BindLedPreviews() {
    // A control switched to colour-changer painting with alpha 0 is fully transparent until the
    // lighting code colours it. The changer colours pictures only: a control whose layout gives
    // it none takes the shared light picture, or its LED would never show.
    const auto changer = [](dui::CControlUI* control) {
        if (control != nullptr) {
            control->SetIsChangerColor(true);
            control->SetChangerAlpha(0);
            if (control->GetBkImage().IsEmpty())
                control->SetBkImage(ui::kSharedLightImage);
        }
    };
    // `entries`: light-list entries always added, or -1 for one per control found.
    const auto bind = [&](DeviceLightPreview& preview, const char16_t* prefix, int count,
                          bool useChanger, int entries) {
        // Each LED gets its slot before any lookup, so index n stays LED n even when the layout
        // lacks that control; its slot then stays null and users of the list must check for it.
        preview.leds.assign(static_cast<std::size_t>(count), nullptr);
        // Left empty for previews painted by colour changer, so keyButtons may be indexed only for
        // the keyboard and the hub.
        preview.keyButtons.assign(useChanger ? 0 : static_cast<std::size_t>(count), nullptr);
        preview.frame.assign(static_cast<std::size_t>(count), LedColor{});
        preview.lightList.clear();
        preview.lightList.reserve(static_cast<std::size_t>(count));
        for (int n = 0; n < count; ++n) {
            dui::CControlUI* control = m_pm.FindControl(Numbered(prefix, n).c_str());
            preview.leds[static_cast<std::size_t>(n)] = control;
            if (useChanger)
                changer(control);
            else if (auto* button = dynamic_cast<ui::CDeviceKeyButtonUI*>(control)) {
                button->EnsureLightImage();
                preview.keyButtons[static_cast<std::size_t>(n)] = button;
            }
            // With entries at -1 the list closes up over missing controls, so a position in it is
            // not an LED number. If control 5 is missing from 0 to 6, the list has six entries and
            // the one for LED 6 sits at position 5.
            if (entries < 0 && control != nullptr)
                preview.lightList.push_back(profile::LightListEntry{});
        }
        if (entries >= 0)
            preview.lightList.resize(static_cast<std::size_t>(entries));
    };

    bind(m_MousePreview, u"velmoms_dkey_", 26, true, 26);
    for (int n = 0; n < 8; ++n) {
        m_pMouseSecondRow[static_cast<std::size_t>(n)] =
            m_pm.FindControl(Numbered(u"velmoms_dkey_0_", n).c_str());
        changer(m_pMouseSecondRow[static_cast<std::size_t>(n)]);
    }
    bind(m_MousePadPreview, u"mp_dkey_", 15, true, 15);
    // Four groups of eight zones, 32 lookups, kept by group and then by zone. They lie outside the
    // preview's own 15 LEDs.
    for (int l = 0; l < 4; ++l) {
        for (int m = 0; m < 8; ++m) {
            dui::CControlUI* zone =
                m_pm.FindControl(dui::CDuiString(Numbered(u"Velmomp_dkey_", l)) + u"_" +
                                 dui::FormatString(u"%d", m));
            m_pMousePadZones[static_cast<std::size_t>(l)][static_cast<std::size_t>(m)] = zone;
            changer(zone);
        }
    }
    // Slots run from 0 to 125, which leaves 126 free to serve as kDeviceSetNoKey.
    bind(m_KeyboardPreview, u"velmokb_key_", 126, false, -1);
    bind(m_HubPreview, u"velmohub_key_", 12, false, 12);
    bind(m_HeadsetPreview, u"velmoheadset_dkey_", 1, true, 1);
}

dui::CControlUI* CMainWnd::BuildIncludedLayout(dui::LPCTSTR file) {
    dui::CDialogBuilder builder;
    return builder.Create(file, nullptr, nullptr, &m_pm, nullptr);
}

// Tries the included layouts, then the custom tags, both without regard to case, and leaves any
// other tag to the page controls. A null class name yields no control.
dui::CControlUI* CMainWnd::CreateControl(dui::LPCTSTR pstrClass) {
    if (pstrClass == nullptr)
        return nullptr;
    const std::u16string_view tag(pstrClass);
    for (const IncludedLayout& layout : kIncludedLayouts) {
        if (win::EqualsNoCase(tag, layout.tag))
            return BuildIncludedLayout(layout.file);
    }
    for (const CustomTag& custom : kCustomTags) {
        if (win::EqualsNoCase(tag, custom.tag))
            return custom.create();
    }
    // The keyboard, mouse and mouse-pad pages.
    return pages::CreatePageControl(pstrClass);
}

// Both branches set colour and picture together, so nothing of the previous background is left
// behind. The result is 1 even when there is no root control to paint.
int CMainWnd::Receive(ui::SkinChangedParam param) {
    dui::CControlUI* root = m_pm.FindControl(u"root");
    if (root == nullptr)
        return 1;
    if (param.bColor) {
        root->SetBkColor(param.bkcolor);
        root->SetBkImage(u"");
    } else {
        root->SetBkColor(0);
        root->SetBkImage(param.bgimage);
    }
    return 1;
}

void CMainWnd::CloseChildWindows() {
    // The braces copy the four handles before the first close, so a child that resets its member
    // while closing does not disturb the loop. SendMessage returns only after the child has dealt
    // with WM_CLOSE, so the windows close one after another.
    for (win::HWND child : {m_hDeviceSetWnd, m_hGMEditWnd, m_hCorrectWnd, m_hSetWnd}) {
        if (child != nullptr)
            win::SendMessage(child, win::WM_CLOSE, 0, 0);
    }
}

win::UINT CMainWnd::GetInstanceMessage() {
    return g_uInstanceMsg;
}

win::LRESULT CMainWnd::OnGetMinMaxInfo(win::UINT, win::WPARAM, win::LPARAM, win::BOOL& bHandled) {
    // Reporting the message as not handled lets normal processing go on; the returned 0 is then
    // not the answer. The three mouse overrides below work the same way.
    bHandled = win::FALSE;
    return 0;
}

win::LRESULT CMainWnd::OnLButtonDown(win::UINT, win::WPARAM, win::LPARAM, win::BOOL& bHandled) {
    bHandled = win::FALSE;
    return 0;
}

win::LRESULT CMainWnd::OnLButtonUp(win::UINT, win::WPARAM, win::LPARAM, win::BOOL& bHandled) {
    bHandled = win::FALSE;
    return 0;
}

win::LRESULT CMainWnd::OnMouseMove(win::UINT, win::WPARAM, win::LPARAM, win::BOOL& bHandled) {
    bHandled = win::FALSE;
    return 0;
}

const DeviceLightPreview& CMainWnd::GetLightPreview(PreviewDevice device) const {
    switch (device) {
        case PreviewDevice::kMouse:
            return m_MousePreview;
        case PreviewDevice::kMousePad:
            return m_MousePadPreview;
        case PreviewDevice::kHeadset:
            return m_HeadsetPreview;
        case PreviewDevice::kKeyboard:
            return m_KeyboardPreview;
        case PreviewDevice::kHub:
            return m_HubPreview;
    }
    // Reached only by a value outside the listed devices; the function returns a reference, so it
    // must name some preview.
    return m_MousePreview;
}

// Null has two meanings here: the index is out of range, or the layout had no control of that name
// when the buttons were bound.
dui::CControlUI* CMainWnd::GetCaptionButton(int index) const {
    if (index < 0 || index >= static_cast<int>(m_pCaptionButtons.size()))
        return nullptr;
    return m_pCaptionButtons[static_cast<std::size_t>(index)];
}

device::CHidReportChannel* CMainWnd::GetChannel(int index) {
    // The order is the meaning of `index`: 0 is the keyboard, 4 the receiver, 8 the headset, and 9
    // gives null. Moving an entry silently redirects callers to another device. The pointers lead
    // to members, so they last only as long as this window.
    device::CHidReportChannel* channels[] = {
        &m_KeyboardChannel,   &m_KeyboardEventChannel, &m_MouseChannel,
        &m_MouseEventChannel, &m_ReceiverChannel,      &m_ReceiverEventChannel,
        &m_MousePadChannel,   &m_HubChannel,           &m_HeadsetChannel,
    };
    if (index < 0 || index >= static_cast<int>(std::size(channels)))
        return nullptr;
    return channels[index];
}

}  // namespace app
