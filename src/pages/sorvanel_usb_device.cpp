// The device page base: construction, accessors, button binding and the LED frame words.
#include "pages/sorvanel_usb_device.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/dui/paint_manager.h"
#include "profile/text_conversion.h"
#include "ui/device_key_button.h"
#include "ui/device_option.h"
#include "ui/device_power.h"
#include "ui/user_data_folder.h"

namespace pages {
namespace {

// Holds what the device pages share: the button vectors, the LED colour words, the page flags and
// the handling of event records. The key and LED counts size the vectors, and binding then fills
// them from the layout, refusing numbers beyond their size, so the counts must be set before the
// controls are bound. A page class plugs its light engine in through m_pLight; a bare page has
// none, so the functions here test the pointer before use. Event records are opened before their
// thread starts and changed only after it has stopped.
constexpr DWORD kLedOverlayWhite = 0xFFFFFF;
constexpr int kLedOverlayAlpha = 255;

// The button numbered by `text` ("key_3" with prefix "key_" gives 3), or -1 when the prefix
// differs (without case) or the number is not an index of a vector of `size`.
int IndexFor(std::u16string_view text, const char16_t* prefix, std::size_t size) {
    std::u16string found;
    int index = 0;
    if (!profile::SplitNameIndex(text, found, index))
        return -1;
    if (CDuiString(found).CompareNoCase(prefix) != 0)
        return -1;
    // Callers index the vector with the result without another check. With a size of 4, "KEY_3"
    // gives 3; with a size of 3 it gives -1.
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        return -1;
    return index;
}

}  // namespace

// The handler captures `this` and looks the entry up when a request is delivered, not when it is
// made.
CSorvanelUSBDevice::CSorvanelUSBDevice()
    : m_TimerRequests([this](UINT id, UINT ms) { ArmEntryTimer(id, ms); }) {}

// The controls are only forgotten, not deleted, as the page does not own them through these
// pointers. The engine behind m_pLight was a member of the page class and is already destroyed, so
// it must not be used here.
CSorvanelUSBDevice::~CSorvanelUSBDevice() {
    m_pSelectPanel = nullptr;
    m_pOptionUI = nullptr;
    m_pPowerUI = nullptr;
    m_nOptionIndex = -1;
    m_vecKeyButtons.clear();
    m_vecLedButtons.clear();
    m_mapKeyPosition.clear();
    m_mapKeyLed.clear();
    m_vecFrame = LedWords();
}

// Each word is stored atomically, so a reader gets a whole colour. The frame as a whole has no
// lock here, so a reader may meet new and old LEDs side by side.
void CSorvanelUSBDevice::SetLedColor(int index, DWORD packed) {
    if (index >= 0 && index < m_nLedCount && static_cast<std::size_t>(index) < m_vecFrame.size())
        m_vecFrame[static_cast<std::size_t>(index)].store(packed);
}

DWORD CSorvanelUSBDevice::GetLedColor(int index) const {
    if (index < 0 || index >= m_nLedCount || static_cast<std::size_t>(index) >= m_vecFrame.size())
        return 0;
    return m_vecFrame[static_cast<std::size_t>(index)].load();
}

void CSorvanelUSBDevice::ClearReactiveBuffers() {
    if (m_pLight != nullptr)
        m_pLight->ClearReactiveBuffers(false);
}

// Growing keeps the bound buttons and adds null entries; shrinking drops the tail. A count of 200
// becomes 126, and an unchanged count leaves the bindings alone.
void CSorvanelUSBDevice::SetKeyButtonCount(int count) {
    count = std::clamp(count, 0, kMaxPageKeys);
    if (count == m_nKeyCount)
        return;
    m_nKeyCount = count;
    m_vecKeyButtons.resize(static_cast<std::size_t>(count), nullptr);
}

void CSorvanelUSBDevice::SetLedCount(int count) {
    // Checked only in builds with assertions. New vectors free the old words, which a running
    // light loop could still be writing.
    assert(!IsLightThreadRunning());
    count = std::clamp(count, 0, kMaxPageLeds);
    const auto n = static_cast<std::size_t>(count);
    if (count != m_nLedCount) {
        m_nLedCount = count;
        m_vecLedButtons.resize(n, nullptr);
        // Atomic words cannot move: the vectors are made anew at their size.
        m_vecFrame = LedWords(n);
        m_vecKeyColors = LedWords(n);
        m_vecOutFrame = LedWords(n);
    }
    // This also runs for an unchanged count: the buttons then stay bound while the frame and zone
    // colours go to zero. m_vecOutFrame is not cleared in that case.
    for (std::size_t i = 0; i < n; ++i) {
        m_vecFrame[i].store(0);
        m_vecKeyColors[i].store(0);
    }
    if (m_pLight != nullptr)
        m_pLight->Zones().Load({});
}

void CSorvanelUSBDevice::SetDeviceType(int type, int subType) {
    m_nDeviceType = type;
    m_nSubType = subType;
}

void CSorvanelUSBDevice::SetDeviceSubType(int subType) {
    if (m_nSubType != subType)
        m_nSubType = subType;
}

void CSorvanelUSBDevice::SetLightControl(int flag) {
    m_bLightControl = flag;
    // The flag is stored before the wake-up, so the clock's loops find the new value when they
    // run.
    if (flag != 0)
        lighting::LightClock::Shared().Wake();
    if (flag != 0 && m_nDeviceType == device::DEVTYPE_KEYBOARD)
        static_cast<void>(m_Channel.Command1C());
    if (m_pOptionUI != nullptr)
        m_pOptionUI->ResumeLightFrames();
}

void CSorvanelUSBDevice::SetWindowActive(int flag) {
    m_bWindowActive = flag;
    if (m_pOptionUI != nullptr)
        m_pOptionUI->ResumeLightFrames();
}

// SetPowerControl and SetShowPower may come in either order, because each applies the current flag
// to the control if there is one. Null detaches the control.
void CSorvanelUSBDevice::SetPowerControl(ui::CMpDevicePowerUI* power) {
    m_pPowerUI = power;
    if (m_pPowerUI != nullptr)
        m_pPowerUI->ShowPowerLayout(m_bShowPower);
}

void CSorvanelUSBDevice::SetShowPower(int flag) {
    m_bShowPower = flag;
    if (m_pPowerUI != nullptr)
        m_pPowerUI->ShowPowerLayout(m_bShowPower);
}

// While the show-power flag is 0 the call is dropped and the old value stays, so SetShowPower has
// to come first.
void CSorvanelUSBDevice::SetWindowHidden(int flag) {
    if (m_bShowPower != 0)
        m_bWindowHidden = flag;
}

void CSorvanelUSBDevice::SetSlotRecord(const device::DeviceSlotRecord& record) {
    m_SlotRecord = record;
    // SetDeviceType also writes the sub-type, so it must come before SetDeviceSubType; the other
    // way round the record's sub-type would end as 0. The record's type replaces one set by a page
    // class's constructor.
    SetDeviceType(record.wDeviceType, 0);
    SetDeviceSubType(record.wSubType);
}

CDuiString CSorvanelUSBDevice::GetDefaultProfilePath() {
    return GetDefaultDataFolder() + u"DefaultGame.json";
}

CDuiString CSorvanelUSBDevice::GetDefaultDataFolder() {
    return dui::CPaintManagerUI::GetInstancePath() + u"DefaultData/";
}

CDuiString CSorvanelUSBDevice::GetUserDataFolder() {
    return ui::GetUserDataFolder();
}

// SetLedCount requires a stopped light loop, so this does too. The setters skip resizing when a
// count is already 0; the lines after them empty these vectors in either case.
void CSorvanelUSBDevice::ClearBindings() {
    SetKeyButtonCount(0);
    SetLedCount(0);
    m_vecFrame = LedWords();
    m_vecLedButtons.clear();
    m_vecKeyButtons.clear();
}

void CSorvanelUSBDevice::ShowLedOverlay(ui::CDeviceKeyButtonUI* button) {
    // A layout that draws no light of its own shows the LED's colour over the key.
    button->EnsureLightImage();
    button->SetLightColor(kLedOverlayWhite, kLedOverlayAlpha, true);
}

// One button can serve as both key and LED: the name "key_5" with user data "light_12" fills key
// slot 5 and LED slot 12. If two buttons carry the same number, the one bound later takes the
// slot.
void CSorvanelUSBDevice::BindKeyLightButton(dui::CControlUI* child, BindRule rule) {
    // The cast below relies on this class-name check.
    if (child == nullptr || CDuiString(child->GetClass()) != u"DeviceKeyButton")
        return;
    auto* button = static_cast<ui::CDeviceKeyButtonUI*>(child);
    const CDuiString name = child->GetName();
    if (int key = IndexFor(name.view(), u"key_", m_vecKeyButtons.size()); key >= 0) {
        m_vecKeyButtons[static_cast<std::size_t>(key)] = button;
    } else if (rule == BindRule::kKeyOrLightName) {
        if (int led = IndexFor(name.view(), u"light_", m_vecLedButtons.size()); led >= 0) {
            m_vecLedButtons[static_cast<std::size_t>(led)] = button;
            ShowLedOverlay(button);
        }
    }
    // User data is looked at whatever the name matched and under both rules, so with kKeyNameOnly
    // it is the only way to bind an LED.
    const CDuiString userData = child->GetUserData();
    if (int led = IndexFor(userData.view(), u"light_", m_vecLedButtons.size()); led >= 0) {
        m_vecLedButtons[static_cast<std::size_t>(led)] = button;
        ShowLedOverlay(button);
    }
}

void CSorvanelUSBDevice::BindControls() {
    if (m_strLayoutFile.IsEmpty()) {
        ClearBindings();
        return;
    }
    // Only direct children are searched, and a panel found by an earlier call is kept.
    for (int i = 0; i < GetCount() && m_pSelectPanel == nullptr; ++i) {
        dui::CControlUI* child = GetItemAt(i);
        if (child != nullptr && CDuiString(child->GetClass()) == u"SelectPanel")
            m_pSelectPanel = child;
    }
    auto* panel = m_pSelectPanel != nullptr
                      ? static_cast<dui::IContainerUI*>(m_pSelectPanel->GetInterface(u"IContainer"))
                      : nullptr;
    if (panel == nullptr)
        return;
    for (int i = 0; i < panel->GetCount(); ++i)
        BindKeyLightButton(panel->GetItemAt(i), BindRule::kKeyNameOnly);
}

// The named control may sit at any depth, but only its direct children are bound. Without a
// container nothing changes, including the select panel.
bool CSorvanelUSBDevice::BindButtonsOf(LPCTSTR containerName) {
    dui::CControlUI* found = FindSubControl(containerName);
    auto* container = found != nullptr
                          ? static_cast<dui::IContainerUI*>(found->GetInterface(u"IContainer"))
                          : nullptr;
    if (container == nullptr)
        return false;
    for (int i = 0; i < container->GetCount(); ++i)
        BindKeyLightButton(container->GetItemAt(i), BindRule::kKeyOrLightName);
    if (m_pSelectPanel == nullptr)
        m_pSelectPanel = found;
    return true;
}

// If the record is already open, the running thread keeps its first handler, and the new `path`
// and `onCode` are ignored. The thread starts only after a successful opening.
void CSorvanelUSBDevice::OpenSyncRecordOnce(CPageSyncThread& thread, const SyncRecord& sync,
                                            LPCTSTR path, SyncCodeHandler onCode) {
    if (sync.open->load() != 0)
        return;
    if (OpenSyncRecord(sync, path) == 1)
        thread.Start(sync, std::move(onCode));
}

// Unlike OpenSyncRecordOnce this does not look at the open flag. If opening fails, the thread
// stays stopped.
void CSorvanelUSBDevice::ReopenSyncRecord(CPageSyncThread& thread, const SyncRecord& sync,
                                          LPCTSTR path, SyncCodeHandler onCode) {
    // The old thread reads the record without a lock: it ends before the record changes.
    thread.Stop();
    if (OpenSyncRecord(sync, path) == 1)
        thread.Start(sync, std::move(onCode));
}

void CSorvanelUSBDevice::CloseSyncRecordAfterThread(CPageSyncThread& thread,
                                                    const SyncRecord& sync) {
    if (sync.open->load() == 0)
        return;
    thread.Stop();
    CloseSyncRecord(sync);
}

// The result holds only pointers into m_EventChannel, so it can be passed by value but must not
// outlive the page. The wired and receiver records have separate handles, flags and locks, so
// either can be opened or closed without the other.
SyncRecord CSorvanelUSBDevice::WiredEventRecord() {
    return SyncRecord{&m_EventChannel.m_Hid, &m_EventChannel.m_bConnected,
                      &m_EventChannel.IoLock()};
}

SyncRecord CSorvanelUSBDevice::ReceiverEventRecord() {
    return SyncRecord{&m_EventChannel.m_HidWireless, &m_EventChannel.m_bWireless,
                      &m_EventChannel.SyncLock()};
}

void CSorvanelUSBDevice::RequestEntryTimer(UINT timerId, UINT elapseMs) {
    m_TimerRequests.Request(timerId, elapseMs);
}

// A request is dropped when the page has no entry or the entry has no paint manager at the moment
// of delivery.
void CSorvanelUSBDevice::ArmEntryTimer(UINT timerId, UINT elapseMs) {
    if (m_pOptionUI == nullptr)
        return;
    if (dui::CPaintManagerUI* pm = m_pOptionUI->GetManager())
        pm->SetTimer(m_pOptionUI, timerId, elapseMs);
}

void CSorvanelUSBDevice::TakeLightSetting(const profile::LightInfoRecord& light) {
    if (m_pLight != nullptr)
        m_pLight->SetSetting(light);
}

PageLightState CSorvanelUSBDevice::GetLightState() const {
    PageLightState state;
    if (m_pLight == nullptr)
        return state;
    // One copy of the setting feeds the fields below, so they belong together even if the setting
    // is replaced meanwhile. The colour step is asked for separately and may be newer.
    const profile::LightInfoRecord light = m_pLight->GetSetting();
    state.mode = light.byEffect;
    state.brightness = light.byBrightness;
    state.speed = light.bySpeed;
    state.direction = light.byDirection;
    state.multiColor = light.byMultiColor;
    state.red = light.byRed;
    state.green = light.byGreen;
    state.blue = light.byBlue;
    state.colorStep = m_pLight->GetColorStep();
    return state;
}

}  // namespace pages
