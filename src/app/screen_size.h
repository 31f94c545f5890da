// The primary screen's size in pixels, taken at window initialisation (and again when the display
// changes); the device pages write it into their settings records. Interface thread only.
#pragma once

namespace app {

extern int g_nScreenWidth;
extern int g_nScreenHeight;

}  // namespace app
