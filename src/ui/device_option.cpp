// The device list entry: icon sets by device type, selection, and the page's timers.
#include "ui/device_option.h"

#include "device/hid_report_channel.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"
#include "ui/light_frame_pace.h"

namespace ui {
namespace {

// Drives one row of the device list: it shows the icons for the device type, passes name, tab and
// selection on to sub-controls found by name, and turns timer events into calls on the device
// page. The light-frame timer repeats, while the other timers are killed on arrival and armed
// again by their handlers where the work goes on. A connect run starts the light frames, the
// status refresh and, for wireless devices, the link poll. ArmLightFrame and SendLinkMessage use
// m_pPage unchecked, so their callers test it first.
CDuiString IconPath(const char16_t* prefix, const char16_t* suffix) {
    return CDuiString(u"common/device_ico/") + prefix + u"_device_" + suffix + u".png";
}

}  // namespace

const char16_t* CDeviceOptionUI::IconPrefix(int type, int subType) {
    switch (type) {
        case 1:
            return u"kb";
        case 2:
            return u"ms";
        case 3:
            if (subType == 0)
                return u"hard_mp";
            if (subType == 1)
                return u"soft_mp";
            return nullptr;
        case 4:
            return u"hd";
        case 5:
            return u"hub";
        default:
            // This spelling is part of the icon file names and the tool tip key, and the
            // constructor uses it too, so all of them must change together.
            return u"unknow";
    }
}

CDeviceOptionUI::CDeviceOptionUI()
    : m_sSynchroSelectedIcon(IconPath(u"unknow", u"synchro_selected")),
      m_sSynchroNormalIcon(IconPath(u"unknow", u"synchro_normal")),
      m_sSelectedIcon(IconPath(u"unknow", u"selected")),
      m_sNormalIcon(IconPath(u"unknow", u"normal")) {}

CDeviceOptionUI::~CDeviceOptionUI() {
    m_pPage = nullptr;
}

dui::COptionUI* CDeviceOptionUI::DeviceSelect() {
    // A hit is kept for the life of the entry, so the sub-control must not be replaced after the
    // first lookup. A miss stays null and is searched for again at the next call.
    if (m_pDeviceSelect == nullptr) {
        if (dui::CControlUI* c = FindSubControl(u"device_select"))
            m_pDeviceSelect = static_cast<dui::COptionUI*>(c->GetInterface(u"Option"));
    }
    return m_pDeviceSelect;
}

dui::COptionUI* CDeviceOptionUI::SynchroSelect() {
    if (m_pSynchroSelect == nullptr) {
        if (dui::CControlUI* c = FindSubControl(u"synchro_device_select"))
            m_pSynchroSelect = static_cast<dui::COptionUI*>(c->GetInterface(u"Option"));
    }
    return m_pSynchroSelect;
}

dui::CControlUI* CDeviceOptionUI::NameText() {
    if (m_pDeviceName == nullptr)
        m_pDeviceName = FindSubControl(u"device_select_name");
    return m_pDeviceName;
}

void CDeviceOptionUI::SetDeviceType(int type, int subType) {
    m_nDeviceType = type;
    m_nDeviceSubType = subType;
    const char16_t* prefix = IconPrefix(type, subType);
    dui::COptionUI* select = DeviceSelect();
    // The type is stored even when this returns, but the icons and tool tip stay as they were, for
    // example with type 3 and sub-type 2. Type 2 goes on with the prefix "ms", giving
    // common/device_ico/ms_device_normal.png and the tool tip ms_device_name_text.
    if (prefix == nullptr || select == nullptr)
        return;
    m_sNormalIcon = IconPath(prefix, u"normal");
    m_sSelectedIcon = IconPath(prefix, u"selected");
    m_sSynchroNormalIcon = IconPath(prefix, u"synchro_normal");
    m_sSynchroSelectedIcon = IconPath(prefix, u"synchro_selected");
    ApplyIconSet(false, true);
    select->SetToolTip(CDuiString(prefix) + u"_device_name_text");
}

void CDeviceOptionUI::ApplyIconSet(bool synchro, bool withDisabled) {
    dui::COptionUI* select = DeviceSelect();
    if (select == nullptr)
        return;
    const CDuiString& normal = synchro ? m_sSynchroNormalIcon : m_sNormalIcon;
    select->SetNormalImage(normal);
    select->SetSelectedImage(synchro ? m_sSynchroSelectedIcon : m_sSelectedIcon);
    // The disabled state has no icon of its own and borrows the normal one. Without the flag it
    // keeps the picture it was given last.
    if (withDisabled)
        select->SetDisabledImage(normal);
}

void CDeviceOptionUI::SetDeviceName(LPCTSTR text) {
    if (dui::CControlUI* name = NameText())
        name->SetText(text);
}

void CDeviceOptionUI::BindDeviceTab(LPCTSTR tabLayoutName, int index) {
    if (dui::COptionUI* select = DeviceSelect()) {
        select->BindTabLayoutName(tabLayoutName);
        select->BindTabIndex(index);
    }
}

void CDeviceOptionUI::SetGroup(LPCTSTR groupName) {
    if (dui::COptionUI* select = DeviceSelect())
        select->SetGroup(groupName);
}

void CDeviceOptionUI::SetPowerTab(LPCTSTR layoutName, int index) {
    if (layoutName == nullptr)
        return;
    m_sPowerTabLayout = layoutName;
    if (index >= 0)
        m_nPowerTabIndex = index;
}

void CDeviceOptionUI::SetDevicePage(IDevicePage* page) {
    m_pPage = page;
    // The page gets the entry in return, so both ends are linked by this one call. With null,
    // later timer events find no page and stop there.
    if (page != nullptr)
        page->SetOptionUI(this);
}

void CDeviceOptionUI::ShowSynchroOption(bool show) {
    dui::COptionUI* synchro = SynchroSelect();
    if (synchro != nullptr)
        synchro->SetVisible(show);
    // The icons follow the mark's selection and not `show`: a mark that is hidden while selected
    // still gives the synchro set. Without a mark the plain set is used.
    ApplyIconSet(synchro != nullptr && synchro->IsSelected(), true);
}

void CDeviceOptionUI::SetSelected(bool selected) {
    if (dui::COptionUI* select = DeviceSelect())
        select->Selected(selected);
}

bool CDeviceOptionUI::IsSelected() {
    dui::COptionUI* select = DeviceSelect();
    return select != nullptr && select->IsSelected();
}

void CDeviceOptionUI::SetSynchroSelected(bool selected) {
    if (dui::COptionUI* synchro = SynchroSelect())
        synchro->Selected(selected);
    // Uses the argument, so the icons change even when the layout has no synchro_device_select.
    ApplyIconSet(selected, false);
}

bool CDeviceOptionUI::IsSynchroSelected() {
    dui::COptionUI* synchro = SynchroSelect();
    return synchro != nullptr && synchro->IsSelected();
}

int CDeviceOptionUI::GetDeviceTabIndex() {
    dui::COptionUI* select = DeviceSelect();
    return select != nullptr ? select->GetBindTabLayoutIndex() : -1;
}

CDuiString CDeviceOptionUI::GetDeviceTabLayoutName() {
    dui::COptionUI* select = DeviceSelect();
    return select != nullptr ? select->GetBindTabLayoutName() : CDuiString();
}

void CDeviceOptionUI::SetVisible(bool bVisible) {
    // The connect and link timers compare this flag with the device's answer. SetContainerVisible
    // leaves it alone so that rearranging the list does not look like a lost or regained link.
    m_bShown = bVisible;
    CHorizontalLayoutUI::SetVisible(bVisible);
}

void CDeviceOptionUI::SetContainerVisible(bool visible) {
    CHorizontalLayoutUI::SetVisible(visible);
}

bool CDeviceOptionUI::Activate() {
    if (!CHorizontalLayoutUI::Activate())
        return false;
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, dui::DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

void CDeviceOptionUI::DoEvent(dui::TEventUI& event) {
    if (event.Type == dui::UIEVENT_TIMER) {
        const auto id = static_cast<win::UINT>(event.wParam);
        if (id == OPTION_TIMER_LIGHT_FRAME) {
            // Runs every light tick and nobody listens for its notification: ends here.
            OnLightFrameTimer();
            return;
        }
        // Unlike the light tick, these timer events also go on to the base class below.
        OnDeviceTimer(id);
    }
    CHorizontalLayoutUI::DoEvent(event);
}

void CDeviceOptionUI::StartLinkCheck() {
    ArmTimer(OPTION_TIMER_CONNECT, 500);
}

void CDeviceOptionUI::StartPresenceTimer(win::UINT periodMs) {
    if (IsConnected())
        ArmTimer(OPTION_TIMER_LINK_POLL, periodMs);
}

void CDeviceOptionUI::ArmLightFrame(win::UINT firstMs) {
    // Remembers why the timer is off: only a rest is ended by ResumeLightFrames. A stop after a
    // lost connection leaves this false, and the next connect run starts the frames again.
    m_bLightFrameResting = !m_pPage->IsLightControlOn() && !m_pPage->IsWindowActive();
    if (m_bLightFrameResting) {
        StopLightFrames();
        return;
    }
    // Setting the timer again at each tick would restart its period for nothing. A wireless entry
    // starts at kLightFramePushMs, its first tick asks for 500, and later ticks ask for 500 again
    // and change nothing.
    if (m_nLightFrameMs != firstMs) {
        ArmTimer(OPTION_TIMER_LIGHT_FRAME, firstMs);
        m_nLightFrameMs = firstMs;
    }
}

void CDeviceOptionUI::StopLightFrames() {
    if (m_pManager != nullptr)
        m_pManager->KillTimer(this, OPTION_TIMER_LIGHT_FRAME);
    // Zero makes the next ArmLightFrame see a changed period and really start the timer.
    m_nLightFrameMs = 0;
}

void CDeviceOptionUI::ResumeLightFrames() {
    if (m_bLightFrameResting && m_pPage != nullptr && IsConnected())
        ArmLightFrame(IsWireless() ? 500 : kLightFramePushMs);
}

void CDeviceOptionUI::ArmTimer(win::UINT id, win::UINT ms) {
    if (m_pManager != nullptr)
        m_pManager->SetTimer(this, id, ms);
}

bool CDeviceOptionUI::IsWireless() const {
    // No page or no channel counts as not wireless, and IsConnected likewise answers false, so
    // callers need no null checks of their own.
    const device::CHidReportChannel* channel = m_pPage != nullptr ? m_pPage->GetChannel() : nullptr;
    return channel != nullptr && channel->m_bWireless != 0;
}

bool CDeviceOptionUI::IsConnected() const {
    const device::CHidReportChannel* channel = m_pPage != nullptr ? m_pPage->GetChannel() : nullptr;
    return channel != nullptr && channel->IsConnected();
}

void CDeviceOptionUI::SendLinkMessage(win::LPARAM linked) {
    // SendMessage returns only after the window has handled the message, so the entry's state may
    // have changed by then. The row index tells the window which device is meant; `linked` is 1
    // for present and 0 for gone.
    win::SendMessage(m_pPage->GetMainWnd(), UWM_DEVICE_LINK_MSG,
                     static_cast<win::WPARAM>(m_pPage->GetOptionIndex()), linked);
}

// PushLightFrame must stay on the left of the "or" below: on the right it would be skipped while
// an undrawn change is pending, and no frames would go out for an entry that is not selected.
void CDeviceOptionUI::OnLightFrameTimer() {
    // The timer repeats at its period; it is only armed again when the period changes, so a
    // light tick costs no timer bookkeeping.
    if (m_pPage == nullptr) {
        StopLightFrames();
        return;
    }
    // A preview that stayed as drawn needs no repaint; a change made while the entry could not
    // show it is drawn at the first tick that can.
    m_bPreviewChanged = m_pPage->PushLightFrame() || m_bPreviewChanged;
    // All conditions must hold before the flag is cleared; otherwise the change waits for a later
    // tick.
    if (m_bPreviewChanged && m_pSelectPanel != nullptr && IsSelected() &&
        m_pPage->IsWindowActive()) {
        m_pSelectPanel->Invalidate();
        m_bPreviewChanged = false;
    }
    if (IsConnected())
        ArmLightFrame(IsWireless() ? 500 : kLightFramePushMs);
    else
        StopLightFrames();
}

void CDeviceOptionUI::OnDeviceTimer(win::UINT id) {
    // Every run is one shot; the handlers re-arm what goes on.
    if (m_pManager != nullptr)
        m_pManager->KillTimer(this, id);
    // Comes after the kill, so an entry without a page does not keep a timer running.
    if (m_pPage == nullptr)
        return;
    switch (id) {
        case OPTION_TIMER_CONNECT: {
            const bool wireless = IsWireless();
            const bool connected = IsConnected();
            // Only a connected wireless channel has to prove that its device answers. A wired or
            // unconnected one goes straight to OnConnect.
            if (wireless && connected) {
                if (m_pPage->IsOnline() == 0) {
                    // A mouse that just moved to its receiver is being asked about: its entry
                    // stays until the answer, which the link poll then follows.
                    if (m_bShown && !m_pPage->IsLinkBeingAsked()) {
                        // The entry is hidden before the message goes out, so the window finds it
                        // already hidden when it handles the message.
                        SetVisible(false);
                        SendLinkMessage(0);
                    }
                    // Tries again in 3 seconds. OnConnect, the light frames and the link poll all
                    // wait until the device answers.
                    ArmTimer(OPTION_TIMER_CONNECT, 3000);
                    break;
                }
                SendLinkMessage(1);
            }
            m_pPage->OnConnect();
            ArmLightFrame(kLightFramePushMs);
            // The connection is asked for afresh, since OnConnect has run after `connected` was
            // read.
            if (m_pPage->IsShowPower() && IsConnected())
                ArmTimer(OPTION_TIMER_STATUS, 50);
            if (wireless)
                StartPresenceTimer(2000);
            break;
        }
        // This class does not arm this timer or the two polls after it; each run calls the page
        // once.
        case OPTION_TIMER_READ_PROFILE:
            m_pPage->ReadCurrentProfile();
            break;
        case OPTION_TIMER_POLL3:
            m_pPage->PollTask3();
            break;
        case OPTION_TIMER_POLL4:
            m_pPage->PollTask4();
            break;
        case OPTION_TIMER_STATUS:
            m_pPage->RefreshStatus();
            // The first refresh comes 50 ms after connecting, later ones every 20 seconds. Once
            // the page shows no power the chain ends, and a connect run starts it again.
            if (m_pPage->IsShowPower())
                ArmTimer(OPTION_TIMER_STATUS, 20000);
            break;
        case OPTION_TIMER_LINK_POLL:
            if (IsWireless()) {
                const bool online = m_pPage->IsOnline() != 0;
                // Messages go out only when the answer and the shown flag disagree. The poll does
                // not set the flag itself, so the message is repeated at the next poll unless
                // SetVisible has run by then.
                if (online && !m_bShown) {
                    SendLinkMessage(1);
                    if (m_pPage->IsShowPower())
                        m_pPage->RefreshStatus();
                    win::OutputDebugStringA("2.4gcesvdfherhue  12312423 123342341");
                } else if (!online && m_bShown) {
                    SendLinkMessage(0);
                    win::OutputDebugStringA("2.4gcesvdfherhue");
                }
                // Re-arms only while the channel is connected, so the poll ends with the
                // connection.
                StartPresenceTimer(3000);
            } else if (IsConnected()) {
                win::OutputDebugStringA("2.4gcesvdfherhue  12312423");
            }
            break;
        default:
            break;
    }
}

}  // namespace ui
