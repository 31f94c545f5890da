// NotifyRecorder: a notifier that keeps every notification as "type:sender" for order checks.
#pragma once

#include <string>
#include <vector>

#include "platform/dui/control.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/codepage.h"

namespace dui::testing {

// Turns each notification into one UTF-8 string and appends it to a list, so a test can compare
// order by plain string equality. Given a manager, the constructor registers the recorder and the
// destructor removes it, so the manager has to outlive the recorder; with null, the owner has to
// pass notifications to Notify itself.
class NotifyRecorder : public INotifyUI {
  public:
    explicit NotifyRecorder(CPaintManagerUI* pm = nullptr) : m_pm(pm) {
        if (m_pm != nullptr)
            m_pm->AddNotifier(this);
    }
    ~NotifyRecorder() override {
        if (m_pm != nullptr)
            m_pm->RemoveNotifier(this);
    }
    NotifyRecorder(const NotifyRecorder&) = delete;
    NotifyRecorder& operator=(const NotifyRecorder&) = delete;

    void Notify(TNotifyUI& msg) override {
        const CDuiString sender = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
        m_events.push_back(win::Utf16ToUtf8(msg.sType.view()) + ":" +
                           win::Utf16ToUtf8(sender.view()));
    }
    // Events whose type is one of `types` (all events when empty).
    [[nodiscard]] std::vector<std::string> Events(std::vector<std::string> types = {}) const {
        if (types.empty())
            return m_events;
        std::vector<std::string> out;
        for (const auto& e : m_events) {
            // The type ends at the first colon: "click:ok" gives "click", and an event without a
            // sender is stored as "click:".
            const std::string type = e.substr(0, e.find(':'));
            for (const auto& t : types) {
                if (t == type)
                    out.push_back(e);
            }
        }
        return out;
    }
    void Clear() { m_events.clear(); }

  private:
    CPaintManagerUI* m_pm;
    std::vector<std::string> m_events;
};

}  // namespace dui::testing
