// The mouse page: construction, button binding, link state, event interfaces and event codes.
#include "pages/sorvanel_mouse_device.h"

#include "platform/dui/paint_manager.h"
#include "platform/win/message.h"

#include "pages/sync_event_codes.h"
#include "profile/text_conversion.h"
#include "ui/device_key_button.h"
#include "ui/device_option.h"

namespace pages {

CSorvanelMouseDevice::CSorvanelMouseDevice() {
    m_nDeviceType = device::DEVTYPE_MOUSE;
    // Points the base page's light pointer at this page's own effects object, which lives as long
    // as the page.
    m_pLight = &m_Light;
    m_Light.ClearReactiveBuffers(true);
    PrepareEntryTimerRequests();
    // The result is not looked at, so construction goes on even when the mailbox could not be
    // prepared.
    static_cast<void>(m_Events.Prepare());
    m_Profile.SetDefaultProfilePath(GetDefaultProfilePath().view());
}

// The threads stop here, in the body, because members are destroyed in reverse order of
// declaration: m_Events and m_InputDriver go before the two sync thread objects, and the event
// handlers running on those threads use both.
CSorvanelMouseDevice::~CSorvanelMouseDevice() {
    StopLightThread();
    m_DeviceWorker.Stop();
    StopSyncThread(kSyncKindWired);
    StopSyncThread(kSyncKindReceiver);
}

void CSorvanelMouseDevice::BindControls() {
    BindSettingButtons();
    m_InputDriver.Load();
}

void CSorvanelMouseDevice::CallUniFunc(int which) {
    m_InputDriver.UniFunc(which == 0 ? 189 : 188);
}

void CSorvanelMouseDevice::BindPanelButton(dui::CControlUI* panel, dui::CControlUI* child) {
    // The class name check is what makes the static_cast below valid; children of another class
    // are not bound.
    if (child == nullptr || dui::CDuiString(child->GetClass()) != u"DeviceKeyButton")
        return;
    BindKeyLightButton(child, BindRule::kKeyOrLightName);
    auto* button = static_cast<ui::CDeviceKeyButtonUI*>(child);
    std::u16string prefix;
    int index = 0;
    // Accepts names such as "light_0_3", split into the prefix "light_0_" and the index 3; the
    // prefix is compared without regard to case.
    if (profile::SplitNameIndex(child->GetName().view(), prefix, index) &&
        dui::CDuiString(prefix).CompareNoCase(u"light_0_") == 0 && index >= 0) {
        // An index already in the list replaces its pointer, so binding again does not add a
        // second entry. Any other index is appended, so buttons met in the order 0, 1, 2 land at
        // their own index.
        if (static_cast<std::size_t>(index) < m_vecLight0Buttons.size())
            m_vecLight0Buttons[static_cast<std::size_t>(index)] = button;
        else
            m_vecLight0Buttons.push_back(button);
        ShowLedOverlay(button);
        // The first panel that holds such a button is kept; later panels do not replace it.
        if (m_pLight0Panel == nullptr)
            m_pLight0Panel = panel;
    }
    // The logo button is recognised by its tooltip from the layout, not by its name, so this has
    // to run while the tooltip still holds that word.
    if (child->GetToolTip().CompareNoCase(u"logo") == 0) {
        m_pLogoButton = button;
        m_pLogoButton->SetIsChangerColor(true);
    }
}

void CSorvanelMouseDevice::BindSettingButtons() {
    // Without a layout file there is nothing to bind, and pointers kept from an earlier layout
    // must not stay in use.
    if (m_strLayoutFile.IsEmpty()) {
        ClearBindings();
        return;
    }
    dui::CControlUI* found = FindSubControl(u"mouse_device_seting_layout");
    auto* settings = found != nullptr
                         ? static_cast<dui::IContainerUI*>(found->GetInterface(u"IContainer"))
                         : nullptr;
    if (settings == nullptr)
        return;
    for (int i = 0; i < settings->GetCount(); ++i) {
        dui::CControlUI* panel = settings->GetItemAt(i);
        if (panel == nullptr || dui::CDuiString(panel->GetClass()) != u"SelectPanel")
            continue;
        // The first SelectPanel is remembered even when it turns out to have no container
        // interface; the loop below then simply binds nothing from it.
        if (m_pSelectPanel == nullptr)
            m_pSelectPanel = panel;
        auto* buttons = static_cast<dui::IContainerUI*>(panel->GetInterface(u"IContainer"));
        for (int k = 0; buttons != nullptr && k < buttons->GetCount(); ++k)
            BindPanelButton(panel, buttons->GetItemAt(k));
    }
}

int CSorvanelMouseDevice::IsOnline() {
    if (!m_Channel.IsConnected())
        return 0;
    // A mouse on its own cable needs no link question: the open channel is enough.
    if (m_Channel.m_bWireless == 0)
        return 1;
    if (m_linkAsker)
        m_linkAsker(*this);
    return m_bKnownLink ? 1 : 0;
}

// Maps a kind to its record and thread for the five interface methods below. For another kind it
// returns false with `thread` untouched, and those callers do nothing.
bool CSorvanelMouseDevice::Select(int kind, SyncRecord& sync, CPageSyncThread*& thread) {
    if (kind == kSyncKindWired) {
        sync = WiredEventRecord();
        thread = &m_SyncThread;
        return true;
    }
    if (kind == kSyncKindReceiver) {
        sync = ReceiverEventRecord();
        thread = &m_ReceiverSyncThread;
        return true;
    }
    return false;
}

SyncCodeHandler CSorvanelMouseDevice::HandlerFor(int kind) {
    // The kind travels with the handler, because the same code can mean different things on the
    // two interfaces. The handler holds the page's pointer, so its thread must be stopped before
    // the page goes.
    return [this, kind](USHORT code) { HandleSyncCode(kind, code); };
}

void CSorvanelMouseDevice::OpenSyncInterface(LPCTSTR path, int kind) {
    SyncRecord sync;
    CPageSyncThread* thread = nullptr;
    if (Select(kind, sync, thread))
        ReopenSyncRecord(*thread, sync, path, HandlerFor(kind));
}

void CSorvanelMouseDevice::ReopenSyncInterface(LPCTSTR path, int kind) {
    // Closes first, so the old thread and record are finished before the new path is opened and a
    // thread is given the record again.
    CloseSyncInterface(kind);
    OpenSyncInterface(path, kind);
}

void CSorvanelMouseDevice::CloseSyncInterface(int kind) {
    SyncRecord sync;
    CPageSyncThread* thread = nullptr;
    if (Select(kind, sync, thread))
        CloseSyncRecordAfterThread(*thread, sync);
}

void CSorvanelMouseDevice::StartSyncThread(int kind) {
    SyncRecord sync;
    CPageSyncThread* thread = nullptr;
    if (Select(kind, sync, thread))
        thread->Start(sync, HandlerFor(kind));
}

void CSorvanelMouseDevice::StopSyncThread(int kind) {
    SyncRecord sync;
    CPageSyncThread* thread = nullptr;
    if (Select(kind, sync, thread))
        thread->Stop();
}

bool CSorvanelMouseDevice::IsSyncInterfaceOpen(int kind) const {
    if (kind == kSyncKindWired)
        return m_EventChannel.m_bConnected != 0;
    // On the event channel this flag tells whether the receiver's interface is open; on m_Channel
    // the same field tells whether the mouse is reached through the receiver.
    if (kind == kSyncKindReceiver)
        return m_EventChannel.m_bWireless != 0;
    return false;
}

const CPageSyncThread* CSorvanelMouseDevice::GetSyncThread(int kind) const {
    if (kind == kSyncKindWired)
        return &m_SyncThread;
    if (kind == kSyncKindReceiver)
        return &m_ReceiverSyncThread;
    return nullptr;
}

void CSorvanelMouseDevice::HandleSyncCode(int kind, USHORT code) {
    if (code == kSyncProfileSwitched) {
        // Only asks for a timer, so this sync thread does no exchange itself; the profile read
        // starts after the delay.
        RequestEntryTimer(ui::OPTION_TIMER_READ_PROFILE, kMouseProfileReadDelayMs);
        return;
    }
    // Codes below the profile switch are dropped, so only higher ones reach the branches that
    // follow.
    if (code < kSyncProfileSwitched)
        return;
    // The two function codes count only on the mouse's own interface. The same codes from the
    // receiver go on to OnDeviceEvent like any other.
    if (kind == kSyncKindWired && code == kSyncUniFunc0)
        CallUniFunc(0);
    else if (kind == kSyncKindWired && code == kSyncUniFunc1)
        CallUniFunc(1);
    else
        OnDeviceEvent(code);
}

void CSorvanelMouseDevice::OnDeviceEvent(int code) {
    if (!m_Channel.IsConnected())
        return;
    // Page fields belong to the interface thread; a post never waits for it (it may be stopping
    // this very thread).
    m_Events.Post([this, code] {
        // A code that the decoder does not know for this product gives no event and changes
        // nothing.
        if (const std::optional<MouseEvent> event = DecodeMouseEvent(ProductId(), code))
            ApplyDeviceEvent(*event);
    });
}

void CSorvanelMouseDevice::NoteDeviceProfile(int profile) {
    // A mouse with a single profile stays at profile 0 whatever the event says, and its profile
    // colour is not shown.
    if (m_bMultiProfile == 0) {
        m_CurrentRecord.byProfile = 0;
        return;
    }
    // Compared before the new value is stored: a move from 1 to 2 shows the colour, while a
    // repeated report of 2 does not restart the timer.
    if (profile != m_CurrentRecord.byProfile) {
        SetProfileColorShown(1);
        StartProfileColorTimer();
    }
    m_CurrentRecord.byProfile = static_cast<BYTE>(profile);
}

void CSorvanelMouseDevice::ApplyDeviceEvent(const MouseEvent& event) {
    // A profile the mouse cannot hold is not taken over.
    if (event.profile > device::kMaxProfileIndex)
        return;
    NoteDeviceProfile(event.profile);
    // Not every event carries a DPI stage; without one, byte 12 of the last record keeps the stage
    // known so far.
    if (event.dpiStage)
        m_LastRecord[12] = static_cast<BYTE>(*event.dpiStage);
    ShowDeviceProfile(m_CurrentRecord.byProfile);
    SetDeviceDataRead(1);
    // Sent last, because SendMessage returns only after the window has handled it, and a handler
    // that asks the page must already find the new profile and the data-read flag.
    if (m_hMainWnd != nullptr)
        win::SendMessage(m_hMainWnd, UWM_DEVICE_PROFILE_MSG, m_CurrentRecord.byProfile,
                         m_bMultiProfile);
}

void CSorvanelMouseDevice::StartProfileColorTimer() {
    if (m_pManager != nullptr)
        m_pManager->SetTimer(this, kProfileColorTimerId, kProfileColorShownMs);
}

void CSorvanelMouseDevice::DoEvent(dui::TEventUI& event) {
    if (event.Type == dui::UIEVENT_TIMER && event.wParam == kProfileColorTimerId) {
        // Ending the timer on its first tick makes it a single-shot one; the next profile change
        // sets it again.
        if (m_pManager != nullptr)
            m_pManager->KillTimer(this, kProfileColorTimerId);
        SetProfileColorShown(0);
    }
    // The event goes on to the base class in every case, the page's own timer tick included.
    CSorvanelUSBDevice::DoEvent(event);
}

}  // namespace pages
