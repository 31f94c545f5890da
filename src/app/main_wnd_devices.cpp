// The device list of the main window and the arrival and loss of devices: opening and closing
// the built-in devices' channels, handing page devices to their pages, showing, hiding and
// selecting entries, following the selection.
#include <string>
#include <vector>

#include "app/builtin_device_slots.h"
#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "device/hid_channel.h"
#include "pages/device_list_layout.h"
#include "pages/sorvanel_usb_device.h"
#include "platform/dui/button.h"
#include "platform/dui/layouts.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/trace.h"
#include "ui/wp_button.h"

namespace app {

using pages::kDeviceListName;
using pages::kDeviceTabName;
using pages::kFirstPageRow;
using pages::kNoDevicePanelName;
using pages::kPowerTabName;
using pages::kSynchroButtonName;
namespace {

constexpr const char16_t* kGameModeAddName = u"velmo_gm_hard_add";
// The add button is offered while fewer than this many hardware game modes exist.
constexpr int kMaxHardwareGameModes = 5;

// A row outside the table, -1 included, counts as single-profile, so callers may pass a failed
// lookup or a list position without checking it first.
bool IsMultiProfileRow(int row) {
    return row >= 0 && row < static_cast<int>(device::g_DeviceXmlTable.size()) &&
           device::g_DeviceXmlTable[static_cast<std::size_t>(row)].bMultiProfile != 0;
}

// Index 3 gives "velmo_gm_button_3", the same prefix and number the click dispatcher splits apart
// again.
dui::CDuiString GameModeButtonName(int index) {
    dui::CDuiString name(u"velmo_gm_button_");
    name += dui::CDuiString::FromUtf8(std::to_string(index));
    return name;
}

// Whether a slot is served by a device page: every slot after the built-in ones, and a built-in
// slot the main window has no channel for whose device has a page (the second mouse pad model).
bool IsPageSlot(int slot, const device::DeviceSlotRecord& record) {
    if (slot >= static_cast<int>(device::kBuiltInSlotRows))
        return true;
    // A channel of the main window takes precedence: a built-in slot goes to a page only when no
    // channel serves its type and subtype and its description row is at or past kFirstPageRow.
    if (FindBuiltInService(record.wDeviceType, record.wSubType).channel != BuiltInChannelId::kNone)
        return false;
    const int row = device::FindDeviceDescRow(record.wVendorId, record.wProductId,
                                              record.wDeviceType, record.wSubType);
    return row >= static_cast<int>(kFirstPageRow);
}

// Hides a power tab layout for an index below 0, otherwise shows it on that index.
void ShowPowerTab(dui::CTabLayoutUI* layout, int index) {
    if (index < 0) {
        layout->SetVisible(false);
        return;
    }
    layout->SetVisible(true);
    layout->SelectItem(index);
}

}  // namespace

// Returns the address of a member of this window, so callers never own or free the channel. Null
// means that the type and subtype have no channel here, and callers have to test for it.
device::CHidReportChannel* CMainWnd::BuiltInChannel(int type, int subType) {
    switch (FindBuiltInService(type, subType).channel) {
        case BuiltInChannelId::kKeyboard:
            return &m_KeyboardChannel;
        case BuiltInChannelId::kMouse:
            return &m_MouseChannel;
        case BuiltInChannelId::kReceiver:
            return &m_ReceiverChannel;
        case BuiltInChannelId::kMousePad:
            return &m_MousePadChannel;
        case BuiltInChannelId::kHub:
            return &m_HubChannel;
        case BuiltInChannelId::kKeyboardEvents:
            return &m_KeyboardEventChannel;
        case BuiltInChannelId::kMouseEvents:
            return &m_MouseEventChannel;
        case BuiltInChannelId::kReceiverEvents:
            return &m_ReceiverEventChannel;
        case BuiltInChannelId::kNone:
            break;
    }
    return nullptr;
}

// Works on a snapshot of the slot table, so the record reference stays valid while the calls below
// change the live table. Page devices are bound to their page; built-in ones have their channel
// opened, their list entry shown and a timer started. A slot number outside the snapshot is
// ignored.
void CMainWnd::OnDeviceArrived(int slot) {
    const std::vector<device::DeviceSlotRecord> slots = m_vecDeviceSlots.Snapshot();
    if (slot < 0 || slot >= static_cast<int>(slots.size()))
        return;
    const device::DeviceSlotRecord& record = slots[static_cast<std::size_t>(slot)];
    if (IsPageSlot(slot, record)) {
        // Binding may refuse the device, and the snapshot would not show that. This is why the
        // live table is asked with IsSlotBound afterwards.
        BindPageSlot(slot, record.wDeviceType, true);
        // The update check looks again for the new device.
        if (g_hRecheckEvent != nullptr)
            win::SetEvent(g_hRecheckEvent);
        // A refused device is released and comes again with every pass: only a device that
        // stays bound brings the window up, once per appearance.
        if (m_vecDeviceSlots.IsSlotBound(slot))
            BringToFront(0);
        return;
    }
    const BuiltInService service = FindBuiltInService(record.wDeviceType, record.wSubType);
    device::CHidReportChannel* channel = BuiltInChannel(record.wDeviceType, record.wSubType);
    // A channel that is already connected is not opened again, and neither its entry nor its timer
    // is touched; the window still comes to the front.
    if (channel != nullptr && !channel->IsConnected()) {
        const bool opened =
            channel->OpenRecord(service.secondRecord ? device::CHidReportChannel::Record::kReceiver
                                                     : device::CHidReportChannel::Record::kCable,
                                record.strDevicePath);
        if (!opened) {
            // Released, so the next capture pass tries the device again instead of leaving it
            // bound to a channel that never opened; quietly, and without raising the window.
            m_Binding.NoteRefusedOpen(record.strDevicePath);
            m_vecDeviceSlots.UnbindSlot(slot, record.strDevicePath);
            return;
        }
        m_Binding.NoteOpened(record.strDevicePath);
        WakeLightThreads();
        // A negative entry marks a service without a place in the device list. Its channel is open
        // and the light threads are woken, but there is nothing to show and no timer to start.
        if (service.entry >= 0) {
            ShowDeviceOption(service.entry);
            win::SetTimer(m_hWnd, service.openTimer, kDeviceOpenDelayMs, nullptr);
        }
    }
    BringToFront(0);
}

// Mirrors OnDeviceArrived: the same snapshot, the same page test and the same choice of record, so
// that whatever the arrival opened is what gets closed here.
void CMainWnd::OnDeviceRemoved(int slot) {
    const std::vector<device::DeviceSlotRecord> slots = m_vecDeviceSlots.Snapshot();
    if (slot < 0 || slot >= static_cast<int>(slots.size()))
        return;
    const device::DeviceSlotRecord& record = slots[static_cast<std::size_t>(slot)];
    if (IsPageSlot(slot, record)) {
        BindPageSlot(slot, record.wDeviceType, false);
        return;
    }
    const BuiltInService service = FindBuiltInService(record.wDeviceType, record.wSubType);
    device::CHidReportChannel* channel = BuiltInChannel(record.wDeviceType, record.wSubType);
    if (channel == nullptr)
        return;
    // Disconnected first, so that no light or status exchange starts on a record being closed.
    channel->CloseRecord(service.secondRecord ? device::CHidReportChannel::Record::kReceiver
                                              : device::CHidReportChannel::Record::kCable,
                         true);
    if (service.entry < 0)
        return;
    // The wired mouse and the receiver share one entry: it stays while the other link is up.
    if (service.channel == BuiltInChannelId::kMouse && m_ReceiverChannel.IsConnected())
        return;
    if (service.channel == BuiltInChannelId::kReceiver && m_MouseChannel.IsConnected())
        return;
    HideDeviceOption(service.entry);
}

// The headset has no slot in this path; presence alone drives its entry. On arrival the entry is
// shown before the timer starts, and a timer already running under the same id is replaced rather
// than doubled.
void CMainWnd::OnHeadsetPresence(bool present) {
    if (!present) {
        HideDeviceOption(kHeadsetEntry);
        return;
    }
    ShowDeviceOption(kHeadsetEntry);
    WakeLightThreads();
    win::SetTimer(m_hWnd, HEADSET_OPEN_TIMER_ID, kHeadsetOpenTimerMs, nullptr);
    BringToFront(0);
}

// A missing list counts as empty, so the loops over the entries simply do not run.
int CMainWnd::DeviceOptionCount() {
    auto* list = dynamic_cast<dui::CContainerUI*>(m_pm.FindControl(kDeviceListName));
    return list != nullptr ? list->GetCount() : 0;
}

// Null covers a missing list, a position out of range and an item of another class. Callers rely
// on this and pass positions unchecked, including rows from a failed lookup.
ui::CDeviceOptionUI* CMainWnd::DeviceOptionAt(int position) {
    auto* list = dynamic_cast<dui::CContainerUI*>(m_pm.FindControl(kDeviceListName));
    if (list == nullptr || position < 0 || position >= list->GetCount())
        return nullptr;
    return dynamic_cast<ui::CDeviceOptionUI*>(list->GetItemAt(position));
}

// With entries 2 and 5 shown, first becomes 2 and count 2. With none shown, first stays -1 and the
// result is false.
bool CMainWnd::FindVisibleDeviceOptions(int& first, int& count) {
    first = -1;
    count = 0;
    const int entries = DeviceOptionCount();
    for (int i = 0; i < entries; ++i) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(i);
        if (entry == nullptr || !entry->IsShown())
            continue;
        if (first < 0)
            first = i;
        ++count;
    }
    return count > 0;
}

