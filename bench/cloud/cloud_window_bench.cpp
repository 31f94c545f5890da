// How long the cloud window's thread is held by a click that starts a call the service does not
// answer, and by the close while that call is in flight (both must stay far below 50 ms and
// 1000 ms: the call runs on a worker and ends within a poll step of its stop); and how long a list
// of 3,000 shared profiles takes to show, with the longest single step of the window's thread
// meanwhile (the rows are built a slice at a time, so the window keeps answering).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "cloud/cloud_session.h"
#include "cloud/window/cloud_wnd.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "service/loopback_service.h"
#include "service/test_ca.h"
#include "ui/control_factories.h"

namespace {

// Runs the cloud window against a loopback service that holds the sign-in reply for 60 seconds and
// answers the profile list at once. HeldService puts the service's host and CA file into the
// environment, so each benchmark starts it before making a window. The first benchmark pauses the
// timer around everything except one click or one StopWorkers call. The second runs its own
// message loop, so that it can time each message by itself. Both stop the workers before they
// destroy the window and free its object.
struct HeldService {
    std::string folder;
    cloud_test::TestCa ca;
    cloud_test::LoopbackService service;

    // The steps depend on each other and stop at the first failure: the certificates go into the
    // new folder, and the service needs their files to start. On failure the environment is left
    // as it was. mkdtemp rewrites the X characters in place, so folder then holds the real name,
    // which the windows also receive.
    bool Start() {
        folder = (std::filesystem::temp_directory_path() / "velmo-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr || !cloud_test::MakeTestCa(folder, ca) ||
            !service.Start(ca.certFile, ca.keyFile))
            return false;
        ::setenv("VELMO_CA_FILE", ca.caFile.c_str(), 1);
        ::setenv("VELMO_CLOUD_HOST", service.Host().c_str(), 1);
        ::setenv("no_proxy", "*", 1);
        cloud_test::ScriptedReply held{200, "{\"access_token\":\"late\"}"};
        held.holdMs = 60000;
        service.Script("POST", "/api/authorizations", held);
        service.Script("GET", "/api/profiles", {200, "{\"data\":[]}"});
        return true;
    }
};

void BM_CloudWindowThreadDuringAHeldSignIn(benchmark::State& state) {
    HeldService held;
    if (!held.Start()) {
        state.SkipWithError("no loopback service");
        return;
    }
    dui::testing::UiDriver driver;
    dui::CPaintManagerUI::SetResourcePath(dui::CDuiString::FromUtf8(VELMO_SKIN_DIR));
    dui::CResourceManager::GetInstance()->LoadResource(u"res.xml");
    dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_en.xml");
    ui::RegisterUiControls();
    const bool close = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto wnd = std::make_unique<cloud::CCloudWnd>(held.folder + "/");
        wnd->Create(nullptr, u"CloudWnd", win::WS_POPUP | win::WS_VISIBLE, win::WS_EX_TOOLWINDOW, 0,
                    0, cloud::kCloudWndWidth, cloud::kCloudWndHeight);
        driver.Pump();
        driver.TypeText(wnd->GetHWND(), u"cloud_id_edit", u"player1");
        driver.TypeText(wnd->GetHWND(), u"cloud_pw_edit", u"secret123");
        // The service lives through all iterations and its request log keeps growing, so the wait
        // below is relative: with 3 requests logged before the click, it waits until there are 4.
        const std::size_t before = held.service.Requests().size();
        if (close) {
            driver.Click(wnd->GetHWND(), u"cloud_load_btn");
            held.service.WaitForRequests(before + 1, 5000);
        }
        state.ResumeTiming();
        if (close)
            wnd->StopWorkers();
        else
            driver.Click(wnd->GetHWND(), u"cloud_load_btn");
        state.PauseTiming();
        // In the click case this ends the sign-in that the service is still holding. In the close
        // case it is a second call, after the timed one.
        wnd->StopWorkers();
        win::DestroyWindow(wnd->GetHWND());
        driver.Pump();
        wnd.reset();
        // The session is a single shared instance that outlives the window, so it is cleared to
        // keep one iteration's state out of the next.
        cloud::CCloudSession::Instance().Clear();
        state.ResumeTiming();
    }
    dui::CResourceManager::GetInstance()->Release();
}
// 0: the click that starts the sign-in; 1: the close while the sign-in is held.
BENCHMARK(BM_CloudWindowThreadDuringAHeldSignIn)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_CloudWindowShowsALongList(benchmark::State& state) {
    HeldService held;
    if (!held.Start()) {
        state.SkipWithError("no loopback service");
        return;
    }
    const int rows = static_cast<int>(state.range(0));
    // Builds the JSON array body by hand. Only row 0 goes without a leading comma, and ids start
    // at 1000, so 3,000 rows run from 1000 to 3999.
    std::string data;
    for (int i = 0; i < rows; ++i) {
        data += (i == 0 ? "{\"id\":" : ",{\"id\":") + std::to_string(1000 + i) +
                ",\"name\":\"Row " + std::to_string(i) +
                "\",\"path\":\"https://h/f\",\"original_name\":\"r.json\",\"category_id\":4,"
                "\"score\":3,\"updated_at\":\"2026-12-17 10:00:00\"}";
    }
    // Scripted before the first window is made, because the list fills without a click in this
    // benchmark.
    held.service.Script("GET", "/api/profiles", {200, "{\"data\":[" + data + "]}"});
    dui::testing::UiDriver driver;
    dui::CPaintManagerUI::SetResourcePath(dui::CDuiString::FromUtf8(VELMO_SKIN_DIR));
    dui::CResourceManager::GetInstance()->LoadResource(u"res.xml");
    dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_en.xml");
    ui::RegisterUiControls();
    // Kept across the iterations, so the counter reports the worst step of the whole run and not
    // an average.
    double longestMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto wnd = std::make_unique<cloud::CCloudWnd>(held.folder + "/");
        wnd->Create(nullptr, u"CloudWnd", win::WS_POPUP | win::WS_VISIBLE, win::WS_EX_TOOLWINDOW, 0,
                    0, cloud::kCloudWndWidth, cloud::kCloudWndHeight);
        auto* list =
            dynamic_cast<dui::CListUI*>(wnd->GetPaintManager().FindControl(u"share_cloud_list"));
        // Polls instead of blocking, so the row count is checked again after each message and the
        // loop ends as soon as the last row is in. An empty queue yields the processor to other
        // threads and skips the step timing, which keeps waiting out of the longest step.
        while (list != nullptr && list->GetCount() < rows) {
            win::MSG msg{};
            if (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE) == win::FALSE) {
                std::this_thread::yield();
                continue;
            }
            const auto step = std::chrono::steady_clock::now();
            // A message that the paint manager consumes is not dispatched again. The step time
            // covers either path.
            if (!dui::CPaintManagerUI::TranslateMessage(&msg)) {
                win::TranslateMessage(&msg);
                win::DispatchMessage(&msg);
            }
            longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - step)
                                                .count());
        }
        // Taken before the tear-down, so stopping the workers and destroying the window do not
        // count towards the time to show the list.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        wnd->StopWorkers();
        win::DestroyWindow(wnd->GetHWND());
        driver.Pump();
        wnd.reset();
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = longestMs;
    dui::CResourceManager::GetInstance()->Release();
}
BENCHMARK(BM_CloudWindowShowsALongList)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
