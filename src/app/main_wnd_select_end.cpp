// A drag over a device picture's key buttons opens the device settings window on the lighting
// of the zones it selected: the main window's own device pictures here, the device pages'
// pictures through OpenKeyLightEditor. A "Lighting" button, or an LED of a picture whose
// lighting is only edited whole, opens the device's whole lighting with one click.
#include <algorithm>
#include <string>
#include <vector>

#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "app/main_wnd_timers.h"
#include "app/screen_size.h"
#include "device/device_catalogue.h"
#include "device/device_slot_list.h"
#include "pages/sorvanel_usb_device.h"
#include "platform/dui/container.h"
#include "platform/win/message.h"
#include "profile/json_file.h"
#include "profile/profile_document.h"
#include "profile/text_conversion.h"
#include "ui/device_key_button.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

// How a panel's collected flags become the flags the window edits.
enum class ZoneRule {
    kAllOrNothing,  // every flag must be set, or nothing opens
    kAsCollected,
    kAllSet,  // any selected key edits every zone
};

enum class PanelDevice { kMouse, kKeyboard, kHub, kMousePad, kHeadset, kPage };

struct SelectPanel {
    const char16_t* name;
    const char16_t* prefix;  // null: the buttons' names are not read
    int zones;
    ZoneRule rule;
    PanelDevice device;
    int deviceKind;
    win::WPARAM changedCode;
};

constexpr SelectPanel kSelectPanels[] = {
    {u"ms_seting_layout_1", u"velmoms_dkey_", 26, ZoneRule::kAllOrNothing, PanelDevice::kMouse,
     device::DEVTYPE_MOUSE, 0x50001},
    {u"velmokb_key", u"velmokb_key_", 126, ZoneRule::kAllOrNothing, PanelDevice::kKeyboard,
     device::DEVTYPE_KEYBOARD, 0x50002},
    {u"velmohub_dkey", u"velmohub_key_", 12, ZoneRule::kAsCollected, PanelDevice::kHub,
     device::DEVTYPE_HUB, 0x50005},
    {u"velmomousepad_dkey", nullptr, 15, ZoneRule::kAllSet, PanelDevice::kMousePad,
     device::DEVTYPE_MOUSEPAD, 0x50003},
    {u"velmoheadset_dkey", u"velmoheadset_dkey_", 1, ZoneRule::kAllSet, PanelDevice::kHeadset,
     device::DEVTYPE_HEADSET, 0x50004},
};

// One click opens a device's whole lighting: a "Lighting" button of a built-in device's tab or of
// a device page, or one of the LEDs of a picture whose lighting the device only edits whole.
struct LightButton {
    const char16_t* name;
    bool prefix;  // the name is a prefix followed by an LED number
    PanelDevice device;
};

constexpr LightButton kLightButtons[] = {
    {u"velmoms_light_btn", false, PanelDevice::kMouse},
    {u"velmokb_light_btn", false, PanelDevice::kKeyboard},
    {u"velmomp_light_btn", false, PanelDevice::kMousePad},
    {u"velmohub_light_btn", false, PanelDevice::kHub},
    {u"velmoheadset_light_btn", false, PanelDevice::kHeadset},
    {u"mp_dkey_", true, PanelDevice::kMousePad},
    {u"velmoheadset_dkey_", true, PanelDevice::kHeadset},
    {u"page_light_btn", false, PanelDevice::kPage},
};

constexpr const char16_t* kPageLightPanels[] = {u"device_key_light", u"mouse_device_key_light",
                                                u"keyboard_device_key_light"};

bool Is(const dui::CDuiString& name, const char16_t* expected) {
    return name.CompareNoCase(expected) == 0;
}

std::vector<const ui::CDeviceKeyButtonUI*> KeyButtons(const dui::CControlUI* panel) {
    std::vector<const ui::CDeviceKeyButtonUI*> buttons;
    const auto* container = dynamic_cast<const dui::IContainerUI*>(panel);
    if (container == nullptr)
        return buttons;
    for (int i = 0; i < container->GetCount(); ++i) {
        const dui::CControlUI* child = container->GetItemAt(i);
        if (child != nullptr && child->GetClass() == std::u16string_view(u"DeviceKeyButton")) {
            if (const auto* button = dynamic_cast<const ui::CDeviceKeyButtonUI*>(child))
                buttons.push_back(button);
        }
    }
    return buttons;
}

struct ZoneSelection {
    std::vector<win::BYTE> zones;
    int keyIndex = 0;
    bool anySelected = false;
};