// The visibility test is evaluated before the entry is shown, so the first device to appear
// selects itself, while a later one joins the list without taking the selection away.
void CMainWnd::ShowDeviceOption(int position) {
    DeviceSelectChanger(position, true, !FindVisibleDeviceOptions());
}

bool CMainWnd::FindVisibleDeviceOptions() {
    int first = 0;
    int count = 0;
    return FindVisibleDeviceOptions(first, count);
}

// The description row doubles as the position in the device list. A hidden entry does not count as
// bound, nor does one whose page reports itself offline; an entry without a page counts as soon as
// it is shown.
bool CMainWnd::IsReceiverEntryBound(int descRow) {
    // The receiver's conditions apply only where its entry exists.
    ui::CDeviceOptionUI* entry = DeviceOptionAt(descRow);
    if (entry == nullptr)
        return true;
    if (!entry->IsShown())
        return false;
    ui::IDevicePage* page = entry->GetDevicePage();
    return page == nullptr || page->IsOnline() != 0;
}

// The slot table does the search and calls back with a description row, so that the state of the
// list entry can decide whether that device counts.
bool CMainWnd::IsMultiProfileDeviceBound() {
    return m_vecDeviceSlots.IsMultiProfileDeviceBound(
        [this](int descRow) { return IsReceiverEntryBound(descRow); });
}

