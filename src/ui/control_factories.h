// Registers the custom controls of the layouts with the UI library's control factory.
#pragma once

namespace ui {

// Registers every custom control under "C" + its layout tag + "UI"; idempotent. Start-up calls it
// before the first layout is built.
void RegisterUiControls();

}  // namespace ui
