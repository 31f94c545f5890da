// Monitor size to DPI step.
#include "app/data/monitor_dpi_step.h"

namespace app {

int DpiStepForMonitor(int width, int height) {
    int step = 96;
    if (width >= 2176 && height > 1350) {
        step = 144;
        if (width > 2900 && height > 1800) {
            step = 192;
        }
    }
    return step;
}

}  // namespace app
