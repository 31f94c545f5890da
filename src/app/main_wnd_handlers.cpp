// Main-window handlers whose subsystems (device list, pages, settings, game modes) are still to
// come: each does nothing yet.
#include "app/main_wnd.h"

namespace app {

void CMainWnd::OnWindowSize(dui::TNotifyUI& msg) {
    (void)msg;
}
void CMainWnd::OnColorChanged(dui::TNotifyUI& msg) {
    (void)msg;
}
void CMainWnd::OnControlClick(dui::TNotifyUI& msg) {
    (void)msg;
}
void CMainWnd::OnSelectChanged(dui::TNotifyUI& msg) {
    (void)msg;
}
void CMainWnd::OnValueChanged(dui::TNotifyUI& msg) {
    (void)msg;
}
void CMainWnd::OnMoveValueChanged(dui::TNotifyUI& msg) {
    (void)msg;
}
void CMainWnd::OnItemSelect(dui::TNotifyUI& msg) {
    (void)msg;
}
void CMainWnd::OnEditKillFocus(dui::TNotifyUI& msg) {
    (void)msg;
}
void CMainWnd::OnSelectEnd(dui::TNotifyUI& msg) {
    (void)msg;
}
void CMainWnd::OnGameModeRemove(dui::CControlUI* sender) {
    (void)sender;
}
void CMainWnd::OnGameModeAdd(dui::CControlUI* sender) {
    (void)sender;
}
void CMainWnd::OnGameModeEdit(dui::CControlUI* sender) {
    (void)sender;
}
void CMainWnd::OnGameModeSelect(dui::CControlUI* sender) {
    (void)sender;
}

void CMainWnd::OnHeadsetPresence(bool present) {
    (void)present;
}

void CMainWnd::DestroyExtraDevicePages() {}

}  // namespace app
