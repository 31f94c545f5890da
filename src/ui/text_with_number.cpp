#include "ui/text_with_number.h"

#include <string>

namespace ui {

dui::CDuiString TextWithNumber(const dui::CDuiString& text, int number) {
    std::u16string out(text.view());
    const std::size_t at = out.find(u"%d");
    if (at == std::u16string::npos)
        return text;
    const std::string digits = std::to_string(number);
    out.replace(at, 2, std::u16string(digits.begin(), digits.end()));
    return dui::CDuiString(out.c_str());
}

}  // namespace ui
