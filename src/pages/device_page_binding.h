// CDevicePageBinding: the device pages of the main window and their devices. It builds one page,
// device list entry and battery display per page-served model at start, binds and unbinds the
// pages as their slots come and go, moves a wireless mouse's page between its cable and its
// receiver (asking the receiver for the link on question threads), opens and closes the pages'
// event interfaces, and removes the pages at the end. The window that owns the device list owns
// the binding and hands it what it needs through IPageBindingHost.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "device/device_catalogue.h"
#include "device/device_slot_list.h"
#include "pages/page_link_questions.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/paint_manager.h"
#include "ui/device_option.h"
#include "ui/device_power.h"

namespace pages {

class CSorvanelKeyboardDevice;
class CSorvanelMouseDevice;
class CSorvanelMousePadDevice;
class CSorvanelUSBDevice;

// What the binding needs of the window that owns the device list.
class IPageBindingHost {
  public:
    virtual ~IPageBindingHost() = default;
    [[nodiscard]] virtual dui::CPaintManagerUI& GetBindingManager() = 0;
    [[nodiscard]] virtual dui::IDialogBuilderCallback* GetBuilderCallback() = 0;
    [[nodiscard]] virtual win::HWND GetBindingWindow() const = 0;
    [[nodiscard]] virtual const dui::CDuiString& GetProfileName() const = 0;
    [[nodiscard]] virtual device::CDeviceSlotList& GetBindingSlots() = 0;
    // The device list: an entry by position (null outside the list), and their count.
    [[nodiscard]] virtual ui::CDeviceOptionUI* DeviceOptionAt(int position) = 0;
    [[nodiscard]] virtual int DeviceOptionCount() = 0;
    // Shows an entry (selected when none was shown) / hides one, as the device list does.
    virtual void ShowDeviceOption(int position) = 0;
    virtual void HideDeviceOption(int position) = 0;
};

class CDevicePageBinding {
  public:
    explicit CDevicePageBinding(IPageBindingHost& host) : m_host(host) {}
    CDevicePageBinding(const CDevicePageBinding&) = delete;
    CDevicePageBinding& operator=(const CDevicePageBinding&) = delete;

    // Builds the hidden pages of every page-served device list row, after the built-in entries.
    void BuildExtraDevicePages();
    bool BuildMousePage(int slot, int subType);
    bool BuildKeyboardPage(int slot, int subType);
    bool BuildMousePadPage(int slot, int subType);
    // Stops the link questions and removes every page, so that no page thread outlives the
    // window.
    void DestroyExtraDevicePages();
    void RemoveMousePage(int slot, int subType);
    void RemoveKeyboardPage(int slot, int subType);
    void RemoveMousePadPage(int slot, int subType);
    // Removes a battery display and a device list entry with its page, moving the later
    // positions of the other entries down first.
    void RemovePageControls(int powerPosition, int devicePosition);

    // A page slot's arrival (`arrived`) or loss, handed to the binder or unbinder of its type;
    // other types bind nothing.
    void BindPageSlot(int slot, int type, bool arrived);
    void BindMousePage(int slot);
    void BindKeyboardPage(int slot);
    void BindMousePadPage(int slot);
    void UnbindMousePage(int slot);
    void UnbindKeyboardPage(int slot);
    void UnbindMousePadPage(int slot);
    void SwitchMousePageLink(int slot);
    void OpenPageSyncInterface(int slot, int type);
    void ClosePageSyncInterface(int slot, int type);
    // The end of a page mouse's link question: its entry's link poll starts.
    void OnPageLinkAsked(CSorvanelMouseDevice& page);
    // The position of the page's entry in the device list, -1 without one.
    [[nodiscard]] int PagePosition(const CSorvanelUSBDevice& page);

    // A device path whose read-write open was refused: true the first time (the user is told
    // once per run why); later refusals of the same path stay quiet until it opens.
    bool NoteRefusedOpen(const std::u16string& path);
    void NoteOpened(const std::u16string& path) { m_setRefusedPaths.erase(path); }

    // The pages in build order and their battery displays.
    [[nodiscard]] std::vector<CSorvanelMouseDevice*>& MousePages() { return m_vecMousePages; }
    [[nodiscard]] std::vector<CSorvanelKeyboardDevice*>& KeyboardPages() {
        return m_vecKeyboardPages;
    }
    [[nodiscard]] std::vector<CSorvanelMousePadDevice*>& MousePadPages() {
        return m_vecMousePadPages;
    }
    [[nodiscard]] std::vector<ui::CMpDevicePowerUI*>& PowerControls() { return m_vecPowerControls; }
    // The owner's message filter for the questions' ends.
    [[nodiscard]] CPageLinkQuestions& LinkQuestions() { return m_LinkQuestions; }
    [[nodiscard]] const CPageLinkQuestions& LinkQuestions() const { return m_LinkQuestions; }

  private:
    // Opens the page's command record (the second one for a receiver) on the slot's path and
    // gives the page `key`; false, with the slot released for the next pass, when it failed.
    bool OpenPageChannel(CSorvanelUSBDevice& page, int slot, const device::DeviceSlotRecord& key,
                         bool secondRecord, int linkMode);
    // A freshly bound page: its entry shown (selected when none was shown) when `show` is set,
    // and its link check started.
    void StartBoundPage(CSorvanelUSBDevice& page, bool show);
    // A lost page device: channel closed, entry hidden; the page stays for the next arrival.
    void ReleasePageDevice(CSorvanelUSBDevice& page);
    // Sorts a page slot for a binder (`bind`) or an unbinder: its record when it is a command
    // interface of `commandSubType`; an event interface is opened or closed here and, like any
    // other slot, gives null.
    const device::DeviceSlotRecord* PageCommandSlot(
        const std::vector<device::DeviceSlotRecord>& slots, int slot, int commandSubType,
        bool bind);
    template <typename Page>
    void RemovePageOf(std::vector<Page*>& list, int slot);
    template <typename Page>
    void BindCommandPage(std::vector<Page*>& list, int slot);
    template <typename Page>
    void UnbindCommandPage(std::vector<Page*>& list, int slot);

    IPageBindingHost& m_host;
    // Pages (owned by the UI tree) and their battery displays.
    std::vector<CSorvanelMousePadDevice*> m_vecMousePadPages;
    std::vector<CSorvanelMouseDevice*> m_vecMousePages;
    std::vector<CSorvanelKeyboardDevice*> m_vecKeyboardPages;
    std::vector<ui::CMpDevicePowerUI*> m_vecPowerControls;
    CPageLinkQuestions m_LinkQuestions{
        [this](CSorvanelMouseDevice& page) { OnPageLinkAsked(page); }};
    // Device paths whose open was refused, until they open.
    std::set<std::u16string> m_setRefusedPaths;
    bool m_bRefusalExplained = false;
};

}  // namespace pages
