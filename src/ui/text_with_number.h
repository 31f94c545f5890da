// Language texts that carry a number: the text is never a format, so a translation holding other
// '%' sequences shows them as written.
#pragma once

#include "platform/dui/dui_string.h"

namespace ui {

// `text` with its first "%d" replaced by `number`; a text without one is returned as it is.
[[nodiscard]] dui::CDuiString TextWithNumber(const dui::CDuiString& text, int number);

}  // namespace ui
