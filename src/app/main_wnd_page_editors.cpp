// The device page editors of the main window: restoring a page's defaults, the device settings
// window on a page's key or logo, and the macro names that name macro assignments.
#include <algorithm>
#include <vector>

#include "app/main_wnd.h"
#include "app/screen_size.h"
#include "device/device_catalogue.h"
#include "device/device_slot_list.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_usb_device.h"
#include "profile/data_files.h"
#include "profile/json_file.h"
#include "profile/macro_library.h"
#include "profile/profile_document.h"
#include "ui/msg_wnd.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

// The mice whose key 8 may be given another function.
constexpr win::WORD kKey8Mice[] = {0x1172, 0x1184, 0x1251};
// The keyboard whose keys light one by one, and the mouse whose key 8 is lit.
constexpr win::WORD kLitKeysKeyboard = 0x1182;
// This product is also listed in kKey8Mice. Without that entry OpenPageKeyEditor would return for
// key 8 of the mouse before it got to the lighting.
constexpr win::WORD kLitKey8Mouse = 0x1172;
constexpr int kKey8 = 8;

}  // namespace

// Finds the page's node in the profile by vendor, product, type and subtype. A device with no row
// in the table gets index 0, so the result can always be used as an index but does not prove that
// the device is known.
int CMainWnd::PageProfileIndex(pages::CSorvanelUSBDevice& page) const {
    const device::DeviceSlotRecord slot = page.GetSlotRecord();
    const int row = device::FindDeviceDescRow(slot.wVendorId, slot.wProductId, page.GetDeviceType(),
                                              page.GetDeviceSubType());
    return row >= 0 ? device::g_DeviceDescTable[static_cast<std::size_t>(row)].nProfileDeviceIndex
                    : 0;
}

void CMainWnd::LoadMacroNames() {
    const Json::Value document = profile::CJsonFile().ReadJson(
        profile::DataFilePath(ui::GetUserDataFolder().view(), profile::kMacroListFile));
    // The list is emptied before it is filled, so calling this again after an edit replaces the
    // names instead of adding them twice.
    m_vecMacroNames.clear();
    for (const profile::MacroLibraryEntry& entry : profile::ParseMacroLibrary(document))
        m_vecMacroNames.push_back(dui::CDuiString::FromUtf8(entry.strName));
}

void CMainWnd::RestoreDefaults() {
    // Any result other than 1 leaves everything as it is. The page is looked up after the question
    // is answered, so the defaults go to the page selected at that moment.
    if (ui::ShowMsgWnd(m_hWnd, u"", u"message_text_22", m_nDpi, 1, ui::MSGWND_CONFIRM_CANCEL) != 1)
        return;
    pages::CSorvanelUSBDevice* page = GetSelectedDevicePage();
    if (page == nullptr)
        return;
    page->LoadDefaultProfile();
    const int slot = GetGameModeSlot();
    if (IsGameModeActive() && slot != -1) {
        // The key table goes over on the page's device worker, never on the interface thread.
        page->PostDeviceJob([page, slot] {
            (void)page->UploadProfileKeys(slot);
            return pages::CInterfaceMailbox::Step();
        });
        page->UploadSettingsRecord(slot, m_nSelectedGm, m_nHardwareGmCount, g_nScreenWidth,
                                   g_nScreenHeight);
    }
    // The cover panel summarises the restored settings.
    if (m_bSpecialGmSelected != 0)
        ShowCoverInfo(Json::Value(), m_nCoverType);
    // The system settings are read back through the page's getters, so a mouse page has its
    // options refreshed before they are applied.
    if (IsHardwareGameModeSelected()) {
        if (page->GetDeviceType() == device::DEVTYPE_MOUSE)
            page->RefreshOptionUI();
        ApplyPageSystemSettings(*page);
    }
}

void CMainWnd::ApplyPageSystemSettings(pages::CSorvanelUSBDevice& page) {
    if (auto* keyboard = dynamic_cast<pages::CSorvanelKeyboardDevice*>(&page)) {
        ApplyKeyboardRepeat(keyboard->GetRepeatRate(), keyboard->GetRepeatDelay());
    } else if (auto* mouse = dynamic_cast<pages::CSorvanelMouseDevice*>(&page)) {
        // ApplyMouseSystemSettings takes no arguments, so all five members are set before the
        // call. The keyboard's two values are passed directly instead, and a page of any other
        // kind changes nothing.
        m_nMouseSpeed = static_cast<win::BYTE>(mouse->GetPointerSpeed());
        m_nPointerPrecision = mouse->GetPointerPrecisionCheck();
        m_bScrollPage = mouse->GetScrollPage() != 0 ? 1 : 0;
        m_nWheelLines = static_cast<win::BYTE>(mouse->GetScrollSpeed());
        m_nDoubleClickTime = mouse->GetDoubleClickSpeed();
        ApplyMouseSystemSettings();
    }
}