bool CMainWnd::IsSingleProfileDeviceBound() {
    return m_vecDeviceSlots.IsSingleProfileDeviceBound(
        [this](int descRow) { return IsReceiverEntryBound(descRow); });
}

void CMainWnd::ShowSynchroButton(bool show) {
    if (dui::CControlUI* button = m_pm.FindControl(kSynchroButtonName))
        button->SetVisible(show);
}

// Besides unmarking the entries this gives the button its disabled look and saves the flags, so
// each call also stores the cleared state.
void CMainWnd::ClearSynchroMarks() {
    const int entries = DeviceOptionCount();
    for (int i = 0; i < entries; ++i) {
        if (ui::CDeviceOptionUI* entry = DeviceOptionAt(i))
            entry->SetSynchroSelected(false);
    }
    if (auto* button = dynamic_cast<dui::CButtonUI*>(m_pm.FindControl(kSynchroButtonName)))
        button->SetNormalImage(button->GetDisabledImage());
    SaveSynchroFlags();
}

void CMainWnd::ShowSynchroControls(bool show) {
    ShowSynchroButton(show);
    // Synchronised lighting needs two devices: an open window of it is cancelled and closed.
    if (!show && IsSynchroLightWndOpen())
        win::SendMessage(m_hWnd, UWM_SYNCHRO_APPLY_MSG, 0, 0);
}

