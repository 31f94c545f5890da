// The main window over simulated devices, the headless display and the manual clock: resources
// from the source tree, the headset library stand-in, and ways to drive the worker threads.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_messages.h"
#include "app/app_startup.h"
#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "device/device_thread_messages.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "pages/sync_event_codes.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/ext/headset_audio_stand_in.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "sim/device_set.h"
#include "support/real_time_waits.h"

namespace app::testing {

// The source tree's resources folder, with a trailing separator.
inline dui::CDuiString SourceResources() {
    const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
    return dui::CDuiString::FromUtf8(std::string(root != nullptr ? root : ".") + "/resources/");
}

// Records the window messages the main window's paint manager sees (after the window's own
// handling), without handling them.
class MessageRecorder : public dui::IMessageFilterUI {
  public:
    win::LRESULT MessageHandler(win::UINT uMsg, win::WPARAM wParam, win::LPARAM,
                                bool& bHandled) override {
        bHandled = false;
        if (uMsg == device::UWM_DEVICE_ARRIVED_MSG)
            arrived.push_back(static_cast<int>(wParam));
        else if (uMsg == device::UWM_DEVICE_REMOVED_MSG)
            removed.push_back(static_cast<int>(wParam));
        return 0;
    }
    std::vector<int> arrived;
    std::vector<int> removed;
};

// Passes every call to the simulated devices, but refuses read-write handles while `refuse` is
// set, as a device held by another program does.
class RefusingBackend : public hid::Backend {
  public:
    explicit RefusingBackend(std::shared_ptr<hid::Backend> inner) : m_inner(std::move(inner)) {}
    std::vector<std::u16string> EnumeratePaths() override { return m_inner->EnumeratePaths(); }
    bool Claims(const hid::DevicePathParts& parts) const override { return m_inner->Claims(parts); }
    hid::DescribeResult Describe(const hid::DevicePathParts& parts) override {
        return m_inner->Describe(parts);
    }
    hid::ConnectResult Connect(const hid::DevicePathParts& parts, bool write,
                               hid::InputSink* sink) override {
        if (write && refuse) {
            ++refused;
            return {win::ERROR_ACCESS_DENIED, nullptr};
        }
        return m_inner->Connect(parts, write, sink);
    }
    std::atomic<bool> refuse{false};
    std::atomic<int> refused{0};

  private:
    std::shared_ptr<hid::Backend> m_inner;
};

// The main window with the hooks tests need: its protected parts and a skin of the test's own.
class TestMainWnd : public CMainWnd {
  public:
    // The workers call this object's overrides: they stop before this part of the object goes
    // (WindowCloser stops them before any part goes).
    ~TestMainWnd() override { StopWorkers(); }
    using CMainWnd::BroadcastLightControl;
    using CMainWnd::CheckLeftClickKept;
    using CMainWnd::CreateControl;
    using CMainWnd::DeviceOptionAt;
    using CMainWnd::FillKeyInfoList;
    using CMainWnd::GetCoverType;
    using CMainWnd::GetKeyboardImages;
    using CMainWnd::GetMouseImages;
    using CMainWnd::GetMouseSettingsImage;
    using CMainWnd::LoadKeyboardLightSettings;
    using CMainWnd::LoadMacroNames;
    using CMainWnd::LoadSettingPages;
    using CMainWnd::OnBuiltinEditKillFocus;
    using CMainWnd::OnBuiltinSelectChanged;
    using CMainWnd::OnBuiltinValueChanged;
    using CMainWnd::OnSpecialGameMode;
    using CMainWnd::OpenMouseCorrectWnd;
    using CMainWnd::OpenPageKeyEditor;
    using CMainWnd::OpenPageLogoEditor;
    using CMainWnd::ReadMouseStatus;
    using CMainWnd::RefreshDevicePages;
    using CMainWnd::RefreshKeyboardKeyTips;
    using CMainWnd::RemoveMousePage;
    using CMainWnd::RemovePageControls;
    using CMainWnd::RestoreDefaults;
    using CMainWnd::RestoreKeyboardDefaults;
    using CMainWnd::RunDeviceSetWnd;
    using CMainWnd::SelectMouseSettingPage;
    using CMainWnd::SetKeyboardKeyTip;
    using CMainWnd::ShowGameModeOverview;
    using CMainWnd::WaitBuiltinWorkers;
    dui::CDuiString skin;  // empty: the program's layout
    // The game mode's device slot the window answers; -2: the window's own answer.
    int gameModeSlot = -2;
    int GetGameModeSlot() override {
        return gameModeSlot != -2 ? gameModeSlot : CMainWnd::GetGameModeSlot();
    }
    // Whether a game mode is active as the window answers it; -1: the window's own answer.
    int gameModeActive = -1;
    [[nodiscard]] bool IsGameModeActive() const override {
        return gameModeActive != -1 ? gameModeActive != 0 : CMainWnd::IsGameModeActive();
    }
    std::vector<dui::CDuiString> baseClicks;
    // UWM_DEVICE_LINK_MSG as received: option index, linked.
    std::vector<std::pair<win::WPARAM, win::LPARAM>> linkMessages;
    // The clock time the capture thread's rest between two passes ends at; 0 during a pass.
    std::atomic<std::uint64_t> captureRestEndMs{0};

    void OnClick(dui::TNotifyUI& msg) override {
        if (msg.pSender != nullptr)
            baseClicks.push_back(msg.pSender->GetName());
    }
    void OnCaptureRest(std::uint64_t untilMs) override { captureRestEndMs = untilMs; }

