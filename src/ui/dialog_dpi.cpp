// The DPI rule of the program's dialogs.
#include "ui/dialog_dpi.h"

#include <algorithm>
#include <array>

#include "platform/win/trace.h"

namespace ui {

int ValidateDialogDpi(int requested, int current, const char* traceText) {
    // 0 is what callers pass when they have no DPI to give; forcing 96 then would shrink every
    // window of a scaled session.
    if (requested == 0)
        return current;
    if (IsAcceptedDpi(requested))
        return requested;
    win::Trace("%s", traceText);
    return 96;
}

bool IsAcceptedDpi(int dpi) {
    static constexpr std::array<int, 7> kAccepted{48, 72, 96, 120, 144, 168, 192};
    return std::find(kAccepted.begin(), kAccepted.end(), dpi) != kAccepted.end();
}

}  // namespace ui
