// CNotifyPump: map entries, chaining to the base's entries, virtual windows.
#include <gtest/gtest.h>

#include "platform/dui/control.h"
#include "platform/dui/notify_pump.h"

namespace dui {
namespace {

// Sends hand-built notifications through a pump's handler map and checks which handler answers
// each one. Two pumps related by inheritance share one log string, and an unrelated third pump
// with its own log is attached under a virtual window name. Handlers are added in the
// constructors, base class first, and append to the log, so comparing the whole string checks both
// the choice of handler and the order.
class BasePump : public CNotifyPump {
  public:
    BasePump() {
        AddNotifyHandler(u"click", u"", [this](TNotifyUI&) { log += "base-click;"; });
        AddNotifyHandler(u"selectchanged", u"", [this](TNotifyUI&) { log += "base-select;"; });
    }
    std::string log;
};

class DerivedPump : public BasePump {
  public:
    DerivedPump() {
        AddNotifyHandler(u"click", u"okbtn", [this](TNotifyUI&) { log += "derived-ok;"; });
    }
};

class PagePump : public CNotifyPump {
  public:
    PagePump() {
        AddNotifyHandler(u"click", u"", [this](TNotifyUI& msg) {
            log += "page-click:" + msg.pSender->GetName().ToUtf8() + ";";
        });
    }
    std::string log;
};

TNotifyUI Msg(const char16_t* type, CControlUI* sender, const char16_t* vwnd = u"") {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.sVirtualWnd = vwnd;
    return msg;
}

TEST(NotifyPump, DerivedEntriesFirstThenTheBaseAndVirtualWindows) {
    CControlUI ok;
    ok.SetName(u"OKBTN");
    CControlUI other;
    other.SetName(u"other");
    DerivedPump pump;
    PagePump page;
    ASSERT_TRUE(pump.AddVirtualWnd(u"mainpage", &page));
    EXPECT_FALSE(pump.AddVirtualWnd(u"mainpage", &page));

    auto m1 = Msg(u"click", &ok);
    pump.NotifyPump(m1);  // names compare without case
    auto m2 = Msg(u"click", &other);
    pump.NotifyPump(m2);
    auto m3 = Msg(u"selectchanged", &ok);
    pump.NotifyPump(m3);
    auto m4 = Msg(u"Click", &ok);  // types compare exactly
    pump.NotifyPump(m4);
    // One entry for each handled message: m1 gives derived-ok, m2 base-click, m3 base-select and
    // m4 nothing. The click from OKBTN therefore stopped at the derived entry and did not reach
    // the base's click entry as well.
    EXPECT_EQ(pump.log, "derived-ok;base-click;base-select;");

    auto m5 = Msg(u"click", &other, u"MainPage");
    pump.NotifyPump(m5);
    EXPECT_EQ(page.log, "page-click:other;");
    // A virtual window without an entry lets the owner's map handle it.
    auto m6 = Msg(u"selectchanged", &other, u"mainpage");
    pump.NotifyPump(m6);
    EXPECT_EQ(pump.log, "derived-ok;base-click;base-select;base-select;");
    EXPECT_TRUE(pump.RemoveVirtualWnd(u"mainpage"));
    // Once the name is removed it no longer leads to the page, so the page's log must not grow.
    auto m7 = Msg(u"click", &other, u"mainpage");
    pump.NotifyPump(m7);
    EXPECT_EQ(page.log, "page-click:other;");
}

}  // namespace
}  // namespace dui
