// The device pages' option controls, sliders and DPI edits as the main window handles them: a
// change goes into the selected page's profile node at once, into the device (on the page's own
// worker) while a game mode with a device slot is active, and to the desktop's input settings only
// while a hardware game mode is selected. Nothing here waits on a device.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/control_names.h"
#include "app/main_wnd.h"
#include "app/screen_size.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/dui/option.h"
#include "profile/text_conversion.h"

namespace app {

namespace {

using pages::CSorvanelKeyboardDevice;
using pages::CSorvanelMouseDevice;

// Options of a group also report being cleared when another is chosen: only the chosen one acts.
bool IsSelectedOption(const dui::CControlUI* sender) {
    // A sender that is not an option casts to null and counts as not chosen, so the callers ignore
    // it instead of failing.
    const auto* option = dynamic_cast<const dui::COptionUI*>(sender);
    return option != nullptr && option->IsSelected();
}

// The first argument fills the low 16 bits and the second the high 16: Pair(1, 2) gives
// 0x00020001. Swapping the arguments swaps the two settings in the record.
win::DWORD Pair(win::WORD low, win::WORD high) {
    return static_cast<win::DWORD>(win::MAKELONG(low, high));
}

// The page takes all six mouse settings at once, two to a value. A caller that changes one of them
// therefore starts from GetSystemStages, so that the other five go back as they were.
void StoreSystemStages(CSorvanelMouseDevice& page, const profile::MouseSystemStages& s) {
    page.SetSystemStages(Pair(s.wDoubleClickTime, s.wMouseSpeed),
                         Pair(s.wPointerPrecision, s.wScrollPage),
                         Pair(s.wWheelLines, s.wReportRate));
}

// Same packing as for the mouse, but with the keyboard's own pairs: the 6-key flag shares a value
// with the polling rate, and the W flag with the Windows-key flag.
void StoreSystemStages(CSorvanelKeyboardDevice& page, const profile::KeyboardSystemStages& s) {
    page.SetSystemStages(Pair(s.wRepeat, s.wRepeatDelay), Pair(s.wKey6Flag, s.wPollingRate),
                         Pair(s.wWFlag, s.wWinFlag));
}

// Stage n's entry of the page's DPI stage list changed by `change`, then the list stored; false
// (nothing changed) for a stage the list does not hold.
template <typename Change>
bool ChangeDpiStage(CSorvanelMouseDevice& page, int n, Change change) {
    // This is a local list, so a change to it reaches the page through SetDPIStages below and not
    // before.
    std::vector<profile::DPIStageRecord> stages = page.GetDPIStages();
    // With four stages in the list, n = 3 is the last one accepted and n = 4 returns false before
    // `change` runs. The negative test comes first, ahead of the cast to an unsigned type.
    if (n < 0 || static_cast<std::size_t>(n) >= stages.size())
        return false;
    change(stages[static_cast<std::size_t>(n)]);
    page.SetDPIStages(stages);
    return true;
}

}  // namespace

// The rows work on the window's game-mode state and desktop-input worker.
class PageControlRows {
  public:
    // The object keeps just a reference to the window. The notification handlers below create one
    // on the stack for each call, so it holds no state between notifications.
    explicit PageControlRows(CMainWnd& w) : m_w(w) {}

    // Gives null both when no page is selected and when the selected page is of another kind.
    // Callers have to test the result, and that test is also how they tell a mouse page from a
    // keyboard page.
    template <typename Page>
    Page* Selected() {
        return dynamic_cast<Page*>(m_w.GetSelectedDevicePage());
    }

    // The page's record into the active game mode's slot, on the page's worker.
    void Upload(pages::CSorvanelUSBDevice& page) {
        // A slot of -1 means the active mode has no place in the device. Nothing is sent then, and
        // the change stays in the profile. Callers save the profile before they come here.
        const int slot = m_w.GetGameModeSlot();
        if (!m_w.IsGameModeActive() || slot == -1)
            return;
        page.UploadSettingsRecord(slot, m_w.m_nSelectedGm, m_w.m_nHardwareGmCount, g_nScreenWidth,
                                  g_nScreenHeight);
    }

    // Without a hardware game mode selected the change is dropped, not kept for later. The queued
    // function can run after the handler has returned, so it must capture its values by copy and
    // must not refer to locals.
    void Desktop(std::function<void()> change) {
        if (m_w.IsHardwareGameModeSelected())
            m_w.QueueSystemInput(std::move(change));
    }

    // ---- mouse page

