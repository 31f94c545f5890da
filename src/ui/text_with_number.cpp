// Language texts with numbers and names put in.
#include "ui/text_with_number.h"

#include <string>

namespace ui {

dui::CDuiString TextWithNumber(const dui::CDuiString& text, int number) {
    std::u16string out(text.view());
    const std::size_t at = out.find(u"%d");
    if (at == std::u16string::npos)
        return text;
    const std::string digits = std::to_string(number);
    // Digits and the minus sign are ASCII, so widening each char is enough. With 3, "%d of %d"
    // becomes "3 of %d".
    out.replace(at, 2, std::u16string(digits.begin(), digits.end()));
    return dui::CDuiString(out.c_str());
}

std::u16string TextWithTexts(std::u16string_view text,
                             std::initializer_list<std::u16string_view> values) {
    std::u16string out;
    auto value = values.begin();
    std::size_t from = 0;
    // The search goes on in the source text behind the placeholder, not in the output, so inserted
    // values are not scanned. "%s: %s" with the one value "A" gives "A: %s".
    for (std::size_t at = text.find(u"%s");
         at != std::u16string_view::npos && value != values.end(); at = text.find(u"%s", from)) {
        out.append(text.substr(from, at - from));
        out.append(*value++);
        from = at + 2;
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace ui
