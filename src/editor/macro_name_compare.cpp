/*
 * Folds each UTF-16 unit on its own and compares names unit by unit, so names of different length
 * never match.
 */
#include "editor/macro_name_compare.h"

namespace editor {

char16_t FoldNameUnit(char16_t c) {
    // 0xD7 is the multiplication sign, which has no small form.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    // Latin Extended-A pairs capitals and small letters; the odd stretch 0x139-0x148 and
    // 0x179-0x17E has its capitals on odd units.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x178 && c != 0x17F) {
        // Capitals come first in each pair: 0x139 folds to 0x13A here, 0x100 to 0x101 elsewhere.
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddCapitals ? (c % 2 == 1) : (c % 2 == 0))
            return static_cast<char16_t>(c + 1);
        return c;
    }
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return static_cast<char16_t>(c + 0x20);
    // These capitals lie 0x50 below their small letters: 0x401 folds to 0x451.
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 0x50);
    if (c >= 0xFF21 && c <= 0xFF3A)
        return static_cast<char16_t>(c + 0x20);
    return c;
}

bool SameMacroName(std::u16string_view a, std::u16string_view b) {
    // Equal lengths also keep b[i] within range.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldNameUnit(a[i]) != FoldNameUnit(b[i]))
            return false;
    }
    return true;
}

}  // namespace editor
