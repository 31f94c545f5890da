// CNotifyPump: routes notifications through message maps. An entry names a type and a control
// (empty: any control); the first matching entry handles the notification. Entries added later
// are searched first, so a derived class (whose constructor runs after its base's) overrides
// the base's entries and falls back to them otherwise: that is how maps chain. Virtual windows are
// pumps of their own: a notification whose sender lies under a container marked virtualwnd="name"
// goes to the pump added under that name.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/dui/ui_defs.h"

namespace dui {

class CNotifyPump {
  public:
    using Handler = std::function<void(TNotifyUI&)>;

    virtual ~CNotifyPump() = default;

    bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
    bool RemoveVirtualWnd(CDuiString strName);
    // Dispatches to the virtual window named by the notification, else through the own map.
    void NotifyPump(TNotifyUI& msg);
    // Runs the first matching entry of the own map; false when none matched.
    bool LoopDispatch(TNotifyUI& msg);

  protected:
    // Adds a map entry (searched before every entry added earlier).
    void AddNotifyHandler(LPCTSTR type, LPCTSTR controlName, Handler handler);

  private:
    struct Entry {
        CDuiString type;
        CDuiString control;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    std::map<std::u16string, CNotifyPump*> m_virtualWnds;
};

}  // namespace dui
