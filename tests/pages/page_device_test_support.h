// Test helpers for pages that exchange with simulated devices: a fixture with the devices plugged
// in, a per-test user data folder, the shipped default data, the requests each device saw in
// order, and the messages the pages sent to their main window.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "page_test_support.h"
#include "pages/interface_mailbox.h"
#include "pages/sorvanel_usb_device.h"
#include "platform/dui/paint_manager.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/window.h"
#include "sim/device_set.h"

namespace pages::testing {

struct SentMessage {
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;
    friend bool operator==(const SentMessage&, const SentMessage&) = default;
};

class PageDeviceTest : public ui::testing::SkinTest {
  protected:
    explicit PageDeviceTest(const char* models) : set(sim::DeviceSet::FromList(models)) {}

    void SetUp() override {
        SkinTest::SetUp();
        const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
        dui::CPaintManagerUI::SetInstancePath(
            dui::CDuiString::FromUtf8(std::string(root != nullptr ? root : ".") + "/resources/"));
        set.PlugInto(backend);
        win::WindowCreateInfo info;
        info.className = u"PageMessageSink";
        info.proc = [this](win::HWND, win::UINT message, win::WPARAM wParam,
                           win::LPARAM lParam) -> win::LRESULT {
            if (message == win::WM_NCCREATE)
                return win::TRUE;
            if (message >= 0xD00 && message <= 0xD02)
                messages.push_back({message, wParam, lParam});
            return 0;
        };
        sink = win::CreateWindowHandle(std::move(info));
    }
    void TearDown() override {
        if (sink != nullptr)
            win::DestroyWindow(sink);
        SkinTest::TearDown();
    }

    // Opens the page's channel on `model`'s command interface, as the binding does.
    void Bind(CSorvanelUSBDevice& page, std::string_view model) {
        const std::u16string path =
            backend->PathsOf(*set.Device(model))[sim::ModelDevice::kCommandCollection];
        ASSERT_TRUE(OpenWired(*page.GetChannel(), path));
        page.SetMainWnd(sink);
    }

    // Lets the page's device worker finish (moving the clock for the closing command's pause
    // and any time-out), then runs what it handed back.
    void Settle(CSorvanelUSBDevice& page) {
        for (int i = 0; i < 2000 && !page.WaitDeviceIdle(1); ++i)
            driver.AdvanceClock(10);
        driver.Pump();
    }

    // Runs a page operation that exchanges with the device on the page's device worker, as
    // callers on the interface thread do, and gives its result.
    template <typename F>
    auto OnWorker(CSorvanelUSBDevice& page, F operation) {
        std::optional<decltype(operation())> result;
        page.PostDeviceJob([&] {
            result = operation();
            return CInterfaceMailbox::Step();
        });
        Settle(page);
        EXPECT_TRUE(result.has_value());
        return result.value_or(decltype(operation()){});
    }

    // "cmd length@offset" of every request `model` saw, in order.
    std::vector<std::string> Log(std::string_view model) {
        std::vector<std::string> lines;
        for (const auto& r : set.Device(model)->Commands().Requests()) {
            char line[32];
            std::snprintf(line, sizeof line, "%02X %d@%d", r[3], r[4], r[5] | (r[6] << 8));
            lines.emplace_back(line);
        }
        return lines;
    }
    void ClearLog(std::string_view model) { set.Device(model)->Commands().ClearRequests(); }

    // Writes a file into the per-user data folder.
    void WriteUserFile(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(home.UserFolder());
        std::ofstream(home.UserFolder() / name) << text;
    }

    ui::testing::ScopedDataHome home;
    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set;
    win::HWND sink = nullptr;
    std::vector<SentMessage> messages;
};

}  // namespace pages::testing
