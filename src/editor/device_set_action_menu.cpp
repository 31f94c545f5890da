// The action list's menu: recordings that insert before or after the selected row or replace it,
// and mouse button actions inserted without recording.
#include "editor/device_set_wnd.h"
#include "editor/macro_event_row.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/menu.h"
#include "platform/dui/display.h"
#include "platform/win/constants.h"
#include "platform/win/window.h"

namespace editor {
namespace {

// Runs the action list's context menu from two tables that map menu item names to actions.
// ShowActionMenu opens the menu at the cursor, and OnMenuCommand looks the chosen name up without
// regard to case. A recording item starts a recording with its mode and delay rule; a mouse item
// goes to InsertMouseAction, which adds rows to the list and saves the macro at once. The list's
// selection links successive insertions: each new row becomes the anchor for the next.
struct RecordItem {
    const char16_t* name;
    HookMode mode;
    int delayMode;  // -1: as "macro_fixed_time_check" says; DELAY_NONE: unchanged
};
constexpr int kDelayFromCheck = -1;
constexpr RecordItem kRecordItems[] = {
    {u"redio_previous_record_time", HOOK_KEY_KBMACROPREVIOUS, kDelayFromCheck},
    {u"redio_previous_constant_time", HOOK_KEY_KBMACROPREVIOUS, DELAY_FIXED},
    {u"redio_previous_ignore_time", HOOK_KEY_KBMACROPREVIOUS, DELAY_IGNORED},
    {u"redio_later_record_time", HOOK_KEY_KBMACROLATER, kDelayFromCheck},
    {u"redio_later_constant_time", HOOK_KEY_KBMACROLATER, DELAY_FIXED},
    {u"redio_later_ignore_time", HOOK_KEY_KBMACROLATER, DELAY_IGNORED},
    {u"macro_action_edit", HOOK_KEY_KBMACROSINGLE, DELAY_NONE},
};

// Describes one mouse item as a press, a release or both; a click is the item with both messages
// set.
struct MouseItem {
    const char16_t* name;
    win::UINT down;  // 0: no press
    win::UINT up;    // 0: no release
    int selector;
};
// The X button messages are the same for forward and back, so the selector tells them apart:
// forward_click and back_click differ in nothing but 0 and 1.
constexpr MouseItem kMouseItems[] = {
    {u"left_down", win::WM_LBUTTONDOWN, 0, 0},
    {u"left_up", 0, win::WM_LBUTTONUP, 0},
    {u"left_click", win::WM_LBUTTONDOWN, win::WM_LBUTTONUP, 0},
    {u"right_down", win::WM_RBUTTONDOWN, 0, 0},
    {u"right_up", 0, win::WM_RBUTTONUP, 0},
    {u"right_click", win::WM_RBUTTONDOWN, win::WM_RBUTTONUP, 0},
    {u"middle_down", win::WM_MBUTTONDOWN, 0, 0},
    {u"middle_up", 0, win::WM_MBUTTONUP, 0},
    {u"middle_click", win::WM_MBUTTONDOWN, win::WM_MBUTTONUP, 0},
    {u"forward_down", win::WM_XBUTTONDOWN, 0, 0},
    {u"forward_up", 0, win::WM_XBUTTONUP, 0},
    {u"forward_click", win::WM_XBUTTONDOWN, win::WM_XBUTTONUP, 0},
    {u"back_down", win::WM_XBUTTONDOWN, 0, 1},
    {u"back_up", 0, win::WM_XBUTTONUP, 1},
    {u"back_click", win::WM_XBUTTONDOWN, win::WM_XBUTTONUP, 1},
};

}  // namespace

void CVelmoDeviceSetWnd::ShowActionMenu(dui::TNotifyUI& msg) {
    // The menu stays shut during a recording, so its items cannot start a second one or insert
    // rows in between.
    if (msg.pSender == nullptr || msg.pSender->GetName().CompareNoCase(u"macro_action") != 0 ||
        m_nRecordingMode != 0)
        return;
    // A menu still open is closed first, so that two never show at once and m_pActionMenu refers
    // to the newest.
    if (m_pActionMenu != nullptr && dui::CMenuWnd::IsOpen(m_pActionMenu))
        win::DestroyWindow(m_pActionMenu->GetHWND());
    m_pActionMenu = new dui::CMenuWnd;
    win::POINT cursor{};
    dui::GetCursorPos(&cursor);
    if (!m_pActionMenu->Init(nullptr, u"XML/Menus/macro_action_menu.xml", cursor, &m_pm, nullptr,
                             dui::eMenuAlignment_Left | dui::eMenuAlignment_Top)) {
        // Cleared on failure, so the next call does not ask a menu that never opened whether it is
        // open.
        m_pActionMenu = nullptr;
    }
}

void CVelmoDeviceSetWnd::OnMenuCommand(const CDuiString& item) {
    // Forgotten before the item is acted on, so a later ShowActionMenu does not reach for this
    // menu.
    m_pActionMenu = nullptr;
    for (const RecordItem& record : kRecordItems) {
        if (item.CompareNoCase(record.name) != 0)
            continue;
        int delayMode = record.delayMode;
        // The check box is read when the item is chosen, so the recording starts with the rule the
        // page shows at that moment.
        if (delayMode == kDelayFromCheck)
            delayMode = IsOptionSelected(u"macro_fixed_time_check") ? DELAY_FIXED : DELAY_RECORDED;
        StartRecording(record.mode, delayMode);
        return;
    }
    for (const MouseItem& mouse : kMouseItems) {
        if (item.CompareNoCase(mouse.name) != 0)
            continue;
        // Press before release: each insertion selects its new row, so the release lands right
        // under the press. With row 3 selected, a click puts the press at 4 and the release at 5.
        if (mouse.down != 0)
            InsertMouseAction(mouse.down, mouse.selector);
        if (mouse.up != 0)
            InsertMouseAction(mouse.up, mouse.selector);
        return;
    }
}

void CVelmoDeviceSetWnd::InsertMouseAction(win::UINT message, int selector) {
    dui::CListUI* list = ActionList();
    // Insertions keep to the same limit as recording.
    if (list == nullptr || list->GetCount() >= kMaxActionRows)
        return;
    // The X buttons' selector 0 is the forward button, 1 the back button.
    const std::optional<MacroEvent> event =
        MouseEventOf(message, static_cast<win::WORD>(selector == 0 ? 2 : 1));
    if (!event)
        return;
    // With no selection GetCurSel gives -1, which counts as row 0, so the new row goes to position
    // 1, under the first. An empty list takes it at position 0.
    const int selected = std::max(list->GetCurSel(), 0);
    const int position = list->GetCount() == 0 ? 0 : selected + 1;
    list->UnSelectAllItems();
    // Inserted actions take the fixed delay whatever the current delay mode, as there is no
    // recorded time to use.
    list->AddAt(MakeEventRow(m_pm, MakeEventObject(*event, static_cast<int>(m_nFixedDelay))),
                position);
    // The new row must be the selected one, since the next insertion takes its position from it.
    list->SelectItem(position, true, false);
    list->EnsureVisible(position);
    SaveMacroActions();
}

}  // namespace editor
