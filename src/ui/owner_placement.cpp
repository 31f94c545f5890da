// Placing a tool window beside its owner.
#include "ui/owner_placement.h"

#include "platform/win/constants.h"
#include "platform/win/window.h"

namespace ui {

// Positions one window relative to another's screen rectangle in a single move: at dpi 144 the
// offsets become 45 and 90, so an owner with right 1000 and top 100 puts a 200-wide window at 755,
// 190.
void PlaceBesideOwner(win::HWND window, win::HWND owner, int dpi, win::UINT extraFlags) {
    if (window == nullptr || owner == nullptr)
        return;
    win::RECT own{};
    win::RECT main{};
    win::GetWindowRect(window, &own);
    win::GetWindowRect(owner, &main);
    const int x = main.right - (own.right - own.left) - 30 * dpi / 96;
    const int y = main.top + 60 * dpi / 96;
    win::SetWindowPos(window, nullptr, x, y, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | extraFlags);
}

}  // namespace ui