// The three indexes are set first, so that the button, the pages and finally the devices are
// brought to profile 0 with the window's own state already agreeing.
void CMainWnd::ResetToGameModeZero() {
    m_nSelectedGm = 0;
    m_nPreviousGm = 0;
    m_nHardwareGmIndex = 0;
    SelectGameModeButton(0);
    RefreshDevicePages();
    SwitchDeviceProfile(0);
}

// Central step for list changes: sets one entry's visibility, optionally selects it, then recounts
// the whole list and derives from it the synchro controls, the no-device panel and the game mode
// buttons. It may call RefreshDeviceOptions, which can come back here through HideDeviceOption;
// the guard flag there ends that recursion.
void CMainWnd::DeviceSelectChanger(int position, bool show, bool select) {
    if (ui::CDeviceOptionUI* entry = DeviceOptionAt(position)) {
        // Done before the recount below, so that the count already includes an entry just shown
        // and leaves out one just hidden.
        entry->SetVisible(show);
        if (select) {
            const dui::CDuiString tabName = entry->GetDeviceTabLayoutName();
            const int tabIndex = entry->GetDeviceTabIndex();
            auto* tab = tabName.IsEmpty()
                            ? nullptr
                            : dynamic_cast<dui::CTabLayoutUI*>(m_pm.FindControl(tabName));
            // Selecting needs the entry's tab layout and an index of 0 or more. Without them the
            // call ends before the entry is marked selected and before the recount.
            if (tab == nullptr || tabIndex < 0)
                return;
            tab->SelectItem(tabIndex);
            const dui::CDuiString powerName = entry->GetPowerTabLayoutName();
            auto* power = powerName.IsEmpty()
                              ? nullptr
                              : dynamic_cast<dui::CTabLayoutUI*>(m_pm.FindControl(powerName));
            if (power == nullptr)
                return;
            ShowPowerTab(power, entry->GetPowerTabIndex());
        }
        // Runs for select == false too, which is how HideDeviceOption takes the mark off the entry
        // it hides.
        entry->SetSelected(select);
    }

    // Example: three entries shown and one marked gives shown 3 and marked 1, so the synchro
    // controls appear but the lone mark is cleared, since one device has nothing to be
    // synchronised with.
    int shown = 0;
    int marked = 0;
    const int entries = DeviceOptionCount();
    for (int i = 0; i < entries; ++i) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(i);
        if (entry == nullptr || !entry->IsShown())
            continue;
        ++shown;
        if (entry->IsSynchroSelected())
            ++marked;
    }
    if (shown >= 2)
        win::Trace("%s",
                   "DeviceSelectChanger(int n_nSelectItem,bool n_bControlEnble, bool "
                   "n_bControlSelectChanger)");
    ShowSynchroControls(shown >= 2);
    if (marked <= 1)
        ClearSynchroMarks();

    dui::CControlUI* noDevice = m_pm.FindControl(kNoDevicePanelName);
    // With no device left, the panel is shown and both tab layouts go back to their first page.
    // The game mode buttons are left alone, as the return comes before them.
    if (shown == 0) {
        if (noDevice != nullptr)
            noDevice->SetVisible(true);
        for (const char16_t* name : {kPowerTabName, kDeviceTabName}) {
            if (auto* tab = dynamic_cast<dui::CTabLayoutUI*>(m_pm.FindControl(name)))
                tab->SelectItem(0);
        }
        return;
    }
    if (noDevice != nullptr)
        noDevice->SetVisible(false);

    // Asks the slot table, not the list alone: game mode buttons make sense only while a bound
    // device can hold several profiles.
    const bool multiProfile = IsMultiProfileDeviceBound();
    for (int k = 0; k < m_nHardwareGmCount; ++k) {
        auto* button = dynamic_cast<ui::CWPButton*>(m_pm.FindControl(GameModeButtonName(k)));
        if (button == nullptr)
            continue;
        button->ShowLedColor(multiProfile);
        // Button 0 is never hidden here, because profile 0 exists for single-profile devices as
        // well.
        if (k >= 1)
            button->SetVisible(multiProfile);
    }
    dui::CControlUI* addButton = m_pm.FindControl(kGameModeAddName);
    if (multiProfile) {
        if (addButton != nullptr && m_nHardwareGmCount < kMaxHardwareGameModes)
            addButton->SetVisible(true);
        // An index of 1 or more means a hardware game mode other than the first is active, so
        // single-profile devices have to go out of sight again. For index 0 or -1 nothing is
        // refreshed.
        if (m_nHardwareGmIndex >= 1 && m_nHardwareGmIndex < m_nHardwareGmCount)
            RefreshDeviceOptions(false);
        return;
    }
    if (addButton != nullptr)
        addButton->SetVisible(false);
    // Without a multi-profile device no other game mode can stay active: the selection returns to
    // 0 first, then the single-profile entries are brought back into view.
    ResetToGameModeZero();
    RefreshDeviceOptions(true);
}