ZoneSelection CollectBuiltinPanel(const dui::CControlUI* panel, const SelectPanel& row) {
    ZoneSelection selection;
    selection.zones.assign(static_cast<std::size_t>(row.zones), 0);
    for (const ui::CDeviceKeyButtonUI* button : KeyButtons(panel)) {
        if (row.prefix == nullptr) {
            selection.anySelected = selection.anySelected || button->IsSelected();
            continue;
        }
        std::u16string prefix;
        int number = 0;
        if (!profile::SplitNameIndex(button->GetName().view(), prefix, number))
            continue;
        selection.keyIndex = number;
        if (dui::CDuiString(prefix).CompareNoCase(row.prefix) != 0)
            continue;
        selection.anySelected = selection.anySelected || button->IsSelected();
        // A number past the device's zones cannot extend them.
        if (number >= 0 && number < row.zones)
            selection.zones[static_cast<std::size_t>(number)] =
                !button->IsVisible() || button->IsSelected() ? 1 : 0;
    }
    return selection;
}

// The panel's key buttons, read by name and then by user data: a button can stand for two LEDs.
ZoneSelection CollectPageLights(const dui::CControlUI* panel, int ledCount) {
    ZoneSelection selection;
    selection.zones.assign(static_cast<std::size_t>(std::max(ledCount, 0)), 0);
    for (const ui::CDeviceKeyButtonUI* button : KeyButtons(panel)) {
        for (const dui::CDuiString& text : {button->GetName(), button->GetUserData()}) {
            std::u16string prefix;
            int number = 0;
            if (!profile::SplitNameIndex(text.view(), prefix, number))
                continue;
            selection.keyIndex = number;
            if (dui::CDuiString(prefix).CompareNoCase(u"light_") != 0)
                continue;
            selection.anySelected = selection.anySelected || button->IsSelected();
            const win::BYTE flag = !button->IsVisible() || button->IsSelected() ? 1 : 0;
            if (number >= 0 && number < ledCount)
                selection.zones[static_cast<std::size_t>(number)] = flag;
        }
    }
    return selection;
}

bool AllSet(const std::vector<win::BYTE>& zones) {
    return std::all_of(zones.begin(), zones.end(), [](win::BYTE b) { return b == 1; });
}

}  // namespace

void CMainWnd::OnSelectEnd(dui::TNotifyUI& msg) {
    if (m_bLightControl == 0 || msg.pSender == nullptr)
        return;
    const dui::CDuiString name = msg.pSender->GetName();
    for (const char16_t* pagePanel : kPageLightPanels) {
        if (Is(name, pagePanel)) {
            OpenKeyLightEditor(msg.pSender);
            return;
        }
    }
    const auto row = std::find_if(std::begin(kSelectPanels), std::end(kSelectPanels),
                                  [&](const SelectPanel& p) { return Is(name, p.name); });
    if (row == std::end(kSelectPanels))
        return;
    ZoneSelection selection = CollectBuiltinPanel(msg.pSender, *row);
    if (row->rule == ZoneRule::kAllSet)
        std::fill(selection.zones.begin(), selection.zones.end(), 1);
    if (!selection.anySelected ||
        (row->rule == ZoneRule::kAllOrNothing && !AllSet(selection.zones)))
        return;
    EditBuiltinLighting(static_cast<int>(row - std::begin(kSelectPanels)),
                        std::move(selection.zones), selection.keyIndex);
}

bool CMainWnd::OpenLightingByClick(std::u16string_view name) {
    const auto button =
        std::find_if(std::begin(kLightButtons), std::end(kLightButtons), [&](const LightButton& b) {
            if (!b.prefix)
                return dui::EqualsNoCase(name, b.name);
            std::u16string prefix;
            int number = 0;
            return profile::SplitNameIndex(name, prefix, number) &&
                   dui::EqualsNoCase(prefix, b.name);
        });
    if (button == std::end(kLightButtons))
        return false;
    if (button->device == PanelDevice::kPage) {
        OpenPageLogoEditor();
        return true;
    }
    const auto row = std::find_if(std::begin(kSelectPanels), std::end(kSelectPanels),
                                  [&](const SelectPanel& p) { return p.device == button->device; });
    EditBuiltinLighting(static_cast<int>(row - std::begin(kSelectPanels)),
                        std::vector<win::BYTE>(static_cast<std::size_t>(row->zones), 1), 0);
    return true;
}

