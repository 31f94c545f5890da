// Case-insensitive name comparison for registry keys and values, INI sections and keys, and module
// names. Only ASCII letters fold: these names are ASCII, and folding other letters would need a
// locale, which the process must not change.
#pragma once

#include <string>
#include <string_view>

namespace win {

template <typename Char>
constexpr Char FoldAscii(Char c) {
    return (c >= Char('A') && c <= Char('Z')) ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// `text` with its ASCII letters in lower case, as a key for lookups that ignore case.
inline std::u16string FoldedAscii(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded)
        c = FoldAscii(c);
    return folded;
}

template <typename Char>
constexpr bool EqualsNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    return EqualsNoCase<char>(a, b);
}

constexpr bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return EqualsNoCase<char16_t>(a, b);
}

}  // namespace win