    void DpiEnable(CSorvanelMouseDevice& page, int n) {
        // This bounds n by the stages the page has controls for, while ChangeDpiStage bounds it by
        // the length of the stored list. The two limits are separate, and the save and upload
        // follow even if the list has no such entry.
        if (n < 0 || n >= profile::kMouseDpiStageCount)
            return;
        // The state is read once, so the page's controls, the stage list and the record sent to
        // the device all get the same value.
        const bool on = page.IsDpiStageEnabled(n);
        page.EnableDpiStage(n, on);
        ChangeDpiStage(page, n, [on](profile::DPIStageRecord& s) { s.byActive = on ? 1 : 0; });
        page.SaveProfile();
        Upload(page);
    }

    // The slider and the edit both end here, and both have checked n by then. `dpi` must fit in 16
    // bits, because the stage record keeps it as a WORD and the cast would cut off anything above
    // 65535.
    void DpiValue(CSorvanelMouseDevice& page, int n, int dpi) {
        page.SetDpiValue(n, dpi);
        ChangeDpiStage(
            page, n, [dpi](profile::DPIStageRecord& s) { s.wDPIX = static_cast<win::WORD>(dpi); });
        page.SaveProfile();
        Upload(page);
        // The special game mode's cover panel lists the stages: it shows the new value.
        if (m_w.m_bSpecialGmSelected != 0)
            m_w.ShowCoverInfo(Json::Value(), m_w.m_nCoverType);
    }

    void DpiSlider(CSorvanelMouseDevice& page, int n) {
        // The range test guards the read of the slider as well as the store, so a control name
        // with a stray number has no effect.
        if (n >= 0 && n < profile::kMouseDpiStageCount)
            DpiValue(page, n, page.GetDpiSliderValue(n));
    }

    void DpiEdit(CSorvanelMouseDevice& page, int n) {
        if (n < 0 || n >= profile::kMouseDpiStageCount)
            return;
        int minDpi = 0;
        int maxDpi = 0;
        if (!page.GetReportedDpiRange(minDpi, maxDpi)) {
            // Without the mouse's range a typed value cannot be checked: the stage keeps its DPI.
            const std::vector<profile::DPIStageRecord> stages = page.GetDPIStages();
            // This puts the stored DPI back in place of what was typed. It calls SetDpiValue
            // directly and not DpiValue, since nothing has changed that would need saving or
            // uploading.
            if (static_cast<std::size_t>(n) < stages.size())
                page.SetDpiValue(n, stages[static_cast<std::size_t>(n)].wDPIX);
            page.ShowDeviceInfoUnread();
            return;
        }
        // A typed value outside the range moves to the nearer limit: with a range of 200 to 16000,
        // 50 becomes 200 and 20000 becomes 16000. std::clamp needs minDpi to be no greater than
        // maxDpi.
        DpiValue(page, n, std::clamp(page.GetDpiEditValue(n), minDpi, maxDpi));
    }

    void MousePollingRate(CSorvanelMouseDevice& page, int n) {
        if (n < 0 || n >= CSorvanelMouseDevice::kPollingRateCount)
            return;
        page.SetPollingRate(n);
        profile::MouseSystemStages stages = page.GetSystemStages();
        // What is stored is the option's index, not a rate in hertz: choosing option 2 stores 2.
        // Reordering the options would change the meaning of profiles already saved.
        stages.wReportRate = static_cast<win::WORD>(n);
        StoreSystemStages(page, stages);
        page.SaveProfile();
        Upload(page);
    }

    // Pointer precision belongs to the desktop, so there is no upload. The profile and the
    // window's copy change in every case, and the desktop follows if a hardware game mode is
    // selected.
    void PointerPrecision(CSorvanelMouseDevice& page) {
        const int on = page.GetPointerPrecisionCheck();
        profile::MouseSystemStages stages = page.GetSystemStages();
        stages.wPointerPrecision = static_cast<win::WORD>(on);
        StoreSystemStages(page, stages);
        page.SaveProfile();
        m_w.m_nPointerPrecision = static_cast<win::BYTE>(on);
        Desktop([on] { win::SetSystemPointerPrecision(on); });
    }

    // `pageScroll` from the check; the wheel slider turns page scrolling off.
    void Scroll(CSorvanelMouseDevice& page, bool pageScroll) {
        // The line count is read and stored even when page scrolling is being turned on, so both
        // settings are always written together and the count is not lost.
        const int lines = page.GetScrollSpeed();
        page.SetScroll(pageScroll, lines);
        profile::MouseSystemStages stages = page.GetSystemStages();
        stages.wWheelLines = static_cast<win::WORD>(lines);
        stages.wScrollPage = pageScroll ? 1 : 0;
        StoreSystemStages(page, stages);
        page.SaveProfile();
        // The window's copy is a BYTE, so the line count has to stay within 0 to 255.
        // ApplyWheelLines is handed no value, which is why both members are set before it is
        // called.
        m_w.m_nWheelLines = static_cast<win::BYTE>(lines);
        m_w.m_bScrollPage = pageScroll ? 1 : 0;
        if (m_w.IsHardwareGameModeSelected())
            m_w.ApplyWheelLines();
    }

