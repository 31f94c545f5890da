// Tray menu placement: off the panel at each screen edge, unchanged without a panel.
#include "app/tray_menu_anchor.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Feeds fixed rectangles to two functions that together place the tray menu: PanelOfMonitor
// derives the panel from monitor and work area, and TrayMenuAnchor moves the menu point off that
// panel. The all-zero rectangle links the two tables, since the first function returns it for a
// monitor without a panel and the second then leaves the anchor as given.
TEST(TrayMenuAnchor, OpensBesideThePanelAtEachEdge) {
    struct Case {
        const char* edge;
        win::RECT panel;
        win::POINT point;
        win::DWORD alignment;
    };
    const win::POINT cursor{900, 500};
    // The coordinate along the panel stays the cursor's. The other goes one pixel past the edge at
    // the top (30 to 31), left (48 to 49) and right (1872 to 1871), but 20 pixels above it at the
    // bottom (1040 to 1020).
    const Case cases[] = {
        {"top", {0, 0, 1920, 30}, {900, 31}, 12},
        {"left", {0, 0, 48, 1080}, {49, 500}, 18},
        {"bottom", {0, 1040, 1920, 1080}, {900, 1020}, 24},
        {"right", {1872, 0, 1920, 1080}, {1871, 500}, 24},
        {"none", {0, 0, 0, 0}, cursor, 6},
        {"floating", {100, 100, 300, 140}, cursor, 6},
    };
    for (const Case& c : cases) {
        const MenuAnchor anchor = TrayMenuAnchor({cursor, 6}, c.panel);
        EXPECT_EQ(anchor.point.x, c.point.x) << c.edge;
        EXPECT_EQ(anchor.point.y, c.point.y) << c.edge;
        EXPECT_EQ(anchor.alignment, c.alignment) << c.edge;
    }
}

TEST(TrayMenuAnchor, ThePanelIsWhatTheWorkAreaLeavesOfTheMonitor) {
    const win::RECT monitor{0, 0, 1920, 1080};
    struct Case {
        win::RECT work;
        win::RECT panel;
    };
    const Case cases[] = {
        {{0, 30, 1920, 1080}, {0, 0, 1920, 30}}, {{0, 0, 1920, 1040}, {0, 1040, 1920, 1080}},
        {{48, 0, 1920, 1080}, {0, 0, 48, 1080}}, {{0, 0, 1872, 1080}, {1872, 0, 1920, 1080}},
        {{0, 0, 1920, 1080}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const win::RECT panel = PanelOfMonitor(monitor, c.work);
        EXPECT_EQ(panel.left, c.panel.left);
        EXPECT_EQ(panel.top, c.panel.top);
        EXPECT_EQ(panel.right, c.panel.right);
        EXPECT_EQ(panel.bottom, c.panel.bottom);
    }
}

}  // namespace
}  // namespace app
