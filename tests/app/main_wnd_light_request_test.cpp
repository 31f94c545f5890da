// Light-control requests of another application, end to end: a separate process broadcasts them
// over a private session bus, the running main window follows, and it never answers a request
// with a light-control notification of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_messages.h"
#include "main_wnd_test_support.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/dui/container.h"
#include "platform/dui/option.h"
#include "platform/win/broadcast_bus.h"
#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/helper_process.h"
#include "platform/win/private_session_bus.h"
#include "platform/win/registered_message.h"
#include "platform/win/scoped_env.h"

namespace app {
namespace {

using win::testing_support::HelperProcess;
using win::testing_support::PrivateSessionBus;
using win::testing_support::ScopedEnv;

// The requests the helper process sends, as "wParam:lParam" pairs separated by commas, in steps
// separated by semicolons.
constexpr const char* kRequestsVariable = "VELMO_TEST_LIGHT_REQUESTS";
// What the test writes to the helper's standard input to have it send the next step.
constexpr char kNextStep = 'n';

std::vector<std::pair<win::WPARAM, win::LPARAM>> ParseRequests(const char* text) {
    std::vector<std::pair<win::WPARAM, win::LPARAM>> requests;
    std::stringstream in(text != nullptr ? text : "");
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto colon = item.find(':');
        if (colon == std::string::npos)
            continue;
        requests.emplace_back(std::stoull(item.substr(0, colon)),
                              std::stoll(item.substr(colon + 1)));
    }
    return requests;
}

// Runs only in the copy the tests below start: another application that sends the steps of
// requests named in its environment (separated by semicolons), one step each time the test asks
// on standard input, then leaves. One copy for every step: each start of a test program costs
// more than the whole exchange.
TEST(LightRequestSender, DISABLED_SendRequests) {
    RegisterInstanceMessage();
    RegisterFurtherAppMessages();
    ASSERT_TRUE(win::ConnectBroadcastBus());
    const char* steps = std::getenv(kRequestsVariable);
    std::stringstream in(steps != nullptr ? steps : "");
    std::string step;
    while (std::getline(in, step, ';')) {
        ASSERT_EQ(win::testing_support::ReadByte(STDIN_FILENO), kNextStep);
        for (const auto& [wParam, lParam] : ParseRequests(step.c_str())) {
            win::DWORD recipients = win::BSM_APPLICATIONS;
            EXPECT_EQ(win::BroadcastSystemMessageW(
                          win::BSF_POSTMESSAGE | win::BSF_IGNORECURRENTTASK, &recipients,
                          g_uLightControlRequestMsg, wParam, lParam),
                      1);
        }
    }
    // Leaves only once the queued signals are out.
    win::DisconnectBroadcastBus();
}

// Counts the requests that reached the window (the paint manager sees them after the window).
class RequestCounter : public dui::IMessageFilterUI {
  public:
    win::LRESULT MessageHandler(win::UINT uMsg, win::WPARAM, win::LPARAM, bool& bHandled) override {
        bHandled = false;
        if (uMsg == g_uLightControlRequestMsg)
            ++count;
        return 0;
    }
    int count = 0;
};

// Every broadcast signal on the bus, as another application would hear them.
class BusListener {
  public:
    BusListener()
        : m_bus(win::BroadcastBus::Connect([this](const win::BroadcastSignal& signal) {
              std::lock_guard guard(m_lock);
              m_heard.push_back(signal);
          })) {}
    [[nodiscard]] bool IsConnected() const { return m_bus != nullptr && m_bus->IsConnected(); }
    [[nodiscard]] int Count(const char16_t* name) {
        const std::string utf8 = win::Utf16ToUtf8(name);
        std::lock_guard guard(m_lock);
        int n = 0;
        for (const win::BroadcastSignal& signal : m_heard)
            n += signal.name == utf8 ? 1 : 0;
        return n;
    }

