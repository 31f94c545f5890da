// The foreground-program watch on a scripted probe and the manual clock: its cadence, its
// back-off when the probe cannot find out, and its stop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gamemode/foreground_watch.h"
#include "platform/win/handle.h"
#include "platform/win/kernel_test_support.h"
#include "platform/win/sync.h"

namespace gamemode {
namespace {

// Answers from a script, then "could not find out"; notes the tick of every question.
class ScriptedProbe : public IForegroundProbe {
  public:
    explicit ScriptedProbe(std::deque<std::optional<std::string>> script)
        : m_script(std::move(script)) {}
    std::optional<std::string> ActiveExecutable() override {
        // The watch thread asks while the test thread waits and reads, so the script and the ticks
        // share one lock.
        std::lock_guard lock(m_mutex);
        m_ticks.push_back(win::GetTickCount64());
        // Stays empty once the script has run out, so the watch can go on asking until it is
        // stopped.
        std::optional<std::string> answer;
        if (!m_script.empty()) {
            answer = m_script.front();
            m_script.pop_front();
        }
        m_changed.notify_all();
        return answer;
    }
    // Waits in real time (bounded) for the n-th question.
    bool WaitQuestions(std::size_t n) {
        std::unique_lock lock(m_mutex);
        // The predicate looks at the total so far, so a question asked before this call counts and
        // its notification cannot be missed.
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_ticks.size() >= n; });
    }
    std::vector<std::uint64_t> Ticks() {
        std::lock_guard lock(m_mutex);
        return m_ticks;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::optional<std::string>> m_script;
    std::vector<std::uint64_t> m_ticks;
};

class ForegroundWatchTest : public win::testing_support::ManualClockTest {
  protected:
    void Start(ScriptedProbe& probe) {
        // Manual reset and not yet signalled: once set, the event stays set, so a stop is also
        // seen by a watch that was not waiting at that moment.
        stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
        thread = std::thread([&] {
            RunForegroundWatch(probe, stop, [&](const std::string& path) {
                std::lock_guard lock(m_mutex);
                matched.push_back(path);
                // The result tells the watch whether the program is linked, and with it how long
                // to wait before the next question: 3000 ms after true, 4000 ms after false.
                return path == "/opt/games/arena";
            });
        });
    }
    // Ends the watch; the match of its last question has run by then.
    void Stop() {
        // A test may have joined the thread itself, and TearDown calls this again after a test's
        // own Stop. Joining a second time would throw.
        if (thread.joinable()) {
            win::SetEvent(stop);
            thread.join();
        }
    }
    void TearDown() override {
        Stop();
        // Closed only after the join, because the watch waits on this handle until it ends.
        if (stop != nullptr)
            win::CloseHandle(stop);
    }
    // Moves time by `ms` once the watch waits.
    void Advance(std::uint64_t ms) {
        // Time moved before the watch has begun its wait would not count towards that wait, and
        // the next question would never come.
        ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
        clock->Advance(ms);
    }

    win::HANDLE stop = nullptr;
    std::thread thread;
    std::mutex m_mutex;
    std::vector<std::string> matched;
};

TEST_F(ForegroundWatchTest, ALinkedProgramIsAskedAgainSoonerThanAnyOther) {
    ScriptedProbe probe({"/opt/games/arena", "/usr/bin/editor", "/usr/bin/editor"});
    Start(probe);
    ASSERT_TRUE(probe.WaitQuestions(1));
    Advance(3000);
    ASSERT_TRUE(probe.WaitQuestions(2));
    // Stops 1 ms short of the wait. A watch that woke too early would note its question at this
    // tick, and the gap below would read 3999 instead of 4000.
    Advance(3999);
    Advance(1);
    ASSERT_TRUE(probe.WaitQuestions(3));
    const auto ticks = probe.Ticks();
    EXPECT_EQ(ticks[1] - ticks[0], 3000u);
    EXPECT_EQ(ticks[2] - ticks[1], 4000u);
    // Joining first makes sure the last match is in the list and lets it be read without the lock.
    Stop();
    EXPECT_EQ(matched,
              (std::vector<std::string>{"/opt/games/arena", "/usr/bin/editor", "/usr/bin/editor"}));
}

TEST_F(ForegroundWatchTest, NotFindingOutSkipsTheMatchAndBacksOff) {
    ScriptedProbe probe({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, "/usr/bin/editor"});
    Start(probe);
    std::size_t asked = 1;
    // The wait doubles from 250 ms with each failure in a row up to 4000. The second 4000 shows
    // that it stops growing there.
    for (const std::uint64_t step : {250, 500, 1000, 2000, 4000, 4000}) {
        ASSERT_TRUE(probe.WaitQuestions(asked));
        Advance(step);
        ++asked;
    }
    ASSERT_TRUE(probe.WaitQuestions(asked));
    const auto ticks = probe.Ticks();
    const std::vector<std::uint64_t> gaps = {250, 500, 1000, 2000, 4000, 4000};
    for (std::size_t i = 0; i < gaps.size(); ++i)
        EXPECT_EQ(ticks[i + 1] - ticks[i], gaps[i]) << i;
    Stop();
    // Six failed questions left no entry; only the seventh answer reached the match.
    EXPECT_EQ(matched, (std::vector<std::string>{"/usr/bin/editor"}));
}

TEST_F(ForegroundWatchTest, AStopEndsTheWatchInTheMiddleOfItsWait) {
    ScriptedProbe probe({"/usr/bin/editor"});
    Start(probe);
    ASSERT_TRUE(probe.WaitQuestions(1));
    // Without this the stop could arrive before the wait began, and the test would not show that a
    // running wait is interrupted.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    const auto start = std::chrono::steady_clock::now();
    win::SetEvent(stop);
    thread.join();
    // Measured in real time, since the manual clock stands still here: only the event can have
    // ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(probe.Ticks().size(), 1u);
}

TEST(ForegroundProbeTest, LinkedPathsMatchWhateverTheirCaseAndOwnProcessIsFound) {
    EXPECT_TRUE(IsSameProgram("/opt/Games/Arena", "/opt/games/arena"));
    EXPECT_FALSE(IsSameProgram("/opt/games/arena", "/opt/games/arena2"));
    // Two empty paths are equal as text but still name no program.
    EXPECT_FALSE(IsSameProgram("", ""));
    // This test program's own executable, as the X11 probe reads it for a window's process.
    const std::optional<std::string> self = ExecutableOfProcess(::getpid());
    ASSERT_TRUE(self.has_value());
    // Only the name is looked for, as the folder depends on where the tests were built.
    EXPECT_NE(self->find("velmo_gamemode_tests"), std::string::npos);
    EXPECT_FALSE(ExecutableOfProcess(-1).has_value());
    EXPECT_FALSE(ExecutableOfProcess(0).has_value());
}

}  // namespace
}  // namespace gamemode
