// Control names as the main window's layouts write them: compared without regard to ASCII case,
// numbered sets named by a prefix and the index.
#pragma once

#include <string>
#include <string_view>

#include "platform/dui/dui_string.h"

namespace app {

[[nodiscard]] inline bool Is(std::u16string_view a, std::u16string_view b) {
    return dui::EqualsNoCase(a, b);
}

// `prefix` followed by `index` in decimal.
[[nodiscard]] inline std::u16string Numbered(const char16_t* prefix, int index) {
    const std::string digits = std::to_string(index);
    return prefix + std::u16string(digits.begin(), digits.end());
}

}  // namespace app
