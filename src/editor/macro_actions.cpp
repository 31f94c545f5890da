// The macro event rules shared by the recorder, the inserted mouse actions and the macro files.
#include "editor/macro_actions.h"

#include <algorithm>

#include "editor/key_scan_table.h"
#include "pages/key_name_table.h"
#include "platform/win/constants.h"
#include "profile/json_value_access.h"

namespace editor {
namespace {

constexpr const char16_t* kKeyStyle = u"macro_label_keyboard_style";
constexpr const char16_t* kMouseStyle = u"macro_label_mouse_style";
constexpr const char16_t* kDownStyle = u"macro_label_down_style";
constexpr const char16_t* kUpStyle = u"macro_label_up_style";
constexpr const char16_t* kTextStyle = u"macro_label_text_style";

// Bit 7 of an event byte, with the type in the low seven bits: 0x81 is the press of type 1 and
// 0x01 its release.
constexpr win::BYTE kPress = 0x80;
// Lookups by button stop before rows 10 and 11. Those movement rows carry button 0, so an event
// with Button 0 would otherwise take the name of a leftward move.
constexpr int kRecordedMouseRows = 10;
constexpr int kForwardRow = 6;
constexpr int kBackRow = 8;

// The movement events a file may hold: left/right (type 4) and up/down (type 5).
struct MoveName {
    win::BYTE byEvent;
    const char16_t* pszName;
};
// This table covers both axes, while g_MouseActionTable has horizontal rows only. Here bit 7 tells
// the direction instead of a press: set for left and up, clear for right and down.
constexpr std::array<MoveName, 4> kMoveNames = {{
    {0x84, u"mouse_move_to_left_text"},
    {0x04, u"mouse_move_to_right_text"},
    {0x85, u"mouse_move_to_up_text"},
    {0x05, u"mouse_move_to_down_text"},
}};

// Splits the row's event byte into its two parts, so 0x81 becomes down with type 1. It also sets
// `mouse`, which KeyEventOf leaves false.
MacroEvent FromMouseRow(const MouseActionRow& row) {
    MacroEvent event;
    event.down = (row.byEvent & kPress) != 0;
    event.button = row.byButton;
    event.type = row.byEvent & 0x7F;
    event.mouse = true;
    event.pszName = row.pszName;
    return event;
}

}  // namespace

// clang-format off
const std::array<MouseActionRow, 12> g_MouseActionTable = {{
    {0x0201, 16, 0x01, 0x81, u"mouse_key_left"},
    {0x0202, 16, 0x01, 0x01, u"mouse_key_left"},
    {0x0204, 16, 0x02, 0x81, u"mouse_key_right"},
    {0x0205, 16, 0x02, 0x01, u"mouse_key_right"},
    {0x0207, 16, 0x04, 0x81, u"mouse_key_middle"},
    {0x0208, 16, 0x04, 0x01, u"mouse_key_middle"},
    {0x020B, 16, 0x10, 0x81, u"mouse_key_forward"},
    {0x020C, 16, 0x10, 0x01, u"mouse_key_forward"},
    {0x020B, 16, 0x08, 0x81, u"mouse_key_back"},
    {0x020C, 16, 0x08, 0x01, u"mouse_key_back"},
    {0x0004, 21, 0x00, 0x84, u"mouse_move_to_left_text"},
    {0x0004, 21, 0x00, 0x04, u"mouse_move_to_right_text"},
}};
// clang-format on

std::optional<MacroEvent> KeyEventOf(win::UINT scan, bool extended, bool down) {
    const int row = FindKeyScanRow(scan, extended);
    if (row < 0)
        return std::nullopt;
    const pages::KeyNameRow& key = pages::g_KeyNameTable[static_cast<std::size_t>(row)];
    // The low byte of the code is the key usage and the byte above it the modifier bit. A code
    // ending in 0x0004 becomes a key event with button 4; one ending in 0x0200 has no usage and
    // becomes a modifier event with button 2.
    const int usage = static_cast<int>(key.dwCode & 0xFF);
    const int modifier = static_cast<int>((key.dwCode >> 8) & 0xFF);
    MacroEvent event;
    event.down = down;
    event.button = usage != 0 ? usage : modifier;
    event.type = usage != 0 ? kEventKey : kEventModifier;
    event.pszName = key.pszName;
    return event;
}

std::optional<MacroEvent> MouseEventOf(win::UINT message, win::WORD xButton) {
    // Rows 0-5 each have a message of their own, so the message alone picks the row. Rows 6-9
    // share 0x020B and 0x020C between forward and back and need `xButton` as well.
    for (int i = 0; i < 6; ++i) {
        if (g_MouseActionTable[static_cast<std::size_t>(i)].message == message)
            return FromMouseRow(g_MouseActionTable[static_cast<std::size_t>(i)]);
    }
    if (message != win::WM_XBUTTONDOWN && message != win::WM_XBUTTONUP)
        return std::nullopt;
    int pair = -1;
    if (xButton == 2)
        pair = kForwardRow;
    else if (xButton == 1)
        pair = kBackRow;
    if (pair < 0)
        return std::nullopt;
    // Each release row directly follows its press row: WM_XBUTTONUP with X button 1 gives 8 + 1 =
    // 9, the release of back.
    const int row = message == win::WM_XBUTTONDOWN ? pair : pair + 1;
    return FromMouseRow(g_MouseActionTable[static_cast<std::size_t>(row)]);
}

Json::Value MakeEventObject(const MacroEvent& event, int delay) {
    Json::Value object(Json::objectValue);
    object["Action"] = event.down ? "down" : "up";
    object["Button"] = event.button;
    object["Type"] = event.type;
    // The delay is limited before it becomes text, so 70000 is stored as "65535" and -5 as "0".
    object["Delay"] = std::to_string(std::clamp(delay, 0, kMaxEventDelay));
    return object;
}

// A value that is neither a number nor text leaves the delay at 0.
int EventDelay(const Json::Value& delay) {
    long long value = 0;
    if (delay.isNumeric()) {
        value = profile::JsonInt64(delay);
    } else if (delay.isString()) {
        const std::string text = profile::JsonString(delay);
        std::size_t i = 0;
        const bool negative = !text.empty() && text[0] == '-';
        if (negative)
            i = 1;
        // Stops at the first character that is no digit, so "12ab" gives 12. Capping at 1,000,000
        // keeps a long run of digits from overflowing, yet stays above kMaxEventDelay, so such
        // text still ends up as 65535.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = std::min<long long>(value * 10 + (text[i] - '0'), 1'000'000);
        if (negative)
            value = -value;
    }
    // Both ends of the range lead to the maximum: "-5" and "70000" each show 65535.
    return value < 0 || value > kMaxEventDelay ? kMaxEventDelay : static_cast<int>(value);
}

// The look is built up in steps, so an event that matches no row keeps an empty name. A type
// outside the switch also keeps a null name style, and its action style still follows "Action".
EventRowLook LookOfEvent(const Json::Value& event) {
    EventRowLook look;
    // Any text other than "down" counts as a release.
    const bool down = profile::JsonGetString(event, "Action") == "down";
    look.pszActionStyle = down ? kDownStyle : kUpStyle;
    // A type or button that is no whole number matches no row.
    auto whole = [&](const char* key) {
        const Json::Value& member = profile::JsonMember(event, key);
        return member.isIntegral() ? profile::JsonInt(member) : -1;
    };
    const int type = whole("Type");
    const int button = whole("Button");
    switch (type) {
        case kEventKey:
        case kEventModifier: {
            look.pszNameStyle = kKeyStyle;
            // Keys are looked up among the plain keys, modifiers among the first eight rows.
            const int first = type == kEventKey ? pages::kModifierRowCount : 0;
            const int last = type == kEventKey ? pages::kKeyNameRowCount : pages::kModifierRowCount;
            for (int i = first; i < last; ++i) {
                const win::DWORD code = pages::g_KeyNameTable[static_cast<std::size_t>(i)].dwCode;
                const int usage = static_cast<int>(code & 0xFF);
                const int modifier = static_cast<int>((code >> 8) & 0xFF);
                // The unused byte must be 0, so a code that combines a modifier with a key matches
                // neither kind. Key button 4 matches 0x00200004 but not 0x00200104.
                const bool match =
                    (code >> 16) == 32 && (type == kEventKey ? modifier == 0 && usage == button
                                                             : usage == 0 && modifier == button);
                if (match) {
                    look.strName = pages::g_KeyNameTable[static_cast<std::size_t>(i)].pszName;
                    break;
                }
            }
            break;
        }
        case kEventMouseButton:
            look.pszNameStyle = kMouseStyle;
            for (int i = 0; i < kRecordedMouseRows; ++i) {
                // The press and release rows of a button share one name, so the first hit is
                // enough: button 0x10 stops at row 6 even for a release.
                if (g_MouseActionTable[static_cast<std::size_t>(i)].byButton == button) {
                    look.strName = g_MouseActionTable[static_cast<std::size_t>(i)].pszName;
                    break;
                }
            }
            break;
        case kEventMoveHorizontal:
        case kEventMoveVertical: {
            look.pszNameStyle = kMouseStyle;
            look.pszActionStyle = kTextStyle;
            // For movements "Action" carries the direction. Type 4 with "down" gives 0x84, left;
            // type 5 with "up" gives 0x05, down.
            const auto wanted = static_cast<win::BYTE>(type | (down ? kPress : 0));
            for (const MoveName& move : kMoveNames) {
                if (move.byEvent == wanted) {
                    look.strName = move.pszName;
                    break;
                }
            }
            // A movement has no button, so "Button" holds its distance, and 25 is shown as "25".
            look.strActionText = dui::FormatString(u"%d", button);
            break;
        }
        // Types 2 and 3 get the styles only; their name and action text stay empty.
        case 2:
        case 3:
            look.pszNameStyle = kMouseStyle;
            look.pszActionStyle = kTextStyle;
            break;
        default:
            break;
    }
    return look;
}

}  // namespace editor
