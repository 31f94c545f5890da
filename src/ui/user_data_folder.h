// The per-user data folder of the program, where the dialogs keep their small files.
#pragma once

#include "platform/dui/dui_string.h"

namespace ui {

// "DoRirudu_R57" under the user's local application-data folder, created when missing, with a
// trailing separator; empty when there is no such folder.
[[nodiscard]] dui::CDuiString GetUserDataFolder();

}  // namespace ui