  private:
    std::mutex m_lock;
    std::vector<win::BroadcastSignal> m_heard;
    std::unique_ptr<win::BroadcastBus> m_bus;
};

class LightRequestTest : public testing::MainWndTest {
  protected:
    void SetUp() override {
        if (bus.state() == PrivateSessionBus::State::kNotInstalled)
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_EQ(bus.state(), PrivateSessionBus::State::kRunning);
        ASSERT_TRUE(win::ConnectBroadcastBus());
        StartUp();
        window->GetPaintManager().AddMessageFilter(&counter);
        // The title bar's option that shows the state.
        option = dynamic_cast<dui::COptionUI*>(Find(u"control_light_status"));
        ASSERT_NE(option, nullptr);
        ASSERT_TRUE(listener.IsConnected());
    }
    void TearDown() override {
        if (window != nullptr)
            window->GetPaintManager().RemoveMessageFilter(&counter);
        win::DisconnectBroadcastBus();
    }

    // Another process is started to send `steps` of requests one by one.
    void StartSender(const std::string& steps) {
        ScopedEnv env(kRequestsVariable, steps.c_str());
        sender.emplace("LightRequestSender.DISABLED_SendRequests");
    }
    // The sender sends its next step; true once all of its requests reached the window.
    bool SendNextStep(const char* requests) {
        const int before = counter.count;
        const int expected = static_cast<int>(ParseRequests(requests).size());
        if (!sender->Started() || !sender->Tell(kNextStep))
            return false;
        return PumpUntil([&] { return counter.count - before == expected; });
    }

    // The device pages whose light control is `on`, and all of them.
    std::size_t PagesWithLightControl(bool on) const {
        std::size_t n = 0;
        auto count = [&](const auto& pages) {
            for (const auto* page : pages)
                n += (page->IsLightControl() != 0) == on ? 1 : 0;
        };
        count(window->GetMousePages());
        count(window->GetKeyboardPages());
        count(window->GetMousePadPages());
        return n;
    }
    std::size_t PageCount() const {
        return window->GetMousePages().size() + window->GetKeyboardPages().size() +
               window->GetMousePadPages().size();
    }

    PrivateSessionBus bus;
    BusListener listener;
    RequestCounter counter;
    dui::COptionUI* option = nullptr;
    std::optional<HelperProcess> sender;
};

TEST_F(LightRequestTest, AnotherApplicationSwitchesTheLightControlWithoutANotificationInReturn) {
    ASSERT_TRUE(window->IsLightControlOn());
    ASSERT_GT(PageCount(), 0u);
    struct Step {
        const char* requests;
        bool on;
        const char16_t* toolTip;  // as the language in use (English on a first start) says
    };
    const char16_t* onText = u"Light control on: this program drives the device lights";
    const char16_t* offText = u"Light control off: other programs may drive the device lights";
    const Step steps[] = {
        {"1:0", false, offText},
        {"1:1", true, onText},
        // Other senders' values: wParam must be 1, lParam 0 or 1.
        {"0:0,2:0,1:7,1:-1", true, onText},
        {"1:0,3:1,1:2", false, offText},
    };
    std::string all;
    for (const Step& step : steps)
        all += std::string(all.empty() ? "" : ";") + step.requests;
    StartSender(all);
    int sent = 0;
    for (const Step& step : steps) {
        ASSERT_TRUE(SendNextStep(step.requests)) << step.requests;
        sent += static_cast<int>(ParseRequests(step.requests).size());
        EXPECT_EQ(window->IsLightControlOn(), step.on) << step.requests;
        EXPECT_EQ(option->IsSelected(), !step.on) << step.requests;
        EXPECT_EQ(option->GetToolTip(), dui::CDuiString(step.toolTip)) << step.requests;
        EXPECT_EQ(PagesWithLightControl(step.on), PageCount()) << step.requests;
    }
    ASSERT_EQ(sender->Wait(), 0);

    // The listener heard every request; a notification sent in answer would have left this
    // process before our own marker, which comes last.
    win::DWORD recipients = win::BSM_APPLICATIONS;
    win::BroadcastSystemMessageW(win::BSF_POSTMESSAGE | win::BSF_IGNORECURRENTTASK, &recipients,
                                 g_uUpdaterMsg, 0, 0);
    ASSERT_TRUE(PumpUntil([&] {
        return listener.Count(kUpdaterMessageName) == 1 &&
               listener.Count(kLightControlRequestMessageName) == sent;
    }));
    EXPECT_EQ(listener.Count(kLightControlNotifyMessageName), 0);
}

}  // namespace
}  // namespace app
