// A cloud window against the loopback service with its stateful stand-in: the shipped skin, a
// data folder of the test's own, and helpers that pump the window's thread until its workers'
// results have been shown.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "cloud/cloud_session.h"
#include "cloud/window/cloud_wnd.h"
#include "http_test_support.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/win/window.h"
#include "profile/text_conversion.h"
#include "service/fake_cloud.h"
#include "support/real_time_waits.h"
#include "ui/control_factories.h"
#include "ui/skin_test_support.h"

namespace cloud_test {

class CloudWndTest : public ServiceTest {
  protected:
    explicit CloudWndTest(std::shared_ptr<dui::HeadlessDisplay> display = nullptr)
        : driver(std::move(display)) {}

    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_TRUE(ui::testing::LoadShippedSkin(u"lan_en.xml"));
        ui::RegisterUiControls();
        cloud.AddUser("player1", "p1@example.com", "secret123");
        cloud::CCloudSession::Instance().Clear();
    }
    void TearDown() override {
        CloseWindow();
        cloud::CCloudSession::Instance().Clear();
        dui::CResourceManager::GetInstance()->Release();
        ServiceTest::TearDown();
    }

    [[nodiscard]] std::string DataFolder() const { return m_data.path() + "/"; }

    // Opens a window on the test's data folder and lets its start worker finish.
    void Open() {
        wnd = std::make_unique<cloud::CCloudWnd>(DataFolder());
        ASSERT_NE(
            wnd->Create(nullptr, u"CloudWnd", win::WS_POPUP | win::WS_VISIBLE,
                        win::WS_EX_TOOLWINDOW, 0, 0, cloud::kCloudWndWidth, cloud::kCloudWndHeight),
            nullptr);
        wnd->ShowWindow(true, false);
        driver.Pump();
        ASSERT_TRUE(Idle());
        m_openedAfter = Sent();
    }
    // Serves the window until every worker has ended and its results are shown.
    bool Idle() {
        const bool idle = PumpUntil([&] {
            for (int slot = 0; slot < cloud::CLOUD_SLOT_COUNT; ++slot) {
                if (wnd->GetBusyWorkers(slot) != 0)
                    return false;
            }
            return true;
        });
        driver.Pump();
        return idle;
    }
    void CloseWindow() {
        if (wnd == nullptr)
            return;
        wnd->StopWorkers();
        if (win::IsWindow(wnd->GetHWND()) != win::FALSE)
            win::DestroyWindow(wnd->GetHWND());
        driver.Pump();
        wnd.reset();
    }
    // Serves the window's thread until `done` holds (a worker's result has been shown).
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
    bool PumpUntilPage(int page) {
        return PumpUntil([&] { return wnd->GetSelectedPage() == page; });
    }
    [[nodiscard]] win::HWND Hwnd() const { return wnd->GetHWND(); }
    [[nodiscard]] dui::CControlUI* Control(const char16_t* name) const {
        return wnd->GetPaintManager().FindControl(name);
    }
    [[nodiscard]] std::u16string Text(const char16_t* name) const {
        dui::CControlUI* control = Control(name);
        return control != nullptr ? std::u16string(control->GetText().view()) : u"<missing>";
    }
    // Types into a field, replacing what it held.
    void Type(const char16_t* name, const char16_t* text) {
        if (dui::CControlUI* field = Control(name))
            field->SetText(u"");
        ASSERT_TRUE(driver.TypeText(Hwnd(), name, text)) << profile::WideToUtf8(name);
    }
    void Click(const char16_t* name) {
        ASSERT_TRUE(driver.Click(Hwnd(), name)) << profile::WideToUtf8(name);
    }
    void SignIn(bool keep = false) {
        Type(u"cloud_id_edit", u"player1");
        Type(u"cloud_pw_edit", u"secret123");
        if (keep) {
            ASSERT_TRUE(driver.Select(Hwnd(), u"save_cloud_information"));
        }
        Click(u"cloud_load_btn");
        ASSERT_TRUE(PumpUntilPage(cloud::CLOUD_PAGE_CLOUD));
        // The lists load after the page shows; a test goes on once they are in.
        ASSERT_TRUE(Idle());
    }
    [[nodiscard]] std::size_t Sent() const { return m_service.Requests().size(); }
    // Requests since the window opened and its start worker ended.
    [[nodiscard]] std::size_t SentSinceOpening() const { return Sent() - m_openedAfter; }

    dui::testing::UiDriver driver;
    FakeCloud cloud{m_service};
    win::testing_support::TempDir m_data;
    std::unique_ptr<cloud::CCloudWnd> wnd;
    std::size_t m_openedAfter = 0;
};

}  // namespace cloud_test
