// The time from a stop to the return of a request whose answer the service holds back.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cloud/http_request.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"
#include "profile/text_conversion.h"
#include "service/loopback_service.h"
#include "service/test_ca.h"

namespace {

// Measures how fast a blocked cloud request returns once its stop event is set. The loopback
// service holds its reply for 60 seconds, so the request cannot finish normally within an
// iteration. A helper thread waits for the request to reach the service, notes the time and sets
// the event while this thread sits in HttpRequest. The reported time runs from that note to the
// return, which leaves connection set-up out.
void BM_StopEndsAHeldRequest(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "velmo-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    cloud_test::TestCa ca;
    cloud_test::LoopbackService service;
    if (!cloud_test::MakeTestCa(folder, ca) || !service.Start(ca.certFile, ca.keyFile)) {
        state.SkipWithError("no loopback service");
        return;
    }
    ::setenv("VELMO_CA_FILE", ca.caFile.c_str(), 1);
    ::setenv("no_proxy", "*", 1);
    cloud_test::ScriptedReply held{200, "{}"};
    held.holdMs = 60000;
    service.Script("GET", "/api/slow", held);
    const std::u16string url = profile::Utf8ToDuiString(service.Url("/api/slow"));
    // Counts requests over all iterations because the service is shared by them: the third pass
    // waits for a total of three.
    std::size_t sent = 0;
    for (auto _ : state) {
        win::HANDLE stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
        std::chrono::steady_clock::time_point stopped;
        std::thread stopper([&] {
            service.WaitForRequests(++sent, 10000);
            stopped = std::chrono::steady_clock::now();
            win::SetEvent(stop);
        });
        std::string answer;
        const int result = cloud::HttpRequest(u"GET", url, "", answer, stop);
        const auto ended = std::chrono::steady_clock::now();
        // The join must come before the handle is closed and before stopped is read, since the
        // helper thread uses both.
        stopper.join();
        win::CloseHandle(stop);
        if (result != cloud::kHttpCancelled) {
            state.SkipWithError("the request was not cancelled");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(ended - stopped).count());
    }
    service.Stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StopEndsAHeldRequest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
