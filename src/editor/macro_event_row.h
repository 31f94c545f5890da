// The rows of the macro page's action list: one macro event each, named "macro_action", with the
// key or button label, the press or release label and the delay edit "macro_delay". A row keeps
// its event object as JSON text in its user data; the delay edit is the authority for the delay.
#pragma once

#include <json/value.h>

#include "platform/dui/controls/list_elements.h"
#include "platform/dui/paint_manager.h"

namespace editor {

// A new row showing `event`; its delay edit shows the event's "Delay".
dui::CListContainerElementUI* MakeEventRow(dui::CPaintManagerUI& pm, const Json::Value& event);
// The row's event object; null when the row holds none or its text does not parse.
[[nodiscard]] Json::Value EventOfRow(const dui::CControlUI* row);
void StoreEventInRow(dui::CControlUI* row, const Json::Value& event);
// Sets the delay in the edit and in the stored event.
void SetRowDelay(dui::CControlUI* row, int delay);
// The delay edit's number: its leading digits, 0 without any, at most 65535.
[[nodiscard]] int RowDelay(const dui::CControlUI* row);
// Shows another key or button on the row; the action label and the delay stay.
void ShowEventName(dui::CPaintManagerUI& pm, dui::CControlUI* row, const Json::Value& event);

}  // namespace editor
