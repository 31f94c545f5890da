// Language texts that carry a number or names: the text is never a format, so a translation
// holding other '%' sequences shows them as written.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/dui/dui_string.h"

namespace ui {

// `text` with its first "%d" replaced by `number`; a text without one is returned as it is.
[[nodiscard]] dui::CDuiString TextWithNumber(const dui::CDuiString& text, int number);

// `text` with its "%s" replaced by `values` in order; a "%s" without a value stays as written,
// and a value is never searched for further "%s".
[[nodiscard]] std::u16string TextWithTexts(std::u16string_view text,
                                           std::initializer_list<std::u16string_view> values);

}  // namespace ui
