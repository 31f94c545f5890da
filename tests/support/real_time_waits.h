// How a test waits in real time for other threads or processes: when it gives up, and how it
// steps aside between two looks. The waits end as soon as what they wait for happens; the limit
// only says when to call it lost.
#pragma once

#include <chrono>
#include <thread>

namespace test_support {

// Under ThreadSanitizer everything runs several times slower (`make tsan` allows ctest as much).
#if defined(__SANITIZE_THREAD__)
inline constexpr int kSanitizerSlowdown = 3;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr int kSanitizerSlowdown = 3;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

inline constexpr std::chrono::seconds kGiveUp{10 * kSanitizerSlowdown};

// The moment a wait that starts now gives up.
inline std::chrono::steady_clock::time_point GiveUpTime() {
    return std::chrono::steady_clock::now() + kGiveUp;
}

// Between two looks that found nothing to do. A waiting test thread that only yields keeps a core
// busy and keeps taking the window layer's one lock, which the threads it waits for need as well;
// with several sanitizer test programs on a loaded machine they then crawl.
inline void StepAside() {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

}  // namespace test_support
