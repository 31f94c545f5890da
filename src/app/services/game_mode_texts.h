// Tool-tip titles and texts of the mouse key pictures (the key covers' keys and the middle key);
// the main window hands them to the pictures at initialisation, and the cover panel's summary
// reads back their first lines.
#pragma once

#include "platform/dui/dui_string.h"

namespace app {

extern dui::CDuiString g_strKeyCoverTitle1;
extern dui::CDuiString g_strKeyCoverText1;
extern dui::CDuiString g_strKeyCoverTitle3;
extern dui::CDuiString g_strKeyCoverText3;
extern dui::CDuiString g_strMiddleKeyTitle;
extern dui::CDuiString g_strMiddleKeyText;

}  // namespace app
