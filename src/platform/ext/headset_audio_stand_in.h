// An in-process stand-in for the closed headset audio library: it exports every entry point under
// the library's name, reports a simulated headset on request and remembers what it was asked.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ext/headset_audio_api.h"
#include "platform/win/module.h"

namespace ext {

struct HeadsetAudioCall {
    std::string name;
    std::vector<int> args;
    friend bool operator==(const HeadsetAudioCall&, const HeadsetAudioCall&) = default;
};

// The library's state. A loaded library is one per process, so its state is too; the program
// and tests reach it here, and the entry points work on it.
class HeadsetAudioStandIn {
  public:
    static HeadsetAudioStandIn& Instance();

    // Whether the search reports the headset (0C76:1630) as the one audio device.
    void SetHeadsetPresent(bool present);
    [[nodiscard]] bool IsHeadsetPresent() const;
    // Replaces what the search reports: `count` devices, of which the listed ones fill the
    // record's slots in order (beyond the slots they are dropped, as the library does).
    void SetSearchResult(int count, std::vector<std::pair<win::WORD, win::WORD>> devices);

    // Calls of the entry points the program uses (names and integer arguments; the placement
    // record's floats are not listed), oldest first; only the latest kCallLogSize are kept.
    static constexpr std::size_t kCallLogSize = 4096;
    [[nodiscard]] std::vector<HeadsetAudioCall> Calls() const;
    void ClearCalls();
    // Runs inside every recorded call, on the caller's thread (tests check the caller's locks).
    void SetCallObserver(std::function<void(const HeadsetAudioCall&)> observer);
    // The last placement handed to DLL3S_SetVirtual7ch1.
    [[nodiscard]] Virtual7ch1Config LastVirtual7ch1() const;

    // Back to the state after loading: no headset, no calls, no observer.
    void Reset();

    // Used by the entry points.
    void Record(HeadsetAudioCall call);
    void FillSearchRecord(HeadsetSearchRecord* record) const;
    void StoreVirtual7ch1(const Virtual7ch1Config& config);

  private:
    HeadsetAudioStandIn() = default;
    mutable std::mutex m_mutex;
    bool m_present = false;
    bool m_searchOverride = false;
    int m_searchCount = 0;
    std::vector<std::pair<win::WORD, win::WORD>> m_searchDevices;
    std::vector<HeadsetAudioCall> m_calls;
    std::function<void(const HeadsetAudioCall&)> m_observer;
    Virtual7ch1Config m_virtual7ch1{};
};

// The library's entry points by name, all of them, optionally leaving some out (tests of a
// library that lacks an entry point). Entry points the program never calls do nothing.
[[nodiscard]] win::ModuleEntries HeadsetAudioStandInEntries(
    const std::vector<std::string>& leaveOut = {});

// Makes the stand-in loadable under the library's name; false when that name is registered.
bool RegisterHeadsetAudioStandIn();

}  // namespace ext