void CMainWnd::OpenPageKeyEditor(int index) {
    pages::CSorvanelUSBDevice* page = GetSelectedDevicePage();
    if (page == nullptr || index < 0)
        return;
    const device::DeviceSlotRecord slot = page->GetSlotRecord();
    const int type = page->GetDeviceType();
    // A negative count becomes 0 here, because the cast to an unsigned size below would turn -1
    // into an enormous length.
    const int ledCount = std::max(page->GetLedCount(), 0);
    DeviceSetTarget target;
    target.path = ui::GetUserDataFolder() + m_strProfileName + u".json";
    const profile::CJsonFile file;
    const Json::Value document = file.ReadJson(target.path.view());
    if (document.isNull())
        return;
    const int profileIndex = PageProfileIndex(*page);
    if (type == device::DEVTYPE_MOUSE) {
        if (index == kKey8 && std::find(std::begin(kKey8Mice), std::end(kKey8Mice),
                                        slot.wProductId) == std::end(kKey8Mice))
            return;
        // Editing the one key that still holds the left click could leave the mouse without any,
        // so the window is not opened and a message is shown instead.
        if (!CheckLeftClickKept(profile::ProfileDeviceNode(document, profileIndex), index)) {
            ui::ShowMsgWnd(m_hWnd, u"", u"message_text_6", m_nDpi, 1, ui::MSGWND_CONFIRM);
            return;
        }
    }
    target.zones.assign(static_cast<std::size_t>(ledCount), 0);
    target.pageFlags = kDeviceSetKeys;
    const device::CHidReportChannel* channel = page->GetChannel();
    // The synchronised flag counts only while the channel is connected, so one left over from an
    // earlier connection does not block the lighting.
    const bool synchronised =
        channel != nullptr && channel->IsConnected() && channel->m_bSynchro != 0;
    if (type == device::DEVTYPE_KEYBOARD && slot.wProductId == kLitKeysKeyboard &&
        m_bLightControl != 0 && channel != nullptr && channel->IsConnected() && !synchronised) {
        target.pageFlags |= kDeviceSetLighting;
        // The key's own zone is preselected. A key numbered past the LEDs still opens the lighting
        // part, but with no zone set, because writing there would run past the vector.
        if (index < ledCount)
            target.zones[static_cast<std::size_t>(index)] = 1;
    }
    if (slot.wProductId == kLitKey8Mouse && index == kKey8) {
        target.pageFlags |= kDeviceSetLighting;
        std::fill(target.zones.begin(), target.zones.end(), 1);
    }
    // The target holds a pointer to the local document, which therefore has to stay alive and in
    // place until RunDeviceSetWnd returns.
    target.document = &document;
    target.keyIndex = index;
    target.deviceKind = type;
    target.lightIndex = profileIndex;
    target.dpi = m_nDpi;
    target.vendorId = slot.wVendorId;
    target.productId = slot.wProductId;
    const DeviceSetOutcome outcome = RunDeviceSetWnd(target);

    // The window may have written the profile, so it is read again. If it can no longer be read,
    // the page keeps what it has instead of reloading from nothing.
    if (file.ReadJson(target.path.view()).isNull())
        return;
    // The result alone is not enough: a window left without confirming may already have changed
    // the profile, and the page must then be reloaded too.
    if (outcome.result != 1 && !outcome.profileChanged)
        return;
    LoadMacroNames();
    page->ReloadProfile();
    page->RefreshOptionUI();
    if (IsGameModeActive() && (target.pageFlags & kDeviceSetKeys) != 0 && GetGameModeSlot() != -1)
        ApplyGameModeProfile(page->GetOptionIndex());
    if ((target.pageFlags & kDeviceSetLighting) != 0)
        page->LoadLightState();
}

void CMainWnd::OpenPageLogoEditor() {
    pages::CSorvanelUSBDevice* page = GetSelectedDevicePage();
    if (page == nullptr)
        return;
    // While the device is synchronised its lighting is not edited from here, so the click has no
    // effect. A page without a channel, or with one not connected, can still be edited.
    const device::CHidReportChannel* channel = page->GetChannel();
    if (channel != nullptr && channel->IsConnected() && channel->m_bSynchro != 0)
        return;
    // Every LED is marked, so a device with 4 LEDs gets {1, 1, 1, 1} and its lighting is edited as
    // a whole. A count below zero gives an empty list.
    EditPageLighting(
        *page,
        std::vector<win::BYTE>(static_cast<std::size_t>(std::max(page->GetLedCount(), 0)), 1), 0);
}

void CMainWnd::OpenGameModeListEditor() {
    DeviceSetTarget target;
    target.path = ui::GetUserDataFolder() + m_strProfileName + u".json";
    const profile::CJsonFile file;
    const Json::Value document = file.ReadJson(target.path.view());
    target.pageFlags = kDeviceSetGameModes;
    target.document = &document;
    target.keyIndex = kDeviceSetNoKey;
    target.dpi = m_nDpi;
    // The page saves the list itself, whatever the window's result: the bar is built again only
    // when the list changed, since building it writes the game modes into the devices.
    const Json::Value before = ReadGameModeListFile();
    RunDeviceSetWnd(target);
    // The comparison is by content, so saving an identical list does not rebuild the bar. Two
    // failed reads are both null, compare equal and leave it alone as well.
    if (ReadGameModeListFile() != before)
        BuildGameModeBar();
}

Json::Value CMainWnd::ReadGameModeListFile() const {
    return profile::CJsonFile().ReadJson(
        profile::DataFilePath(ui::GetUserDataFolder().view(), profile::kGameModeListFile));
}

}  // namespace app
