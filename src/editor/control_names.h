// Control names as the editors' layouts write them: compared without regard to ASCII case.
#pragma once

#include "platform/dui/dui_string.h"

namespace editor {

[[nodiscard]] inline bool Is(const dui::CDuiString& name, dui::LPCTSTR expected) {
    return name.CompareNoCase(expected) == 0;
}

}  // namespace editor
