// Storage of the mouse key pictures' tool-tip texts.
#include "app/services/game_mode_texts.h"

namespace app {

dui::CDuiString g_strKeyCoverTitle1;
dui::CDuiString g_strKeyCoverText1;
dui::CDuiString g_strKeyCoverTitle3;
dui::CDuiString g_strKeyCoverText3;
dui::CDuiString g_strMiddleKeyTitle;
dui::CDuiString g_strMiddleKeyText;

}  // namespace app
