// The main window's "selectchanged", "valuechanged" and "killfocus" routing to the built-in
// devices' tabs and the device pages, and the run of the device settings window.
#include "app/main_wnd.h"
#include "editor/device_set_opener.h"

namespace app {

void CMainWnd::OnSelectChanged(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr || OnBuiltinSelectChanged(msg.pSender) ||
        OnPageSelectChanged(msg.pSender))
        return;
    if (dui::EqualsNoCase(msg.pSender->GetName().view(), u"device_select"))
        UpdateSelectedDevice();
    else if (dui::EqualsNoCase(msg.pSender->GetName().view(), u"control_light_status"))
        OnLightControlSwitch();
}
void CMainWnd::OnValueChanged(dui::TNotifyUI& msg) {
    if (msg.pSender != nullptr && !OnBuiltinValueChanged(msg.pSender))
        OnPageValueChanged(msg.pSender);
}
void CMainWnd::OnEditKillFocus(dui::TNotifyUI& msg) {
    if (msg.pSender != nullptr && !OnBuiltinEditKillFocus(msg.pSender))
        OnPageEditKillFocus(msg.pSender);
}

DeviceSetOutcome CMainWnd::RunDeviceSetWnd(const DeviceSetTarget& target) {
    const editor::DeviceSetResult run = editor::RunDeviceSetWindow(
        m_hWnd, target.zones, target.pageFlags,
        target.document != nullptr ? *target.document : Json::Value(), target.path, target.keyIndex,
        target.deviceKind, target.lightIndex, target.dpi, m_hDeviceSetWnd, target.vendorId,
        target.productId);
    return {static_cast<int>(run.result), run.profileChanged};
}

}  // namespace app
