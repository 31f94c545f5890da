// The macro recorder: key and mouse button events of the capture become action rows, appended,
// inserted before or after the selected row, or written over the selected row's key.
#include <algorithm>
#include <array>

#include "editor/device_set_wnd.h"
#include "editor/hook_records.h"
#include "editor/macro_event_row.h"
#include "platform/dui/controls/list.h"
#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "profile/json_value_access.h"
#include "ui/small_controls.h"

namespace editor {
namespace {

// PlaceEvent starts this timer and OnTimer stops it at its first tick. Starting it again under the
// same id restarts the wait, so a quick run of events ends in one scroll.
constexpr win::UINT_PTR kScrollTimer = 5;
constexpr win::UINT kScrollDelayMs = 50;

// What each handler last took, for the life of the process: the held key (scan code and
// extended flag) or the last mouse message. Auto-repeated presses are dropped with it.
struct KeyMemory {
    // Zero with the extended flag off stands for "no key held"; a release of the remembered key
    // returns to that state.
    win::UINT scan = 0;
    bool extended = false;
};
struct HandlerMemories {
    std::array<KeyMemory, 4> keys{};
    std::array<win::UINT, 4> mouse{};
};
HandlerMemories& Memories() {
    static HandlerMemories memories;
    return memories;
}

// Gives each insertion mode its own memory slot, with appending and any other mode sharing slot 0.
// The result indexes arrays of four, so a new slot needs larger arrays.
std::size_t HandlerOf(HookMode mode) {
    switch (mode) {
        case HOOK_KEY_KBMACROPREVIOUS:
            return 1;
        case HOOK_KEY_KBMACROLATER:
            return 2;
        case HOOK_KEY_KBMACROSINGLE:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

dui::CListUI* CVelmoDeviceSetWnd::ActionList() const {
    return dynamic_cast<dui::CListUI*>(Find(u"kb_Macro_list"));
}

// Locks or unlocks the page around a recording. It must be called with false on each way out,
// including a failed start, or the listed controls stay disabled.
void CVelmoDeviceSetWnd::SetRecordingControls(bool recording) {
    if (auto* stop = dynamic_cast<ui::CRedioMacroButtonUI*>(Find(u"Stop_redio_macro_btn"))) {
        stop->SetVisible(recording);
        stop->SetBreathing(recording);
    }
    Show(u"Star_redio_macro_btn", !recording);
    // The game-mode page also ends a capture, so it stays out of reach like the others.
    for (LPCTSTR name :
         {u"sub_macro_action_btn", u"clean_macro_action_btn", u"save_macro_action_btn",
          u"macro_name_action_layout", u"button_select_option", u"light_select_option",
          u"game_select_option", u"macro_name_list"}) {
        if (dui::CControlUI* control = Find(name))
            control->SetEnabled(!recording);
    }
    if (auto* names = dynamic_cast<dui::CContainerUI*>(Find(u"macro_name_list")))
        names->SetMouseChildEnabled(!recording);
    // PlaceEvent and ReplaceEvent work at the current selection, so a click on another row during
    // a recording would redirect the events that follow.
    if (dui::CListUI* actions = ActionList())
        actions->SetMouseChildEnabled(!recording);
}

// Only macro modes touch the recording controls; the two single-key captures leave them alone.
// When starting, the controls are switched before the hook is known to work, so the caller has to
// undo that if the result is 0.
int CVelmoDeviceSetWnd::SetHookCapture(int mode, bool start, bool keyboardHook, bool libraryHook) {
    const bool macroMode = mode != HOOK_KEY_SINGLEKEY && mode != HOOK_KEY_HITKEY;
    if (macroMode)
        SetRecordingControls(start);
    if (!start)
        return m_DeviceHook.StopHook();
    // Cleared for each capture so that its first event doesn't write a delay into a row that was
    // there before.
    m_bActionRecorded = false;
    return m_DeviceHook.StartHook(static_cast<HookMode>(mode), m_hWnd, keyboardHook, libraryHook);
}

void CVelmoDeviceSetWnd::StartRecording(HookMode mode, int delayMode) {
    if (m_nRecordingMode != 0)
        return;
    // DELAY_NONE means no choice by the caller and keeps the delay mode already set.
    if (delayMode != DELAY_NONE)
        m_nDelayMode = delayMode;
    if (SetHookCapture(mode, true, true, true) == 0) {
        // Nothing is captured: the page must not look as if it were recording.
        SetRecordingControls(false);
        m_nDelayMode = DELAY_NONE;
        ShowMessageKey(u"macro_record_error_text");
        return;
    }
    // Set only once the hook runs, because a nonzero mode blocks a further start and lets
    // StopRecording act.
    m_nRecordingMode = mode;
    m_dwLastActionTick = win::GetTickCount();
}

void CVelmoDeviceSetWnd::StopRecording() {
    if (m_nRecordingMode == 0)
        return;
    // Any macro mode serves here, whichever one was running: it makes SetHookCapture restore the
    // controls, and stopping ignores the remaining arguments.
    SetHookCapture(HOOK_KEY_KBMACRO, false, true, true);
    m_nRecordingMode = 0;
    m_nDelayMode = DELAY_NONE;
    m_dwLastActionTick = 0;
    // Comes last, after the capture has ended and the controls are restored. It also creates the
    // macro if one was being added.
    SaveMacroActions();
}

void CVelmoDeviceSetWnd::OnKbMacroMsg(HookMode mode, win::WPARAM wParam, win::LPARAM lParam) {
    const KBDLLHOOKSTRUCT key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool press = wParam == win::WM_KEYDOWN || wParam == win::WM_SYSKEYDOWN;
    const bool extended = (key.flags & win::LLKHF_EXTENDED) != 0;
    KeyMemory& memory = Memories().keys[HandlerOf(mode)];
    // While a key is held, its repeated presses match the memory and are dropped. Pressing A and
    // then B leaves B in the memory; releasing A doesn't match, so B stays remembered, yet the
    // release of A is still recorded.
    const bool same = memory.scan == key.scanCode && memory.extended == extended;
    if (press) {
        if (same)
            return;
        memory = {key.scanCode, extended};
    } else if (same) {
        memory = {};
    }
    const std::optional<MacroEvent> event = KeyEventOf(key.scanCode, extended, press);
    if (!event)
        return;
    if (mode == HOOK_KEY_KBMACROSINGLE)
        ReplaceEvent(*event);
    else
        PlaceEvent(mode, *event);
}

void CVelmoDeviceSetWnd::OnMsMacroMsg(HookMode mode, win::WPARAM wParam, win::LPARAM lParam) {
    const MOUSEHOOKSTRUCTEX mouse = *reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
    const auto message = static_cast<win::UINT>(wParam);
    const std::optional<MacroEvent> event =
        MouseEventOf(message, static_cast<win::WORD>(mouse.mouseData >> 16));
    if (!event)
        return;
    win::UINT& memory = Memories().mouse[HandlerOf(mode)];
    // Two equal messages in a row count once, while down, up, down all pass because each differs
    // from the one before.
    if (memory == message)
        return;
    memory = message;
    // The click that ends the recording is no part of it.
    if ((message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONUP) &&
        IsOnStopButton(mouse.pt))
        return;
    if (mode == HOOK_KEY_KBMACROSINGLE)
        ReplaceEvent(*event);
    else
        PlaceEvent(mode, *event);
}

// The button's position is relative to the window, so the window's origin is added before
// comparing with the screen point. With the window at 100 and the button from 20 to 60, x from 120
// to 159 hits; the right and bottom edges are outside.
bool CVelmoDeviceSetWnd::IsOnStopButton(win::POINT screen) const {
    const dui::CControlUI* stop = Find(u"Stop_redio_macro_btn");
    if (stop == nullptr)
        return false;
    win::RECT window{};
    win::GetWindowRect(m_hWnd, &window);
    const dui::RECT pos = stop->GetPos();
    return screen.x >= window.left + pos.left && screen.x < window.left + pos.right &&
           screen.y >= window.top + pos.top && screen.y < window.top + pos.bottom;
}

void CVelmoDeviceSetWnd::PlaceEvent(HookMode mode, const MacroEvent& event) {
    dui::CListUI* list = ActionList();
    if (list == nullptr || list->GetCount() >= kMaxActionRows)
        return;
    const int selected = list->GetCurSel();
    const bool relative = mode == HOOK_KEY_KBMACROPREVIOUS || mode == HOOK_KEY_KBMACROLATER;
    if (relative && selected < 0)
        return;
    // With five rows and row 2 selected, inserting before gives position 2, inserting after gives
    // 3, and appending gives 5.
    int position = list->GetCount();
    if (mode == HOOK_KEY_KBMACROPREVIOUS)
        position = selected;
    else if (mode == HOOK_KEY_KBMACROLATER)
        position = selected + 1;

    int delay = 0;
    if (m_nDelayMode == DELAY_FIXED) {
        delay = static_cast<int>(m_nFixedDelay);
    } else if (m_nDelayMode == DELAY_RECORDED) {
        const win::DWORD now = win::GetTickCount();
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. The limit is applied before the cast, so a long pause can't turn into a
        // negative delay.
        delay = static_cast<int>(std::min<win::DWORD>(now - m_dwLastActionTick, kMaxEventDelay));
        m_dwLastActionTick = now;
    }
    // In recorded mode the new row starts with 0, as its delay isn't known until the next event.
    // For events at 1000 and 1250 ms, the second one's arrival sets the first row to 250.
    const int shown =
        position != 0 && m_nDelayMode == DELAY_FIXED ? static_cast<int>(m_nFixedDelay) : 0;
    list->AddAt(MakeEventRow(m_pm, MakeEventObject(event, shown)), position);
    // The insertion pushed the selected row down by one, so the selection follows it. With row 2
    // selected, the first event lands at 2 and the next at 3, which keeps them in the order they
    // were made.
    if (mode == HOOK_KEY_KBMACROPREVIOUS)
        list->SelectItem(selected + 1, false, false);
    // Each row's delay is the time to the next event of the recording.
    if (position != 0 && m_bActionRecorded)
        SetRowDelay(list->GetItemAt(position - 1), delay);
    m_bActionRecorded = true;
    // Selected without activation: an activated row opens the action menu.
    if (mode == HOOK_KEY_KBMACRO)
        list->SelectItem(list->GetCount() - 1, false, false);
    else if (mode == HOOK_KEY_KBMACROLATER)
        list->SelectItem(position, false, false);
    win::SetTimer(m_hWnd, kScrollTimer, kScrollDelayMs, nullptr);
}

// Overwrites only "Button" and "Type" of the selected row's event, so its other members and the
// row's delay stay. The event is stored before the name is drawn from it.
void CVelmoDeviceSetWnd::ReplaceEvent(const MacroEvent& event) {
    dui::CListUI* list = ActionList();
    if (list == nullptr || list->GetCurSel() < 0)
        return;
    dui::CControlUI* row = list->GetItemAt(list->GetCurSel());
    Json::Value stored = EventOfRow(row);
    if (stored.isNull())
        return;
    profile::JsonMutableMember(stored, "Button") = event.button;
    profile::JsonMutableMember(stored, "Type") = event.type;
    StoreEventInRow(row, stored);
    ShowEventName(m_pm, row, stored);
}

void CVelmoDeviceSetWnd::OnFixedDelayText(bool lostFocus) {
    const dui::CControlUI* edit = Find(u"macro_fixed_time_edit");
    if (edit == nullptr)
        return;
    if (edit->GetText().IsEmpty() && !lostFocus)
        SetText(u"macro_fixed_time_edit", u"0");
    const int typed = EditNumber(u"macro_fixed_time_edit");
    if (static_cast<win::DWORD>(typed) == m_nFixedDelay)
        return;
    // A number above the limit is cut to kMaxEventDelay and the field is rewritten, so it shows
    // the delay that recording will use.
    const int value = std::min(typed, kMaxEventDelay);
    if (value != typed)
        SetEditNumber(u"macro_fixed_time_edit", value);
    m_nFixedDelay = static_cast<win::DWORD>(value);
}

void CVelmoDeviceSetWnd::OnTimer(win::WPARAM id) {
    if (id != kScrollTimer)
        return;
    // Windows timers repeat until stopped, so it is ended at the first tick. The selection is read
    // now rather than when the timer was set, which brings the latest selected row into view.
    win::KillTimer(m_hWnd, kScrollTimer);
    if (dui::CListUI* list = ActionList(); list != nullptr && list->GetCurSel() >= 0)
        list->EnsureVisible(list->GetCurSel());
}

}  // namespace editor
