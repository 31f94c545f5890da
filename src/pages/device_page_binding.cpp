// The device pages and their devices: building, binding, unbinding, link switches and link
// questions, event interfaces, removal.
#include "pages/device_page_binding.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "device/hid_channel.h"
#include "device/window_messages.h"
#include "pages/device_list_layout.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "pages/sync_event_codes.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"
#include "ui/device_option.h"
#include "ui/device_power.h"

namespace pages {
namespace {

using device::DeviceSlotRecord;

constexpr const char16_t* kPowerLayoutFile = u"XML\\CustomControlXML\\MpDevicePower.xml";
constexpr const char* kRefusedOpenNotice =
    "a device cannot be opened for writing; install resources/udev/60-velmo.rules into "
    "/etc/udev/rules.d/ and plug the device in again";
// Milliseconds that OnPageLinkAsked hands to an entry's presence timer, so two seconds.
constexpr win::UINT kLinkPollMs = 2000;
constexpr int kWiredLinkMode = device::CHidReportChannel::kWiredLinkMode;
constexpr int kWirelessLinkMode = device::CHidReportChannel::kWirelessLinkMode;

// Slot numbers are signed and may be negative, as when a table lookup finds no row. The test for a
// negative number has to come before the casts to size_t made by the callers, where -1 would
// become a huge index.
bool InRange(const std::vector<DeviceSlotRecord>& slots, int slot) {
    return slot >= 0 && slot < static_cast<int>(slots.size());
}

// The slot's twin when it has one.
const DeviceSlotRecord* TwinOf(const std::vector<DeviceSlotRecord>& slots,
                               const DeviceSlotRecord& record) {
    // With wPaired zero the row number is not looked at. The row is checked against the vector
    // passed in, and the result points into that vector, so it must not be kept longer than the
    // snapshot it came from.
    if (record.wPaired == 0 || record.wPairedRow >= slots.size())
        return nullptr;
    return &slots[record.wPairedRow];
}

// A mouse page is found by its mouse: a receiver slot by its twin's record.
DeviceSlotRecord MousePageKey(const std::vector<DeviceSlotRecord>& slots,
                              const DeviceSlotRecord& record) {
    // A receiver without a twin stands for itself. The record is returned by value, so the key
    // stays usable whatever happens to the snapshot.
    if (record.wDeviceType == device::DEVTYPE_RECEIVER) {
        if (const DeviceSlotRecord* twin = TwinOf(slots, record))
            return *twin;
    }
    return record;
}

// Vendor id, product id and type, which is all the event-interface matching compares.
bool SameDevice(const DeviceSlotRecord& a, const DeviceSlotRecord& b) {
    // The sub-type is left out because the record of an event interface carries kSubTypeEvents,
    // while a page keeps the record of the slot it was built from or the key it was last opened
    // with.
    return a.wVendorId == b.wVendorId && a.wProductId == b.wProductId &&
           a.wDeviceType == b.wDeviceType;
}

// Finds the first page whose current record matches the key, or null. Pages get their record when
// they are built and again at each successful open in OpenPageChannel, so the key has to be formed
// the same way; for mouse pages MousePageKey does this.
template <typename Page>
Page* FindPage(const std::vector<Page*>& list, const DeviceSlotRecord& key) {
    for (Page* page : list) {
        if (page->GetSlotRecord().IsSameInterface(key))
            return page;
    }
    return nullptr;
}

// What a builder needs of the main window.
struct PageBuildContext {
    // Filled by position at each use, in the order manager, callback, window, profile name, so a
    // change of member order must be followed there. It holds references and is meant to last for
    // one build call.
    dui::CPaintManagerUI& pm;
    dui::IDialogBuilderCallback* callback;
    win::HWND hwnd;
    const dui::CDuiString& profileName;
};

// Loads a layout and hands over its root as a T. The root stays owned by the first pointer until
// the cast has succeeded, so a root of another class is destroyed on the early return; only then
// does ownership pass to the typed pointer. The name is copied into a string first because a
// string view need not end in a null character, which c_str() supplies.
template <typename T>
std::unique_ptr<T> BuildFromLayout(const PageBuildContext& ctx, std::u16string_view file) {
    dui::CDialogBuilder builder;
    std::unique_ptr<dui::CControlUI> built(
        builder.Create(std::u16string(file).c_str(), nullptr, ctx.callback, &ctx.pm, nullptr));
    auto* typed = dynamic_cast<T*>(built.get());
    if (typed == nullptr)
        return nullptr;  // missing layout, or its root names another class
    built.release();
    return std::unique_ptr<T>(typed);
}

// Builds the battery display, entry and page of device list row `row` and adds them to the
// window's layouts, configured and hidden. Null, with nothing added, when one of them or one of
// the layouts cannot be had.
// Option groups belong to the whole window, and every page of a model loads the same layout:
// choosing a rate on one page cleared it on the others. Each page's groups carry its row.
void KeepOptionGroupsInPage(dui::CControlUI& page, int row) {
    std::vector<dui::COptionUI*> options;
    page.FindControl(
        [](dui::CControlUI* control, void* found) -> dui::CControlUI* {
            // Options without a group are left out. With a suffix alone as their name they would
            // all fall into one group and begin to exclude each other.
            auto* option = dynamic_cast<dui::COptionUI*>(control);
            if (option != nullptr && !option->GetGroup().IsEmpty())
                static_cast<std::vector<dui::COptionUI*>*>(found)->push_back(option);
            // Null is returned for a match too, so that the search does not end at the first
            // option but goes through the whole page.
            return nullptr;
        },
        &options, dui::UIFIND_ALL);
    for (dui::COptionUI* option : options)
        option->SetGroup((option->GetGroup() + dui::FormatString(u"@%d", row)).GetData());
}

// Works in two halves. Until all three controls exist nothing is attached, and an early return
// destroys whatever was built through the unique pointers. After that each control is released
// into its container, and the raw pointers serve for the rest of the setup. The page comes back as
// a plain pointer that the caller lists but does not own.
template <typename Page>
Page* BuildPageControls(const PageBuildContext& ctx, const DeviceSlotRecord& slotRecord, int row,
                        int subType) {
    auto* powerSwitch = dynamic_cast<dui::CContainerUI*>(ctx.pm.FindControl(kPowerTabName));
    auto* deviceSwitch = dynamic_cast<dui::CContainerUI*>(ctx.pm.FindControl(kDeviceTabName));
    auto* list = dynamic_cast<dui::CContainerUI*>(ctx.pm.FindControl(kDeviceListName));
    if (powerSwitch == nullptr || deviceSwitch == nullptr || list == nullptr)
        return nullptr;
    // The same row number indexes both tables, so their rows must stay in step. No range check is
    // made here: BuildPageInto has already turned away a negative row.
    const device::DeviceDescRecord& desc = device::g_DeviceDescTable[static_cast<std::size_t>(row)];
    const device::DeviceXmlRecord& xml = device::g_DeviceXmlTable[static_cast<std::size_t>(row)];
    std::unique_ptr<ui::CMpDevicePowerUI> power =
        BuildFromLayout<ui::CMpDevicePowerUI>(ctx, kPowerLayoutFile);
    std::unique_ptr<ui::CDeviceOptionUI> entry =
        BuildFromLayout<ui::CDeviceOptionUI>(ctx, desc.strEntryLayout);
    std::unique_ptr<Page> page = BuildFromLayout<Page>(ctx, xml.strPageLayout);
    if (power == nullptr || entry == nullptr || page == nullptr)
        return nullptr;

    // The raw pointer is taken before release() empties the unique pointer; the page and the entry
    // are handled the same way below.
    ui::CMpDevicePowerUI* powerControl = power.get();
    powerSwitch->Add(power.release());
    powerControl->SetDeviceType(desc.nDeviceType, subType);

    const std::u16string layoutFile(xml.strPageLayout);
    page->SetLayoutFile(layoutFile.c_str());
    page->SetMainWnd(ctx.hwnd);
    page->SetKeyButtonCount(xml.nKeyButtonCount);
    page->SetLedCount(xml.nLedCount);
    page->SetOptionIndex(row);
    page->SetShowPower(xml.bShowPower);
    // Decided at compile time, so the other page classes need no SetPreviewLed at all; a plain if
    // would not compile for a class without it.
    if constexpr (std::is_same_v<Page, CSorvanelMouseDevice>)
        page->SetPreviewLed(xml.nPreviewLed);
    page->SetMultiProfile(xml.bMultiProfile);
    page->SetProfileName(ctx.profileName.GetData());
    // The page is where this pointer is read back from: BuildPageInto lists it among the battery
    // displays, and TakePage uses it to find the display to drop.
    page->SetPowerControl(powerControl);
    page->SetSlotRecord(slotRecord);
    page->GetProfile().SetDeviceIndex(desc.nProfileDeviceIndex);
    page->SetLightListName(std::u16string(xml.strLightListName).c_str());
    page->BindControls();
    KeepOptionGroupsInPage(*page, row);
    Page* pageControl = page.get();
    deviceSwitch->Add(page.release());

    ui::CDeviceOptionUI* option = entry.get();
    list->Add(entry.release());
    option->ShowSynchroOption(false);
    option->SetGroup(std::u16string(desc.strOptionGroup).c_str());
    // The page was added just above, so its index is the count less one: with 6 tabs before, the
    // page is the 7th and gets index 6. Computing this before the Add would bind the entry to the
    // tab in front. The battery index below follows the same rule.
    option->BindDeviceTab(kDeviceTabName, deviceSwitch->GetCount() - 1);
    option->SetPowerTab(std::u16string(desc.strPowerSwitchLayout).c_str(),
                        powerSwitch->GetCount() - 1);
    option->SetDeviceType(desc.nDeviceType, desc.nSubType);
    // The entry starts hidden and is shown once a device is bound to its page, through
    // ShowDeviceOption.
    option->SetVisible(false);
    option->SetDeviceName(std::u16string(desc.strDisplayName).c_str());
    option->SetDevicePage(pageControl);
    option->SetSelectPanel(pageControl->GetSelectPanel());
    return pageControl;
}

// The device list row a builder serves: the slot's ids and type with the given sub-type; a mouse
// page's builder counts a receiver as its mouse.
template <typename Page>
int BuilderRow(const std::vector<DeviceSlotRecord>& slots, const DeviceSlotRecord& record,
               int subType) {
    const DeviceSlotRecord* key = &record;
    int type = record.wDeviceType;
    if (std::is_same_v<Page, CSorvanelMouseDevice> && type == device::DEVTYPE_RECEIVER) {
        type = device::DEVTYPE_MOUSE;
        if (const DeviceSlotRecord* twin = TwinOf(slots, record))
            key = twin;
    }
    return device::FindDeviceDescRow(key->wVendorId, key->wProductId, type, subType);
}

// One builder: the page of `slot` built and appended to `list`, its battery display to `powers`.
template <typename Page>
bool BuildPageInto(const PageBuildContext& ctx, const std::vector<DeviceSlotRecord>& slots,
                   int slot, int subType, std::vector<Page*>& list,
                   std::vector<ui::CMpDevicePowerUI*>& powers) {
    // A slot out of range, a missing row and a failed build all end in false with both lists
    // unchanged.
    if (!InRange(slots, slot))
        return false;
    const DeviceSlotRecord& record = slots[static_cast<std::size_t>(slot)];
    const int row = BuilderRow<Page>(slots, record, subType);
    if (row < 0)
        return false;
    Page* page = BuildPageControls<Page>(ctx, record, row, subType);
    if (page == nullptr)
        return false;
    // Both lists grow together, and only after the controls are complete. TakePage removes from
    // both again, so an entry in one without the other would be left behind.
    powers.push_back(page->GetPowerControl());
    list.push_back(page);
    return true;
}

// Calls fn(type, slot, sub-type) for every device list row served by a page, with the slot its
// page is built from; rows whose slot is not in the interface table are passed over.
template <typename Fn>
void ForEachPageRow(Fn&& fn) {
    // Building and destroying both walk the table through this function, so they reach pages by
    // the same slot lookup. Rows before kFirstPageRow are not visited.
    for (std::size_t r = kFirstPageRow; r < device::g_DeviceDescTable.size(); ++r) {
        const device::DeviceDescRecord& row = device::g_DeviceDescTable[r];
        const int slot = device::FindHidInterfaceRow(row.nVendorId, row.nProductId, row.nDeviceType,
                                                     row.nSubType);
        if (slot >= 0)
            fn(row.nDeviceType, slot, row.nSubType);
    }
}

// Pads `container` with hidden stand-ins up to `count` items, so that positions keep meaning
// the same row in the device list and in the tab layouts.
void PadTo(dui::CContainerUI* container, int count) {
    while (container != nullptr && container->GetCount() < count) {
        auto* standIn = new dui::CControlUI;
        standIn->SetVisible(false);
        container->Add(standIn);
    }
}

}  // namespace

// Padding comes first and building second, because BuildPageControls derives every tab index from
// the number of items already in the containers. When one of the three containers is missing, no
// page is built at all.
void CDevicePageBinding::BuildExtraDevicePages() {
    // The entries of the built-in devices come first; a page's entry must sit at the same
    // position in the list as its page in the device tabs, and the battery positions of the
    // built-in entries must stay theirs, whatever the layout ships for them.
    auto* list =
        dynamic_cast<dui::CContainerUI*>(m_host.GetBindingManager().FindControl(kDeviceListName));
    auto* deviceSwitch =
        dynamic_cast<dui::CContainerUI*>(m_host.GetBindingManager().FindControl(kDeviceTabName));
    auto* powerSwitch =
        dynamic_cast<dui::CContainerUI*>(m_host.GetBindingManager().FindControl(kPowerTabName));
    if (list == nullptr || deviceSwitch == nullptr || powerSwitch == nullptr)
        return;
    // With 5 list entries and 6 device tabs both are padded to 6, so the first page built and its
    // entry both land at index 6. RemovePageControls relies on this when it removes from both
    // containers at one position.
    const int aligned = std::max(list->GetCount(), deviceSwitch->GetCount());
    PadTo(list, aligned);
    PadTo(deviceSwitch, aligned);
    int powerTabs = powerSwitch->GetCount();
    // Looks for the highest battery index an entry refers to. If one names index 7 while the
    // layout has 5 battery tabs, the container is padded to 8, and the first battery display built
    // for a page goes to index 8 instead of taking a position that is already spoken for.
    for (int i = 0; i < list->GetCount(); ++i) {
        if (ui::CDeviceOptionUI* entry = m_host.DeviceOptionAt(i))
            powerTabs = std::max(powerTabs, entry->GetPowerTabIndex() + 1);
    }
    PadTo(powerSwitch, powerTabs);

    // The type picks the builder, and a receiver row goes to the mouse builder. The results are
    // ignored, so one page that cannot be built does not keep the others from being built.
    ForEachPageRow([this](int type, int slot, int subType) {
        if (type == device::DEVTYPE_KEYBOARD)
            BuildKeyboardPage(slot, subType);
        else if (type == device::DEVTYPE_MOUSE || type == device::DEVTYPE_RECEIVER)
            BuildMousePage(slot, subType);
        else if (type == device::DEVTYPE_MOUSEPAD)
            BuildMousePadPage(slot, subType);
    });
}

// Only mouse pages get the two link callbacks, and they are set on back(), which is the new page
// only because BuildPageInto has just returned true.
bool CDevicePageBinding::BuildMousePage(int slot, int subType) {
    if (!BuildPageInto({m_host.GetBindingManager(), m_host.GetBuilderCallback(),
                        m_host.GetBindingWindow(), m_host.GetProfileName()},
                       m_host.GetBindingSlots().Snapshot(), slot, subType, m_vecMousePages,
                       m_vecPowerControls))
        return false;
    // The page's link through its receiver is learnt by questions on their own threads.
    m_vecMousePages.back()->SetLinkAsker([this](CSorvanelMouseDevice& page) {
        // Both callbacks capture this object, so the pages must not call them after it is gone;
        // DestroyExtraDevicePages takes the pages down before that.
        m_LinkQuestions.Refresh(m_host.GetBindingWindow(), &page);
    });
    m_vecMousePages.back()->SetLinkPending(
        [this](const CSorvanelMouseDevice& page) { return m_LinkQuestions.IsPending(&page); });
    return true;
}

// The snapshot passed here is a temporary that lasts until the call has returned, which is long
// enough for the references BuildPageInto takes into it.
bool CDevicePageBinding::BuildKeyboardPage(int slot, int subType) {
    return BuildPageInto({m_host.GetBindingManager(), m_host.GetBuilderCallback(),
                          m_host.GetBindingWindow(), m_host.GetProfileName()},
                         m_host.GetBindingSlots().Snapshot(), slot, subType, m_vecKeyboardPages,
                         m_vecPowerControls);
}

bool CDevicePageBinding::BuildMousePadPage(int slot, int subType) {
    return BuildPageInto({m_host.GetBindingManager(), m_host.GetBuilderCallback(),
                          m_host.GetBindingWindow(), m_host.GetProfileName()},
                         m_host.GetBindingSlots().Snapshot(), slot, subType, m_vecMousePadPages,
                         m_vecPowerControls);
}

// The questions are stopped before the first page goes, because they are started with pointers to
// the mouse pages. The message filter comes off at the same point, ahead of all page removal.
void CDevicePageBinding::DestroyExtraDevicePages() {
    m_LinkQuestions.StopAll();
    m_host.GetBindingManager().RemoveMessageFilter(&m_LinkQuestions);
    // Every page goes here, the mouse pad's too, so that no page thread outlives the members of
    // this window.
    ForEachPageRow([this](int type, int slot, int subType) {
        if (type == device::DEVTYPE_KEYBOARD)
            RemoveKeyboardPage(slot, subType);
        else if (type == device::DEVTYPE_MOUSE || type == device::DEVTYPE_RECEIVER)
            RemoveMousePage(slot, subType);
        else if (type == device::DEVTYPE_MOUSEPAD)
            RemoveMousePadPage(slot, subType);
    });
}

namespace {

// Takes the page of `slot` out of `list`: its channel closed, its battery display out of
// `powers`. Null when the list has no page for the slot.
template <typename Page>
Page* TakePage(std::vector<Page*>& list, std::vector<ui::CMpDevicePowerUI*>& powers, int slot) {
    // The slot is resolved in the global interface table here, not in a snapshot, so the page must
    // still hold a record that matches that table.
    if (list.empty() || slot < 0 || slot >= static_cast<int>(device::g_HidInterfaceTable.size()))
        return nullptr;
    Page* page = FindPage(list, device::g_HidInterfaceTable[static_cast<std::size_t>(slot)]);
    if (page == nullptr)
        return nullptr;
    // Closed while the page surely still exists. The erasures below only drop pointers from the
    // lists; the controls remain in their containers until RemovePageControls takes them out, so
    // the returned page can still be asked for its entry.
    page->GetChannel()->CloseRecords();
    std::erase(powers, page->GetPowerControl());
    std::erase(list, page);
    return page;
}

}  // namespace

// A page leaves in two steps: TakePage takes it off the lists, then RemovePageControls takes its
// controls off the window. Both indexes are read from the entry before the second step, which
// removes that entry. A page without an entry gives -1 twice, and then no control is removed.
template <typename Page>
void CDevicePageBinding::RemovePageOf(std::vector<Page*>& list, int slot) {
    Page* page = TakePage(list, m_vecPowerControls, slot);
    if (page == nullptr)
        return;
    ui::CDeviceOptionUI* entry = page->GetOptionUI();
    RemovePageControls(entry != nullptr ? entry->GetPowerTabIndex() : -1,
                       entry != nullptr ? entry->GetDeviceTabIndex() : -1);
}

void CDevicePageBinding::RemoveMousePage(int slot, int subType) {
    (void)subType;
    // Needed here although TakePage checks the range as well, since the table is indexed before
    // TakePage is reached.
    if (slot < 0 || slot >= static_cast<int>(device::g_HidInterfaceTable.size()))
        return;
    // The question has to stop while its page still exists, so the page is looked up once here and
    // again during the removal.
    if (CSorvanelMouseDevice* found =
            FindPage(m_vecMousePages, device::g_HidInterfaceTable[static_cast<std::size_t>(slot)]))
        m_LinkQuestions.Stop(found);
    RemovePageOf(m_vecMousePages, slot);
}

void CDevicePageBinding::RemoveKeyboardPage(int slot, int subType) {
    (void)subType;
    RemovePageOf(m_vecKeyboardPages, slot);
}

void CDevicePageBinding::RemoveMousePadPage(int slot, int subType) {
    (void)subType;
    RemovePageOf(m_vecMousePadPages, slot);
}

// Removes a battery display and a page with its entry, and renumbers the entries behind them. A
// position of -1 or past the end leaves that kind alone. Entries find their tabs by number, so
// removing a tab without renumbering would make every later entry open its neighbour's tab.
void CDevicePageBinding::RemovePageControls(int powerPosition, int devicePosition) {
    auto* powerSwitch =
        dynamic_cast<dui::CContainerUI*>(m_host.GetBindingManager().FindControl(kPowerTabName));
    auto* deviceSwitch =
        dynamic_cast<dui::CContainerUI*>(m_host.GetBindingManager().FindControl(kDeviceTabName));
    auto* list =
        dynamic_cast<dui::CContainerUI*>(m_host.GetBindingManager().FindControl(kDeviceListName));
    // Counted before anything is removed; the range checks and the loop below rely on the counts
    // from before the removal.
    const int entries = m_host.DeviceOptionCount();
    const int powers = powerSwitch != nullptr ? powerSwitch->GetCount() : 0;
    const bool removesPower = powerPosition >= 0 && powerPosition < powers;
    const bool removesDevice = devicePosition >= 0 && devicePosition < entries;
    if (removesDevice) {
        // Later entries move down by one before the controls go; a battery position is moved
        // only when a battery display is really removed.
        for (int i = 0; i < entries; ++i) {
            ui::CDeviceOptionUI* entry = m_host.DeviceOptionAt(i);
            if (entry == nullptr)
                continue;
            const int power = entry->GetPowerTabIndex();
            // With battery position 6 removed out of 9, indexes 7 and 8 become 6 and 7, and those
            // up to 6 stay. An index of 9 or more names no existing tab and is not touched.
            if (removesPower && powerPosition < power && power < powers)
                entry->SetPowerTab(entry->GetPowerTabLayoutName().GetData(), power - 1);
            // The same shift for the page tabs, bounded by the number of entries, which the
            // padding keeps equal to the tab positions.
            const int device = entry->GetDeviceTabIndex();
            if (devicePosition < device && device < entries)
                entry->BindDeviceTab(entry->GetDeviceTabLayoutName().GetData(), device - 1);
        }
    }
    if (removesPower)
        powerSwitch->RemoveAt(powerPosition);
    if (removesDevice) {
        // One position serves both containers because an entry and its page sit at the same index.
        // After this the caller no longer uses the page or its entry.
        if (deviceSwitch != nullptr)
            deviceSwitch->RemoveAt(devicePosition);
        if (list != nullptr)
            list->RemoveAt(devicePosition);
    }
}

// Gives the position of a page's entry in the device list, or -1 when no entry shows the page. The
// page is first converted to the interface pointer that the entries store, so both sides of the
// comparison have the same type.
int CDevicePageBinding::PagePosition(const CSorvanelUSBDevice& page) {
    const ui::IDevicePage* wanted = &page;
    const int entries = m_host.DeviceOptionCount();
    for (int i = 0; i < entries; ++i) {
        ui::CDeviceOptionUI* entry = m_host.DeviceOptionAt(i);
        if (entry != nullptr && entry->GetDevicePage() == wanted)
            return i;
    }
    return -1;
}

// Opens one record of the page's channel and keeps page and slot in agreement about the result. On
// success the page takes over `key`, which need not describe `slot`: for a receiver the path is
// the receiver's but the key is the mouse's, so the page is found by its mouse over either link.
// On failure the page keeps its former record.
bool CDevicePageBinding::OpenPageChannel(CSorvanelUSBDevice& page, int slot,
                                         const device::DeviceSlotRecord& key, bool secondRecord,
                                         int linkMode) {
    // Read once, so that opening, noting and unbinding all speak of the same path.
    const std::u16string path = m_host.GetBindingSlots().BoundPath(slot);
    device::CHidReportChannel& channel = *page.GetChannel();
    const bool opened =
        channel.OpenRecord(secondRecord ? device::CHidReportChannel::Record::kReceiver
                                        : device::CHidReportChannel::Record::kCable,
                           path, linkMode);
    if (opened) {
        page.SetSlotRecord(key);
        NoteOpened(path);
    } else {
        // Not shown as connected, and released, so the next capture pass tries it again.
        if (NoteRefusedOpen(path))
            win::Trace("device page %d: the device refused its command interface",
                       page.GetOptionIndex());
        m_host.GetBindingSlots().UnbindSlot(slot, path);
    }
    return opened;
}

// Starts the entry's link check in every case, while `show` decides whether the entry appears at
// once. A page without an entry is passed over.
void CDevicePageBinding::StartBoundPage(CSorvanelUSBDevice& page, bool show) {
    const int position = PagePosition(page);
    ui::CDeviceOptionUI* entry = m_host.DeviceOptionAt(position);
    if (entry == nullptr)
        return;
    if (show)
        m_host.ShowDeviceOption(position);
    entry->StartLinkCheck();
}

// The page stays built and listed; only its channel is closed and its entry hidden, so that a
// later arrival can bind it again.
void CDevicePageBinding::ReleasePageDevice(CSorvanelUSBDevice& page) {
    page.GetChannel()->CloseRecords();
    m_host.HideDeviceOption(PagePosition(page));
}

// Entry point for arrivals and losses alike, with `arrived` choosing between bind and unbind. A
// receiver is handled as a mouse, and a type without pages does nothing.
void CDevicePageBinding::BindPageSlot(int slot, int type, bool arrived) {
    if (type == device::DEVTYPE_KEYBOARD)
        arrived ? BindKeyboardPage(slot) : UnbindKeyboardPage(slot);
    else if (type == device::DEVTYPE_MOUSE || type == device::DEVTYPE_RECEIVER)
        arrived ? BindMousePage(slot) : UnbindMousePage(slot);
    else if (type == device::DEVTYPE_MOUSEPAD)
        arrived ? BindMousePadPage(slot) : UnbindMousePadPage(slot);
}

// Sorts out what kind of interface a slot is. An event interface is opened or closed right here
// and null is returned, so null does not mean failure but that the caller has nothing left to do.
// A command interface of the wanted sub-type comes back as a pointer into `slots`, which the
// caller must keep alive while using it.
const DeviceSlotRecord* CDevicePageBinding::PageCommandSlot(
    const std::vector<DeviceSlotRecord>& slots, int slot, int commandSubType, bool bind) {
    if (!InRange(slots, slot))
        return nullptr;
    const DeviceSlotRecord& record = slots[static_cast<std::size_t>(slot)];
    if (record.wSubType == device::kSubTypeEvents) {
        if (bind)
            OpenPageSyncInterface(slot, record.wDeviceType);
        else
            ClosePageSyncInterface(slot, record.wDeviceType);
        return nullptr;
    }
    return record.wSubType == commandSubType ? &record : nullptr;
}

void CDevicePageBinding::BindMousePage(int slot) {
    const std::vector<DeviceSlotRecord> slots = m_host.GetBindingSlots().Snapshot();
    const DeviceSlotRecord* command =
        PageCommandSlot(slots, slot, device::kSubTypePageMouseCommand, true);
    if (command == nullptr)
        return;
    const DeviceSlotRecord& record = *command;
    const bool receiver = record.wDeviceType == device::DEVTYPE_RECEIVER;
    // With both links bound, an arriving cable moves the page over, while an arriving receiver
    // changes nothing.
    if (m_host.GetBindingSlots().IsPairedSlotBound(slot)) {
        // Both links present: the page runs over the cable.
        if (!receiver)
            SwitchMousePageLink(slot);
        return;
    }
    const DeviceSlotRecord key = MousePageKey(slots, record);
    CSorvanelMouseDevice* page = FindPage(m_vecMousePages, key);
    // A page that is already connected is left alone, so a repeated arrival does not open its
    // channel a second time.
    if (page == nullptr || page->GetChannel()->IsConnected())
        return;
    // A question still running belongs to an earlier state of the link. It is stopped before the
    // known link is reset, and both happen before the channel is opened anew.
    m_LinkQuestions.Stop(page);
    page->SetKnownLink(false);
    if (!OpenPageChannel(*page, slot, key, receiver, receiver ? kWirelessLinkMode : kWiredLinkMode))
        return;
    page->SetProfileName(m_host.GetProfileName().GetData());
    // A mouse behind its receiver is shown once it answers through it (the entry's link check).
    StartBoundPage(*page, !receiver);
}

// Keyboards and mouse pads have no receiver handling here: the page is found by the slot's own
// record, the cable record is opened with link mode 0, and the entry is shown at once.
template <typename Page>
void CDevicePageBinding::BindCommandPage(std::vector<Page*>& list, int slot) {
    const std::vector<DeviceSlotRecord> slots = m_host.GetBindingSlots().Snapshot();
    const DeviceSlotRecord* command = PageCommandSlot(slots, slot, device::kSubTypeCommand, true);
    if (command == nullptr)
        return;
    const DeviceSlotRecord& record = *command;
    Page* page = FindPage(list, record);
    if (page == nullptr || page->GetChannel()->IsConnected())
        return;
    if (OpenPageChannel(*page, slot, record, false, 0))
        StartBoundPage(*page, true);
}

void CDevicePageBinding::BindKeyboardPage(int slot) {
    BindCommandPage(m_vecKeyboardPages, slot);
}

void CDevicePageBinding::BindMousePadPage(int slot) {
    BindCommandPage(m_vecMousePadPages, slot);
}

void CDevicePageBinding::UnbindMousePage(int slot) {
    const std::vector<DeviceSlotRecord> slots = m_host.GetBindingSlots().Snapshot();
    const DeviceSlotRecord* command =
        PageCommandSlot(slots, slot, device::kSubTypePageMouseCommand, false);
    if (command == nullptr)
        return;
    const DeviceSlotRecord& record = *command;
    // The trace text says that a mouse device was lost. It is written before the twin is checked,
    // so it also appears for a lost receiver and when the page carries on over the other link.
    win::Trace("%s", "鼠标设备丢失");
    const bool receiver = record.wDeviceType == device::DEVTYPE_RECEIVER;
    // Looked up ahead of the twin check because the branch for a lost receiver needs the page's
    // channel. It may be null, and both later uses test for that.
    CSorvanelMouseDevice* page = FindPage(m_vecMousePages, MousePageKey(slots, record));
    if (m_host.GetBindingSlots().IsPairedSlotBound(slot)) {
        // The other link is still there: the page moves to it, or stays on it.
        if (!receiver) {
            SwitchMousePageLink(slot);
        } else if (page != nullptr) {
            device::CHidReportChannel& channel = *page->GetChannel();
            if (channel.m_bWireless != 0) {
                // It ran on this receiver (the cable had failed to open): over to the cable.
                SwitchMousePageLink(slot);
            } else {
                // It runs over the cable; the receiver's record must not stay open on a path
                // that is gone.
                channel.CloseRecord(device::CHidReportChannel::Record::kReceiver, false);
            }
        }
        return;
    }
    if (page == nullptr)
        return;
    // The question goes first, so that it is not left running for a page whose channel is being
    // closed.
    m_LinkQuestions.Stop(page);
    ReleasePageDevice(*page);
}

// Does not ask whether the channel was open: a page whose open had been refused is closed and
// hidden in the same way.
template <typename Page>
void CDevicePageBinding::UnbindCommandPage(std::vector<Page*>& list, int slot) {
    const std::vector<DeviceSlotRecord> slots = m_host.GetBindingSlots().Snapshot();
    const DeviceSlotRecord* command = PageCommandSlot(slots, slot, device::kSubTypeCommand, false);
    if (command == nullptr)
        return;
    const DeviceSlotRecord& record = *command;
    if (Page* page = FindPage(list, record))
        ReleasePageDevice(*page);
}

void CDevicePageBinding::UnbindKeyboardPage(int slot) {
    UnbindCommandPage(m_vecKeyboardPages, slot);
}

void CDevicePageBinding::UnbindMousePadPage(int slot) {
    UnbindCommandPage(m_vecMousePadPages, slot);
}

// The slot only names the pair; the direction comes from the channel's present state. Take mouse
// slot 4 paired with receiver slot 5: while the channel is wireless the target is 4 and the
// previous link 5, otherwise the reverse, whether the call came with 4 or with 5. Without a twin
// or a page nothing happens.
void CDevicePageBinding::SwitchMousePageLink(int slot) {
    const std::vector<DeviceSlotRecord> slots = m_host.GetBindingSlots().Snapshot();
    if (!InRange(slots, slot))
        return;
    const DeviceSlotRecord& record = slots[static_cast<std::size_t>(slot)];
    const DeviceSlotRecord* twin = TwinOf(slots, record);
    if (twin == nullptr)
        return;
    CSorvanelMouseDevice* page = nullptr;
    // Both records of the pair are tried because a page may hold either: the one of the slot it
    // was built from, or the mouse's after a successful open.
    for (CSorvanelMouseDevice* candidate : m_vecMousePages) {
        const DeviceSlotRecord own = candidate->GetSlotRecord();
        if (own.IsSameInterface(record) || own.IsSameInterface(*twin)) {
            page = candidate;
            break;
        }
    }
    if (page == nullptr)
        return;

    // The page goes to the cable when it runs through the receiver, otherwise to the receiver.
    const int twinSlot = static_cast<int>(record.wPairedRow);
    const bool slotIsReceiver = record.wDeviceType == device::DEVTYPE_RECEIVER;
    const int cableSlot = slotIsReceiver ? twinSlot : slot;
    const int receiverSlot = slotIsReceiver ? slot : twinSlot;
    device::CHidReportChannel& channel = *page->GetChannel();
    const bool toCable = channel.m_bWireless != 0;
    const int target = toCable ? cableSlot : receiverSlot;
    const int previous = toCable ? receiverSlot : cableSlot;
    const std::u16string targetPath = slots[static_cast<std::size_t>(target)].strDevicePath;
    // An empty path in the snapshot means that the previous link is gone. SwitchLink is told so,
    // as it can report that it kept the previous link.
    const bool previousPresent = !slots[static_cast<std::size_t>(previous)].strDevicePath.empty();

    // Any question about the old link ends before the channel changes. Going to the receiver also
    // resets the known link, since the mouse has yet to answer through it.
    m_LinkQuestions.Stop(page);
    if (!toCable)
        page->SetKnownLink(false);
    const device::CHidReportChannel::LinkSwitch outcome =
        channel.SwitchLink(toCable, targetPath, previousPresent);
    const bool switched = outcome == device::CHidReportChannel::LinkSwitch::kSwitched;
    const bool kept = outcome == device::CHidReportChannel::LinkSwitch::kKept;
    // Three outcomes are possible. Switched goes on below. Kept leaves the entry visible on the
    // old link. In the remaining case no link is left and the entry is hidden. Both failures
    // release the target slot.
    if (!switched) {
        win::Trace("device page %d: link switch failed, %s", page->GetOptionIndex(),
                   kept ? "kept the previous link" : "no link left");
        // Released, so the next capture pass tries the refused link again.
        m_host.GetBindingSlots().UnbindSlot(target, targetPath);
        if (!kept)
            m_host.HideDeviceOption(PagePosition(*page));
        return;
    }

    ui::CDeviceOptionUI* entry = page->GetOptionUI();
    // Without a battery display no question is asked, and a question may also fail to start. In
    // both cases OnPageLinkAsked is called directly, so the presence timer does not depend on a
    // question having run.
    if (!toCable) {
        // The receiver may not reach the mouse yet: the question runs on its own thread and
        // its end starts the link poll.
        if (!page->IsShowPower() || !m_LinkQuestions.Start(m_host.GetBindingWindow(), page))
            OnPageLinkAsked(*page);
        return;
    }
    if (entry != nullptr)
        entry->StartLinkCheck();
    // Tells the main window about the move to the cable, with the page's option index in the first
    // parameter and 1 in the second. The branch for the receiver returns earlier and does not send
    // it.
    win::SendMessage(m_host.GetBindingWindow(), device::UWM_DEVICE_LINK_MSG,
                     static_cast<win::WPARAM>(page->GetOptionIndex()), 1);
    // The status is read again only for pages that show a battery.
    if (page->IsShowPower())
        page->RefreshStatus();
}

// Runs when a link question has ended, or in its place when none was started. A page without an
// entry has no timer to start.
void CDevicePageBinding::OnPageLinkAsked(CSorvanelMouseDevice& page) {
    if (ui::CDeviceOptionUI* entry = page.GetOptionUI())
        entry->StartPresenceTimer(kLinkPollMs);
}

namespace {

// The single event interface of a keyboard or mouse-pad page: the first page of the device
// whose interface is closed opens it.
template <typename Page>
void OpenFirstSyncInterface(const std::vector<Page*>& list, const DeviceSlotRecord& record,
                            bool& tried, bool& opened) {
    // Stops after the first candidate even if the open failed, so one path is tried on one page
    // only. A second event interface of an equal device goes to the next page that is still
    // closed. When no page fits, both flags stay as they were and the caller keeps the slot bound.
    for (Page* page : list) {
        if (!page->IsSyncInterfaceOpen() && SameDevice(page->GetSlotRecord(), record)) {
            page->OpenSyncInterface(record.strDevicePath.c_str());
            tried = true;
            opened = page->IsSyncInterfaceOpen();
            return;
        }
    }
}

// The counterpart on loss: closes the first open page with the same ids and type. The path plays
// no part in the choice.
template <typename Page>
void CloseFirstSyncInterface(const std::vector<Page*>& list, const DeviceSlotRecord& record) {
    for (Page* page : list) {
        if (page->IsSyncInterfaceOpen() && SameDevice(page->GetSlotRecord(), record)) {
            page->CloseSyncInterface();
            return;
        }
    }
}

}  // namespace

void CDevicePageBinding::OpenPageSyncInterface(int slot, int type) {
    const std::vector<DeviceSlotRecord> slots = m_host.GetBindingSlots().Snapshot();
    if (!InRange(slots, slot))
        return;
    const DeviceSlotRecord& record = slots[static_cast<std::size_t>(slot)];
    // Points into the snapshot above, so it is good until this function returns.
    const char16_t* path = record.strDevicePath.c_str();
    bool tried = false;
    bool opened = false;
    switch (type) {
        case device::DEVTYPE_KEYBOARD:
            OpenFirstSyncInterface(m_vecKeyboardPages, record, tried, opened);
            break;
        case device::DEVTYPE_MOUSEPAD:
            OpenFirstSyncInterface(m_vecMousePadPages, record, tried, opened);
            break;
        case device::DEVTYPE_MOUSE:
            // Every mouse page is visited, unlike the keyboard and mouse pad cases. A closed wired
            // interface is opened for a page of the same device. An open one is reopened on the
            // new path only if the record matches the twin of the page's own record, as with a
            // page that holds the receiver's record.
            for (CSorvanelMouseDevice* page : m_vecMousePages) {
                const DeviceSlotRecord own = page->GetSlotRecord();
                const DeviceSlotRecord* ownTwin = TwinOf(slots, own);
                if (!page->IsSyncInterfaceOpen(kSyncKindWired)) {
                    if (!SameDevice(own, record))
                        continue;
                    page->OpenSyncInterface(path, kSyncKindWired);
                } else if (ownTwin != nullptr && SameDevice(*ownTwin, record)) {
                    page->ReopenSyncInterface(path, kSyncKindWired);
                } else {
                    // Skips the flags below. A page that did not want this interface must not
                    // count as a try, or the slot would be released for nothing.
                    continue;
                }
                tried = true;
                // One success is enough: a later page that fails does not turn the result back.
                opened = opened || page->IsSyncInterfaceOpen(kSyncKindWired);
            }
            break;
        case device::DEVTYPE_RECEIVER: {
            // Pages are compared with the mouse behind the receiver, since a bound page carries
            // the mouse's record. A receiver without a twin is compared as itself.
            const DeviceSlotRecord* twin = TwinOf(slots, record);
            const DeviceSlotRecord& mouse = twin != nullptr ? *twin : record;
            for (CSorvanelMouseDevice* page : m_vecMousePages) {
                // A page whose receiver interface is already open is passed over; there is no
                // reopening as in the wired case.
                if (page->IsSyncInterfaceOpen(kSyncKindReceiver) ||
                    !SameDevice(page->GetSlotRecord(), mouse))
                    continue;
                page->OpenSyncInterface(path, kSyncKindReceiver);
                tried = true;
                opened = opened || page->IsSyncInterfaceOpen(kSyncKindReceiver);
            }
            break;
        }
        default:
            break;
    }
    // Tried without success releases the slot, and success is noted. If nothing was tried, because
    // no page matched or all were open already, neither branch runs and the slot stays bound.
    if (tried && !opened) {
        // As for a command interface: released, so the next capture pass tries it again.
        if (NoteRefusedOpen(record.strDevicePath))
            win::Trace("device page: event interface of slot %d refused", slot);
        m_host.GetBindingSlots().UnbindSlot(slot, record.strDevicePath);
    } else if (opened) {
        NoteOpened(record.strDevicePath);
    }
}

void CDevicePageBinding::ClosePageSyncInterface(int slot, int type) {
    const std::vector<DeviceSlotRecord> slots = m_host.GetBindingSlots().Snapshot();
    if (!InRange(slots, slot))
        return;
    const DeviceSlotRecord& record = slots[static_cast<std::size_t>(slot)];
    switch (type) {
        case device::DEVTYPE_KEYBOARD:
            CloseFirstSyncInterface(m_vecKeyboardPages, record);
            return;
        case device::DEVTYPE_MOUSEPAD:
            CloseFirstSyncInterface(m_vecMousePadPages, record);
            return;
        case device::DEVTYPE_MOUSE:
            // Goes through all mouse pages, as the opening did, because several of them may have
            // opened this interface.
            for (CSorvanelMouseDevice* page : m_vecMousePages) {
                if (page->IsSyncInterfaceOpen(kSyncKindWired) &&
                    SameDevice(page->GetSlotRecord(), record))
                    page->CloseSyncInterface(kSyncKindWired);
            }
            return;
        case device::DEVTYPE_RECEIVER: {
            // The same step from receiver to mouse as on opening, so that both sides compare with
            // the same record.
            const DeviceSlotRecord* twin = TwinOf(slots, record);
            const DeviceSlotRecord& mouse = twin != nullptr ? *twin : record;
            for (CSorvanelMouseDevice* page : m_vecMousePages) {
                if (page->IsSyncInterfaceOpen(kSyncKindReceiver) &&
                    SameDevice(page->GetSlotRecord(), mouse))
                    page->CloseSyncInterface(kSyncKindReceiver);
            }
            return;
        }
        default:
            return;
    }
}

// Returns true only when the path was not yet in the set. Callers write their own trace line on
// true, so a device that is refused on every pass does not fill the log.
bool CDevicePageBinding::NoteRefusedOpen(const std::u16string& path) {
    if (!m_setRefusedPaths.insert(path).second)
        return false;
    // The explanation is tied to a flag and not to the path: a second refused device adds its own
    // trace lines but does not repeat the advice.
    if (!m_bRefusalExplained) {
        m_bRefusalExplained = true;
        // Said once per run: on Linux a device node readable but not writable means the
        // udev rule that grants the seat's user access is missing.
        win::Trace("%s", kRefusedOpenNotice);
        std::fprintf(stderr, "velmo: %s\n", kRefusedOpenNotice);
    }
    win::Trace("device refused a read-write open; retried with every pass");
    return true;
}

}  // namespace pages
