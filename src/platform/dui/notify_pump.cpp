// CNotifyPump: message-map dispatch and virtual windows.
#include "platform/dui/notify_pump.h"

#include "platform/dui/control.h"

namespace dui {

// Routes a notification to at most one handler per dispatch: NotifyPump tries the pump registered
// for the virtual window first, then its own entries if that name is unknown or nothing there
// matched.
bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
    if (pObject == nullptr || strName.IsEmpty())
        return false;
    // A name already present keeps its first pump and the call returns false. The map holds plain
    // pointers, so a pump must outlive its registration.
    return m_virtualWnds.emplace(FoldName(strName.view()), pObject).second;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) {
    return m_virtualWnds.erase(FoldName(strName.view())) > 0;
}

void CNotifyPump::AddNotifyHandler(LPCTSTR type, LPCTSTR controlName, Handler handler) {
    m_entries.insert(m_entries.begin(),
                     Entry{CDuiString(type), CDuiString(controlName), std::move(handler)});
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
    const CDuiString sender = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
    for (const Entry& e : m_entries) {
        if (e.type != msg.sType)
            continue;
        // A notification without a sender has an empty name, so just the entries without a control
        // name can match it.
        if (!e.control.IsEmpty() && e.control.CompareNoCase(sender) != 0)
            continue;
        Handler handler = e.handler;  // the handler may change the map
        handler(msg);
        return true;
    }
    return false;
}

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
    if (!msg.sVirtualWnd.IsEmpty()) {
        auto it = m_virtualWnds.find(FoldName(msg.sVirtualWnd.view()));
        if (it != m_virtualWnds.end() && it->second->LoopDispatch(msg))
            return;
    }
    LoopDispatch(msg);
}

}  // namespace dui
