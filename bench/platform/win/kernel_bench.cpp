// The kernel-object paths every light frame crosses: an event handed back and forth between two
// threads, and waits and sets on signalled events from several threads at once (handle lookups
// and the object locks under contention).
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace {

using namespace win;

// One round trip: set the partner's event, wait for ours to be set back.
void BM_EventPingPong(benchmark::State& state) {
    HANDLE ping = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE pong = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> done{false};
    std::thread partner([&] {
        for (;;) {
            WaitForSingleObject(ping, INFINITE);
            if (done.load())
                return;
            SetEvent(pong);
        }
    });
    for (auto _ : state) {
        SetEvent(ping);
        WaitForSingleObject(pong, INFINITE);
    }
    done.store(true);
    SetEvent(ping);
    partner.join();
    CloseHandle(ping);
    CloseHandle(pong);
}
BENCHMARK(BM_EventPingPong)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

// Each thread sets and polls an event of its own that stays signalled: what stays is the handle
// lookup and the locking, which threads working on unrelated objects should not fight over.
void BM_SignalledEventCalls(benchmark::State& state) {
    HANDLE ev = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    for (auto _ : state) {
        SetEvent(ev);
        benchmark::DoNotOptimize(WaitForSingleObject(ev, 0));
    }
    CloseHandle(ev);
}
BENCHMARK(BM_SignalledEventCalls)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