// Hides an entry and, if it was the selected one, moves the selection to another shown entry. If
// none qualifies, nothing is selected afterwards.
void CMainWnd::HideDeviceOption(int position) {
    ui::CDeviceOptionUI* entry = DeviceOptionAt(position);
    if (entry == nullptr)
        return;
    int replacement = -1;
    const bool wasSelected = entry->IsShown() && entry->IsSelected();
    if (wasSelected) {
        // Child windows are closed only when the selected device goes; hiding another entry leaves
        // them open.
        CloseChildWindows();
        const bool multiProfile = IsMultiProfileDeviceBound();
        const int entries = DeviceOptionCount();
        for (int i = 0; i < entries && replacement < 0; ++i) {
            ui::CDeviceOptionUI* other = DeviceOptionAt(i);
            if (i == position || other == nullptr || !other->IsShown())
                continue;
            // While a multi-profile device is bound, only a multi-profile row may take over. With
            // row 2 single-profile and row 4 multi-profile, both shown, hiding row 1 selects 4;
            // with no multi-profile device bound it would select 2.
            if (!multiProfile || IsMultiProfileRow(i))
                replacement = i;
        }
    }
    // The old entry is hidden and unmarked before the replacement is selected. The replacement was
    // chosen beforehand, while wasSelected could still be read from the entry.
    DeviceSelectChanger(position, false, false);
    if (replacement >= 0)
        DeviceSelectChanger(replacement, true, true);
}

// Records the first entry marked as selected and shows its power tab. Visibility is not tested
// here, unlike in GetSelectedDevicePage, and m_nSelectedOption keeps its old value when no entry
// is marked.
void CMainWnd::UpdateSelectedDevice() {
    const int entries = DeviceOptionCount();
    for (int i = 0; i < entries; ++i) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(i);
        if (entry == nullptr || !entry->IsSelected())
            continue;
        m_nSelectedOption = i;
        const dui::CDuiString powerName = entry->GetPowerTabLayoutName();
        auto* power = powerName.IsEmpty()
                          ? nullptr
                          : dynamic_cast<dui::CTabLayoutUI*>(m_pm.FindControl(powerName));
        if (power != nullptr)
            ShowPowerTab(power, entry->GetPowerTabIndex());
        return;
    }
}

// Null has three causes: no shown entry is selected, the entry has no page, or its page is of
// another class. Callers must test the result before use.
pages::CSorvanelUSBDevice* CMainWnd::GetSelectedDevicePage() {
    const int entries = DeviceOptionCount();
    for (int i = 0; i < entries; ++i) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(i);
        if (entry != nullptr && entry->IsShown() && entry->IsSelected())
            return dynamic_cast<pages::CSorvanelUSBDevice*>(entry->GetDevicePage());
    }
    return nullptr;
}

