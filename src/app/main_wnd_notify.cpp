// Routing of the interface's notifications to the main window's handlers.
#include "app/main_wnd.h"

namespace app {

void CMainWnd::Notify(dui::TNotifyUI& msg) {
    const dui::CDuiString& type = msg.sType;
    // Types compare exactly; at most one handler runs, then the pump dispatches as usual.
    if (type == u"windowinit")
        OnWindowInit(msg);
    else if (type == u"windowsize")
        OnWindowSize(msg);
    else if (type == u"colorchanged" || type == u"itemclick" || type == u"textchanged")
        OnColorChanged(msg);
    else if (type == u"click")
        OnControlClick(msg);
    else if (type == u"selectchanged")
        OnSelectChanged(msg);
    else if (type == u"valuechanged")
        OnValueChanged(msg);
    else if (type == u"movevaluechanged")
        OnMoveValueChanged(msg);
    else if (type == u"itemselect")
        OnItemSelect(msg);
    else if (type == u"click_wpremove")
        OnGameModeRemove(msg.pSender);
    else if (type == u"click_wpadd")
        OnGameModeAdd(msg.pSender);
    else if (type == u"click_wpedit")
        OnGameModeEdit(msg.pSender);
    else if (type == u"click_wpselect")
        OnGameModeSelect(msg.pSender);
    else if (type == u"killfocus")
        OnEditKillFocus(msg);
    else if (type == u"click_select_end")
        OnSelectEnd(msg);
    // "msleave" and "msenter" have no handler of their own.
    WindowImplBase::Notify(msg);
}

}  // namespace app