  protected:
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override {
        if (uMsg == UWM_DEVICE_LINK_MSG)
            linkMessages.emplace_back(wParam, lParam);
        return CMainWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
    dui::CDuiString GetSkinFile() override {
        return skin.IsEmpty() ? CMainWnd::GetSkinFile() : skin;
    }
};

// Deletes the main window while the manual clock moves on at the pace of real time: a page's
// device worker may be inside a timed pause (the one before a closing command) when its page
// goes, and the page waits for the worker, which would never wake on a clock standing still.
// The workers stop before the object is taken apart: they call its overrides, and a window class
// derived in a test would otherwise lose its part of the object (and its overrides) under them.
struct WindowCloser {
    WindowCloser() = default;
    template <typename U>
    WindowCloser(const std::default_delete<U>& /*unused*/) {}  // NOLINT: from make_unique
    void operator()(TestMainWnd* window) const {
        auto close = [window] {
            window->StopWorkers();
            delete window;
        };
        auto* manual = dynamic_cast<win::ManualClock*>(&win::CurrentClock());
        if (manual == nullptr) {
            close();
            return;
        }
        std::atomic<bool> closed{false};
        std::thread ticker([&] {
            while (!closed.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                manual->Advance(1);
            }
        });
        close();
        closed = true;
        ticker.join();
    }
};
using MainWndPtr = std::unique_ptr<TestMainWnd, WindowCloser>;

class MainWndTest : public ::testing::Test {
  protected:
    // A display of the test's own (one with pixels) may be given.
    explicit MainWndTest(std::shared_ptr<dui::HeadlessDisplay> display = nullptr)
        : driver(std::move(display)) {
        // Each test has per-user folders of its own (the test programs' entry gives them), so
        // the single-instance lock never meets another test's or a running copy of the program.
        // No update service unless a test names one.
        ::setenv("VELMO_CLOUD_HOST", "", 1);
        dui::CPaintManagerUI::SetInstancePath(SourceResources());
        InitResources();
        RegisterInstanceMessage();
        RegisterFurtherAppMessages();
        ext::RegisterHeadsetAudioStandIn();
        ext::HeadsetAudioStandIn::Instance().Reset();
    }
    ~MainWndTest() override {
        window.reset();
        ext::HeadsetAudioStandIn::Instance().Reset();
        dui::CResourceManager::GetInstance()->Release();
    }

    // Creates the window as start-up does; `skin` replaces the layout when not empty.
    TestMainWnd& Create(const dui::CDuiString& skin = {}) {
        window = std::make_unique<TestMainWnd>();
        window->skin = skin;
        window->Create(nullptr, u" ", kMainWindowStyle, 0, 0, 0, kMainWindowWidth,
                       kMainWindowHeight);
        window->GetPaintManager().AddMessageFilter(&recorder);
        return *window;
    }
    // Creates the window and runs its first layout pass ("windowinit" starts the workers).
    TestMainWnd& StartUp(const dui::CDuiString& skin = {}) {
        Create(skin);
        driver.Pump();
        return *window;
    }

    // Serves the test thread and moves the manual clock 10 ms a round until `done` holds; false
    // once the real-time limit passed.
    bool DriveUntil(const std::function<bool()>& done) {
        const auto giveUp = test_support::GiveUpTime();
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            driver.Clock().Advance(10);
            if (driver.Pump() == 0)
                test_support::StepAside();
        }
        return true;
    }
    // Serves the test thread without moving the clock until `done` holds.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto giveUp = test_support::GiveUpTime();
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            if (driver.Pump() == 0)
                test_support::StepAside();
        }
        return true;
    }

    [[nodiscard]] bool Visible() const {
        return window != nullptr && win::IsWindowVisible(window->GetHWND()) != win::FALSE;
    }
    [[nodiscard]] dui::CControlUI* Find(const char16_t* name) const {
        return window->GetPaintManager().FindControl(name);
    }

    void Plug(std::string_view model) { backend->Plug(set.Device(model)); }
    void Unplug(std::string_view model) { backend->Unplug(set.Device(model)); }

    // The capture thread rests between two passes and the clock is short of the rest's end. Only
    // the test moves the clock, so a device change made now is seen whole by the next pass, never
    // half by a pass under way.
    [[nodiscard]] bool CaptureRests() {
        const std::uint64_t end = window->captureRestEndMs.load();
        return end != 0 && driver.Clock().NowMs() < end;
    }
    // Serves the test thread (a pass under way may be sending to the window) until the capture
    // thread rests. The clock stands still during a pass. It moves only while the thread waits
    // past the end it announced: the clock moved between reading that end and starting the wait,
    // so the wait ends later and would never end on a standing clock.
    bool WaitForCaptureRest() {
        const auto giveUp = test_support::GiveUpTime();
        while (!CaptureRests()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            const std::uint64_t end = window->captureRestEndMs.load();
            if (end != 0 && driver.Clock().NowMs() >= end)
                driver.Clock().Advance(10);
            if (driver.Pump() == 0)
                test_support::StepAside();
        }
        return true;
    }
    // Plugging and unplugging happen between two capture passes.
    void PlugAndWait(std::string_view model, const std::function<bool()>& done) {
        ASSERT_TRUE(WaitForCaptureRest());
        Plug(model);
        ASSERT_TRUE(DriveUntil(done));
    }
    void UnplugAndWait(std::string_view model, const std::function<bool()>& done) {
        ASSERT_TRUE(WaitForCaptureRest());
        Unplug(model);
        ASSERT_TRUE(DriveUntil(done));
    }

    dui::testing::UiDriver driver;
    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("keyboard,mouse,receiver,pad,hub");
    MessageRecorder recorder;
    MainWndPtr window;
};

}  // namespace app::testing
