// The tray icon's menu, opened beside the desktop panel.
#include "app/main_wnd.h"
#include "app/tray_menu_anchor.h"
#include "platform/dui/controls/menu.h"
#include "platform/dui/display.h"
#include "platform/win/window.h"

namespace app {

void CMainWnd::ShowTrayMenu() {
    // Menus delete themselves when they close; the previous tray menu is closed, never deleted
    // here.
    dui::CMenuWnd::CloseAllMenus();
    MenuAnchor anchor{{0, 0}, dui::eMenuAlignment_Left | dui::eMenuAlignment_Top};
    dui::GetCursorPos(&anchor.point);
    win::RECT panel{};
    if (win::HWND taskbar = win::FindWindowW(u"Shell_TrayWnd", u"")) {
        win::GetWindowRect(taskbar, &panel);
    } else {
        const dui::MonitorInfo monitor = dui::CurrentDisplay().MonitorFromRect(
            {anchor.point.x, anchor.point.y, anchor.point.x + 1, anchor.point.y + 1});
        panel = PanelOfMonitor(monitor.rcMonitor, monitor.rcWork);
    }
    anchor = TrayMenuAnchor(anchor, panel);
    // Deletes itself when it closes, or at once when it cannot open.
    auto* menu = new dui::CMenuWnd();
    (void)menu->Init(nullptr, dui::STRINGorID(u"menu.xml"), anchor.point, &m_pm, nullptr,
                     anchor.alignment);
}

}  // namespace app