void CMainWnd::EditBuiltinLighting(int panelRow, std::vector<win::BYTE> zones, int keyIndex) {
    const SelectPanel& row = kSelectPanels[panelRow];
    if (row.device == PanelDevice::kMouse &&
        (m_MouseChannel.m_bSynchro != 0 || m_ReceiverChannel.m_bSynchro != 0))
        return;
    if (row.device == PanelDevice::kKeyboard && m_KeyboardChannel.m_bSynchro != 0)
        return;

    DeviceSetTarget target;
    target.zones = std::move(zones);
    target.keyIndex = keyIndex;
    target.deviceKind = row.deviceKind;
    Json::Value document;
    if (!RunLightingEditor(target, document))
        return;

    switch (row.device) {
        case PanelDevice::kMouse:
            LoadMouseLightSettings();
            if (IsGameModeActive())
                win::SetTimer(m_hWnd, MOUSE_SETTINGS_TIMER_ID, kMouseSettingsTimerMs, nullptr);
            FillKeyInfoList(0);
            break;
        case PanelDevice::kKeyboard:
            LoadKeyboardLightSettings();
            WriteKeyboardSettingsRecord();
            LoadKeyboardSettings(profile::ProfileDeviceNode(document, 0));
            ShowKeyboardSettings();
            RefreshKeyboardKeyTips(0);
            break;
        case PanelDevice::kHub:
            LoadHubLightSettings();
            break;
        case PanelDevice::kMousePad:
            LoadMousePadLightSettings();
            break;
        case PanelDevice::kHeadset:
            LoadHeadsetLightSettings();
            break;
        case PanelDevice::kPage:
            break;
    }
    win::SendMessage(m_hWnd, UWM_SETTING_CHANGED_MSG, row.changedCode, 0);
}

bool CMainWnd::RunLightingEditor(DeviceSetTarget& target, Json::Value& document) {
    target.path = ui::GetUserDataFolder() + m_strProfileName + u".json";
    document = profile::CJsonFile().ReadJson(target.path.view());
    if (document.isNull())
        return false;
    target.pageFlags = kDeviceSetLighting;
    target.document = &document;
    target.dpi = m_nDpi;
    return RunDeviceSetWnd(target).result == 1;
}

void CMainWnd::OpenKeyLightEditor(dui::CControlUI* panel) {
    pages::CSorvanelUSBDevice* page = GetSelectedDevicePage();
    if (page == nullptr)
        return;
    device::CHidReportChannel* channel = page->GetChannel();
    if (channel != nullptr && channel->IsConnected() && channel->m_bSynchro != 0)
        return;
    const device::DeviceSlotRecord slot = page->GetSlotRecord();
    ZoneSelection selection = CollectPageLights(panel, page->GetLedCount());
    // This keyboard lights any part of its LEDs; every other device only all of them.
    const bool partialAllowed =
        page->GetDeviceType() == device::DEVTYPE_KEYBOARD && slot.wProductId == 0x1182;
    if (!partialAllowed && !AllSet(selection.zones))
        return;

    EditPageLighting(*page, std::move(selection.zones), selection.keyIndex);
}

void CMainWnd::EditPageLighting(pages::CSorvanelUSBDevice& page, std::vector<win::BYTE> zones,
                                int keyIndex) {
    DeviceSetTarget target;
    target.zones = std::move(zones);
    target.keyIndex = keyIndex;
    target.deviceKind = page.GetDeviceType();
    target.lightIndex = PageProfileIndex(page);
    Json::Value document;
    if (!RunLightingEditor(target, document))
        return;

    page.ReloadProfile();
    page.RefreshOptionUI();
    // In a game mode the record goes to its slot when it has one. Outside one, a mouse linked
    // through its receiver runs its light from its memory: the record goes to the selected game
    // mode's slot. The link is not asked about here: the interface thread does not wait on a
    // device; a write over a link that is down fails on its own.
    const device::CHidReportChannel* channel = page.GetChannel();
    const bool wireless = channel != nullptr && channel->m_bWireless != 0;
    if (IsGameModeActive()) {
        const int gameModeSlot = GetGameModeSlot();
        if (gameModeSlot != -1)
            page.UploadSettingsRecord(gameModeSlot, m_nSelectedGm, m_nHardwareGmCount,
                                      g_nScreenWidth, g_nScreenHeight);
    } else if (wireless) {
        page.UploadSettingsRecord(m_nSelectedGm, m_nSelectedGm, m_nHardwareGmCount, g_nScreenWidth,
                                  g_nScreenHeight);
    }
    page.LoadLightState();
}

}  // namespace app