    void PointerSpeed(CSorvanelMouseDevice& page) {
        // The same speed is kept in two widths, a WORD in the profile and a BYTE in the window,
        // while the desktop gets the full value as an argument.
        const int speed = page.GetPointerSpeed();
        profile::MouseSystemStages stages = page.GetSystemStages();
        stages.wMouseSpeed = static_cast<win::WORD>(speed);
        StoreSystemStages(page, stages);
        page.SaveProfile();
        m_w.m_nMouseSpeed = static_cast<win::BYTE>(speed);
        if (m_w.IsHardwareGameModeSelected())
            m_w.ApplyMouseSpeed(speed);
    }

    void DoubleClick(CSorvanelMouseDevice& page) {
        const int speed = page.GetDoubleClickSpeed();
        profile::MouseSystemStages stages = page.GetSystemStages();
        // The milliseconds go into the profile unscaled, so 500 on the slider is stored as 500.
        // The field is 16 bits wide.
        stages.wDoubleClickTime = static_cast<win::WORD>(speed);
        StoreSystemStages(page, stages);
        page.SaveProfile();
        // The page's slider is in milliseconds.
        m_w.m_nDoubleClickTime = speed;
        Desktop([speed] { win::SetSystemDoubleClickTime(static_cast<win::UINT>(speed)); });
    }

    // ---- keyboard page

    template <typename Change>
    void KeyboardStages(CSorvanelKeyboardDevice& page, Change change, bool toDevice) {
        // The common path of the keyboard settings: read all six, let `change` set one, store and
        // save. `toDevice` is false for settings the keyboard itself does not use, which spares it
        // a needless write.
        profile::KeyboardSystemStages stages = page.GetSystemStages();
        change(stages);
        StoreSystemStages(page, stages);
        page.SaveProfile();
        if (toDevice)
            Upload(page);
    }

    void KeyboardPollingRate(CSorvanelKeyboardDevice& page, int n) {
        // The polling rate and the repeat delay share this one option count as their limit. If one
        // group gets more options than the other, the two checks need separate limits.
        if (n < 0 || n >= CSorvanelKeyboardDevice::kOptionCount)
            return;
        page.SetPollingRate(n);
        KeyboardStages(
            page, [n](auto& s) { s.wPollingRate = static_cast<win::WORD>(n); }, true);
    }

    // The repeat settings are the desktop's, never the keyboard's.
    void RepeatDelay(CSorvanelKeyboardDevice& page, int n) {
        if (n < 0 || n >= CSorvanelKeyboardDevice::kOptionCount)
            return;
        page.SetRepeatDelay(n);
        KeyboardStages(
            page, [n](auto& s) { s.wRepeatDelay = static_cast<win::WORD>(n); }, false);
        // The option's index is handed to the system as the delay itself, with no table in
        // between, so the order of the options must match the system's order of delays.
        Desktop([n] { win::SetSystemKeyboardDelay(static_cast<win::UINT>(n)); });
    }

    void RepeatRate(CSorvanelKeyboardDevice& page) {
        // The slider already stands at the new rate when this runs, so the value is read from the
        // page and not set on it.
        const int rate = page.GetRepeatRate();
        KeyboardStages(
            page, [rate](auto& s) { s.wRepeat = static_cast<win::WORD>(rate); }, false);
        Desktop([rate] { win::SetSystemKeyboardSpeed(static_cast<win::UINT>(rate)); });
    }

    // The lock flags, named by their check box.
    bool KeyboardFlag(CSorvanelKeyboardDevice& page, std::u16string_view name) {
        // Each branch reads its own check box and changes its own field, in both directions:
        // clearing a box is stored and uploaded just like setting it.
        if (Is(name, u"winlockflag_option")) {
            const int flag = page.GetWinFlag();
            KeyboardStages(
                page, [flag](auto& s) { s.wWinFlag = static_cast<win::WORD>(flag); }, true);
        } else if (Is(name, u"wflag_option")) {
            const int flag = page.GetWFlag();
            KeyboardStages(
                page, [flag](auto& s) { s.wWFlag = static_cast<win::WORD>(flag); }, true);
        } else if (Is(name, u"6flag_option")) {
            const int flag = page.GetKey6Flag();
            KeyboardStages(
                page, [flag](auto& s) { s.wKey6Flag = static_cast<win::WORD>(flag); }, true);
        } else {
            // An unknown name is passed back as not handled, and OnPageSelectChanged returns that
            // answer to its caller.
            return false;
        }
        return true;
    }