// Walks the bound slots and sets each single-profile entry in or out of sight: showAll is true
// outside a game mode and false during one. Afterwards the synchro controls are adjusted to the
// entries that remain usable.
void CMainWnd::RefreshDeviceOptions(bool showAll) {
    // Hiding a selected entry re-enters through DeviceSelectChanger; the outer pass finishes the
    // layout, so a nested one has nothing to add.
    if (m_bRefreshingDeviceOptions)
        return;
    // Every path from here has to reach the reset at the end; a return added in between would
    // leave the flag set and turn all later calls into no-ops.
    m_bRefreshingDeviceOptions = true;

    const std::vector<device::DeviceSlotRecord> slots = m_vecDeviceSlots.Snapshot();
    bool anyBound = false;
    int shown = 0;
    int multiShown = 0;
    int multiMarked = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const device::DeviceSlotRecord& slot = slots[i];
        // Unbound slots, slots without a path and event records are passed over: an event record
        // belongs to a device whose main record already stands in the list.
        if (slot.wBound == 0 || slot.strDevicePath.empty() ||
            slot.wSubType == device::kSubTypeEvents)
            continue;
        anyBound = true;
        int vendor = slot.wVendorId;
        int product = slot.wProductId;
        int type = slot.wDeviceType;
        int subType = slot.wSubType;
        // A receiver appears under its mouse's entry, so the lookup uses the mouse type and, when
        // paired, the twin's ids. The paired row is checked against the table size before it is
        // used as an index.
        if (type == device::DEVTYPE_RECEIVER) {
            type = device::DEVTYPE_MOUSE;
            if (slot.wPaired != 0 && slot.wPairedRow < slots.size()) {
                const device::DeviceSlotRecord& twin = slots[slot.wPairedRow];
                vendor = twin.wVendorId;
                product = twin.wProductId;
                subType = twin.wSubType;
                // With the mouse bound in slot 1 and its receiver in slot 4, slot 1 has already
                // been handled, and counting slot 4 too would make one mouse look like two
                // devices.
                if (slot.wPairedRow < i && twin.wBound != 0 && !twin.strDevicePath.empty())
                    continue;  // the twin stands for it
            }
        }
        const int row = device::FindDeviceDescRow(vendor, product, type, subType);
        ui::CDeviceOptionUI* entry = DeviceOptionAt(row);
        if (entry == nullptr)
            continue;
        // Read once up front, because HideDeviceOption and SetVisible below change the entry's
        // visibility.
        const bool entryShown = entry->IsShown();
        if (entryShown)
            ++shown;
        if (!IsMultiProfileRow(row)) {
            // Single-profile devices keep their place but are out of sight during a game mode.
            if (!showAll && entry->IsSelected())
                HideDeviceOption(row);
            // Visibility is set again because HideDeviceOption may just have cleared it; the
            // container's flag alone then decides whether the entry is in sight.
            entry->SetVisible(true);
            entry->SetContainerVisible(showAll);
        } else if (entryShown) {
            ++multiShown;
            if (entry->IsSynchroSelected())
                ++multiMarked;
        }
    }

    if (showAll) {
        ShowSynchroControls(shown >= 2);
    } else {
        // During a game mode only multi-profile entries count towards synchronised lighting. Three
        // shown entries of which one is multi-profile therefore leave the synchro controls hidden.
        ShowSynchroControls(multiShown >= 2);
        // Devices are bound but none shown can hold a game mode, so the selection falls back to 0.
        // With nothing bound at all the game mode is left as it is.
        if (multiShown == 0 && anyBound)
            ResetToGameModeZero();
        if (multiMarked <= 1)
            ClearSynchroMarks();
    }
    m_bRefreshingDeviceOptions = false;
}

}  // namespace app
