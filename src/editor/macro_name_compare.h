// Macro names are unique without regard to letter case, in any script the user types.
#pragma once

#include <string_view>

namespace editor {

// Simple case folding: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and full-width letters
// fold to lower case one unit at a time; anything else compares as it is.
[[nodiscard]] char16_t FoldNameUnit(char16_t c);
[[nodiscard]] bool SameMacroName(std::u16string_view a, std::u16string_view b);

}  // namespace editor