  private:
    CMainWnd& m_w;
};

void CMainWnd::SelectMouseSettingPage(int n) {
    if (auto* mouse = dynamic_cast<CSorvanelMouseDevice*>(GetSelectedDevicePage()))
        mouse->SelectSettingPage(n);
}

// The result says whether the control belongs to these rows, not whether anything changed. A
// cleared option, or a known numbered name on the wrong kind of page, still returns true so that
// the caller looks no further.
bool CMainWnd::OnPageSelectChanged(dui::CControlUI* sender) {
    PageControlRows rows(*this);
    const std::u16string name = sender->GetName().str();
    std::u16string prefix;
    int n = 0;
    // A numbered name is taken apart once, for example "polling_rate_option_2" into its prefix and
    // 2. A name that splits but matches no prefix here falls through to the whole-name tests
    // below.
    if (profile::SplitNameIndex(name, prefix, n)) {
        if (Is(prefix, u"mouse_device_seting_option_")) {
            if (IsSelectedOption(sender))
                SelectMouseSettingPage(n);
            return true;
        }
        // There is no IsSelectedOption test here, because these are independent checks: clearing
        // one turns its stage off and has to be stored too.
        if (Is(prefix, u"DPI_enable_check_")) {
            if (auto* mouse = rows.Selected<CSorvanelMouseDevice>())
                rows.DpiEnable(*mouse, n);
            return true;
        }
        if (Is(prefix, u"polling_rate_option_")) {
            if (!IsSelectedOption(sender))
                return true;
            // Mouse and keyboard pages use the same names for their polling rate options, so the
            // type of the selected page decides which settings record is changed.
            if (auto* mouse = rows.Selected<CSorvanelMouseDevice>())
                rows.MousePollingRate(*mouse, n);
            else if (auto* keyboard = rows.Selected<CSorvanelKeyboardDevice>())
                rows.KeyboardPollingRate(*keyboard, n);
            return true;
        }
        if (Is(prefix, u"repeat_delay_check_")) {
            if (IsSelectedOption(sender)) {
                if (auto* keyboard = rows.Selected<CSorvanelKeyboardDevice>())
                    rows.RepeatDelay(*keyboard, n);
            }
            return true;
        }
    }
    if (Is(name, u"pointer_precision_check") || Is(name, u"scrolls_page_check")) {
        if (auto* mouse = rows.Selected<CSorvanelMouseDevice>()) {
            if (Is(name, u"pointer_precision_check"))
                rows.PointerPrecision(*mouse);
            else
                rows.Scroll(*mouse, mouse->GetScrollPage() != 0);
        }
        return true;
    }
    // The lock flags are looked up only with a keyboard page selected. With another page their
    // names are reported as not handled.
    if (auto* keyboard = rows.Selected<CSorvanelKeyboardDevice>())
        return rows.KeyboardFlag(*keyboard, name);
    return false;
}

bool CMainWnd::OnPageValueChanged(dui::CControlUI* sender) {
    PageControlRows rows(*this);
    const std::u16string name = sender->GetName().str();
    std::u16string prefix;
    int n = 0;
    if (profile::SplitNameIndex(name, prefix, n) && Is(prefix, u"DPI_slider_")) {
        if (auto* mouse = rows.Selected<CSorvanelMouseDevice>())
            rows.DpiSlider(*mouse, n);
        return true;
    }
    if (Is(name, u"repeat_rate_slider")) {
        if (auto* keyboard = rows.Selected<CSorvanelKeyboardDevice>())
            rows.RepeatRate(*keyboard);
        return true;
    }
    const bool pointer = Is(name, u"pointer_speed_slider");
    const bool wheel = Is(name, u"scroll_speed_slider");
    const bool doubleClick = Is(name, u"double_click_slider");
    // Names are settled before the page is looked at, so one of these sliders counts as handled
    // even if no mouse page is selected.
    if (!pointer && !wheel && !doubleClick)
        return false;
    if (auto* mouse = rows.Selected<CSorvanelMouseDevice>()) {
        if (pointer)
            rows.PointerSpeed(*mouse);
        else if (wheel)
            rows.Scroll(*mouse, false);
        else
            rows.DoubleClick(*mouse);
    }
    return true;
}

// A typed DPI is taken when the edit loses the focus, not on each keystroke. Otherwise the first
// digit of 1600 would already be raised to the mouse's minimum.
bool CMainWnd::OnPageEditKillFocus(dui::CControlUI* sender) {
    std::u16string prefix;
    int n = 0;
    if (!profile::SplitNameIndex(sender->GetName().view(), prefix, n) || !Is(prefix, u"DPI_edit_"))
        return false;
    PageControlRows rows(*this);
    if (auto* mouse = rows.Selected<CSorvanelMouseDevice>())
        rows.DpiEdit(*mouse, n);
    return true;
}

}  // namespace app
