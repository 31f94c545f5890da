// The name a key tip shows for a key's assignment: the text of the key, function or macro its
// code stands for. Shared by the pages' key tips and the main window's key lists.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dui/dui_string.h"
#include "platform/win/types.h"

namespace pages {

// The displayed text of a language key.
using LanguageText = std::function<std::u16string(std::u16string_view key)>;

// Who names: the mouse page shows the keyboard-only M keys (type 0xD0) as switched off.
enum class AssignmentNaming { kKeyboard, kMouse };

// The name of `code` (type, p1, p2 packed as in "Assignment"); nullopt where a key tip is left as
// it was (a type without names, a code no list holds, a macro number beyond `macroNames`).
// Keyboard codes (type 0x00 or 0x20) match a named key on all three bytes; otherwise each
// modifier bit set in p1 and the key in p2 are named one by one, joined by "+". Macro names are
// shown as they stand; a type the program does not know is "关闭".
std::optional<std::u16string> NameAssignment(win::DWORD code,
                                             std::span<const dui::CDuiString> macroNames,
                                             const LanguageText& text,
                                             AssignmentNaming naming = AssignmentNaming::kKeyboard);

}  // namespace pages
