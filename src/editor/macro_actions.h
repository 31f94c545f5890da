// What a macro event is: the mouse action table, the event a recorded key or button becomes, the
// event objects of ".mac" files and how an event row shows an event.
#pragma once

#include <array>
#include <optional>

#include <json/value.h>

#include "platform/dui/dui_string.h"
#include "platform/win/types.h"

namespace editor {

// Macro event types ("Type" of an event object).
constexpr int kEventMouseButton = 1;
constexpr int kEventMoveHorizontal = 4;
constexpr int kEventMoveVertical = 5;
constexpr int kEventModifier = 9;
constexpr int kEventKey = 10;
// The longest delay an event keeps, in milliseconds.
constexpr int kMaxEventDelay = 65535;
// The most rows an action list takes.
constexpr int kMaxActionRows = 2000;

struct MouseActionRow {
    win::UINT message;   // the button message; 0x0004 for the movement rows
    win::BYTE byType;    // key-assignment type
    win::BYTE byButton;  // button mask
    win::BYTE byEvent;   // bit 7 a press, bits 0-6 the macro event type
    const char16_t* pszName;
};

// Rows 0-9: left, right, middle, forward and back, each press then release; 10 and 11 the
// horizontal movement. Recording uses rows 0-9.
extern const std::array<MouseActionRow, 12> g_MouseActionTable;

// One event about to be placed in the action list.
struct MacroEvent {
    bool down = false;
    int button = 0;
    int type = 0;
    bool mouse = false;
    const char16_t* pszName = u"";
};

// The event of a key report: the scan code and extended flag name the key; none for a key the
// scan table does not know.
[[nodiscard]] std::optional<MacroEvent> KeyEventOf(win::UINT scan, bool extended, bool down);
// The event of a mouse button message; `xButton` (1 or 2) tells the X buttons apart. None for any
// other message or X button.
[[nodiscard]] std::optional<MacroEvent> MouseEventOf(win::UINT message, win::WORD xButton);

// {"Action", "Button", "Type", "Delay"} with the delay as decimal text.
[[nodiscard]] Json::Value MakeEventObject(const MacroEvent& event, int delay);
// A "Delay" (text or number) as the row shows it: leading digits, 0 without any, above 65535 or
// negative as 65535.
[[nodiscard]] int EventDelay(const Json::Value& delay);

// How an event row shows an event of a ".mac" file.
struct EventRowLook {
    const char16_t* pszNameStyle = nullptr;  // null: no style
    dui::CDuiString strName;                 // a language key
    const char16_t* pszActionStyle = nullptr;
    dui::CDuiString strActionText;
};
[[nodiscard]] EventRowLook LookOfEvent(const Json::Value& event);

}  // namespace editor
