// Tray menu placement beside the desktop panel.
#include "app/tray_menu_anchor.h"

#include "platform/dui/controls/menu.h"

namespace app {

// Works out the strip a taskbar occupies and moves a menu's point off it. PanelOfMonitor yields
// the rectangle in the form TrayMenuAnchor takes, and its empty result leaves the anchor
// unchanged.
MenuAnchor TrayMenuAnchor(MenuAnchor anchor, const win::RECT& panel) {
    const win::LONG width = panel.right - panel.left;
    const win::LONG height = panel.bottom - panel.top;
    if (width <= 0 || height <= 0)
        return anchor;
    // Top and left panels both start at the origin, so their shape decides; a square one changes
    // nothing.
    if (panel.left == 0 && panel.top == 0) {
        if (height < width) {  // along the top
            // A panel 1920 wide and 40 high gives y = 41, just below it; x stays as asked.
            anchor.point.y = height + 1;
            anchor.alignment = dui::eMenuAlignment_Right | dui::eMenuAlignment_Top;
        } else if (height > width) {  // along the left
            anchor.point.x = width + 1;
            anchor.alignment = dui::eMenuAlignment_Left | dui::eMenuAlignment_Bottom;
        }
    } else if (panel.left == 0 && panel.top > 0) {  // along the bottom
        // A panel whose top is 1040 gives y = 1020.
        anchor.point.y = panel.top - 20;
        anchor.alignment = dui::eMenuAlignment_Right | dui::eMenuAlignment_Bottom;
    } else if (panel.left > 0 && panel.top == 0) {  // along the right
        anchor.point.x = panel.left - 1;
        anchor.alignment = dui::eMenuAlignment_Right | dui::eMenuAlignment_Bottom;
    }
    return anchor;
}

// The edges are tried in the order top, bottom, left, right, and the first gap found is returned.
win::RECT PanelOfMonitor(const win::RECT& monitor, const win::RECT& work) {
    if (work.top > monitor.top)
        return {monitor.left, monitor.top, monitor.right, work.top};
    if (work.bottom < monitor.bottom)
        return {monitor.left, work.bottom, monitor.right, monitor.bottom};
    if (work.left > monitor.left)
        return {monitor.left, monitor.top, work.left, monitor.bottom};
    if (work.right < monitor.right)
        return {work.right, monitor.top, monitor.right, monitor.bottom};
    return {};
}

}  // namespace app
