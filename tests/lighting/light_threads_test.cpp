// The light loops: pacing in light ticks on the manual clock, presence and synchronisation, and a
// stop seen at once from every wait.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "light_test_support.h"
#include "lighting/light_threads.h"
#include "lighting/light_ticker.h"
#include "lighting/mouse_page_effects.h"
#include "lighting/page_light_loop.h"
#include "platform/win/handle.h"
#include "platform/win/kernel_test_support.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"

namespace lighting {
namespace {

using testing::Setting;

class LightThreadTest : public testing::ManualClockFixture {
  protected:
    ~LightThreadTest() override {
        Stop();
        win::CloseHandle(m_hStop);
    }
    void Start(std::function<win::DWORD(win::HANDLE)> body) {
        m_nThreads = 1;
        m_thread = std::thread([this, body = std::move(body)] { m_exit = body(m_hStop); });
        ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    }
    // Moves the clock `ms` at once, letting the loop reach its next wait.
    void Jump(int ms) {
        m_clock->Advance(static_cast<std::uint64_t>(ms));
        for (int spin = 0; spin < 50; ++spin)
            std::this_thread::yield();
        ASSERT_TRUE(win::testing_support::WaitUntilBlocked(m_nThreads));
    }
    // Moves the clock `ms` to the end of a device thread's start wait: the thread hands its loop
    // to the light clock, whose thread starts, and both wait.
    void PassStartWait(int ms = static_cast<int>(kLightStartWaitMs)) {
        m_clock->Advance(static_cast<std::uint64_t>(ms));
        m_nThreads = 2;
        ASSERT_TRUE(win::testing_support::WaitUntilBlocked(m_nThreads));
    }
    win::DWORD RunDevice(const DeviceLightLoop& loop) {
        return RunDeviceLightThread(loop, m_light);
    }
    // Moves the clock 1 ms at a time, letting the loop reach its next wait after each move.
    void Drive(int ms) {
        for (int i = 0; i < ms; ++i)
            Jump(1);
    }
    // Moves the clock a tick at a time until the loop counted `ticks` ticks.
    void DriveTicks(int ticks) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_ticks < ticks && std::chrono::steady_clock::now() < giveUp) {
            const int before = m_ticks;
            m_clock->Advance(16);
            for (int spin = 0; spin < 2000 && m_ticks == before; ++spin)
                std::this_thread::yield();
        }
    }
    void Stop() {
        if (m_thread.joinable()) {
            win::SetEvent(m_hStop);
            m_thread.join();
        }
    }

    win::HANDLE m_hStop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    LightClock m_light;
    std::size_t m_nThreads = 1;
    std::thread m_thread;
    std::atomic<int> m_exit{-1};
    LightInfoRecord m_Setting;
    std::atomic<int> m_steps{0};
    std::atomic<int> m_custom{0};
    std::atomic<int> m_ticks{0};
    std::atomic<bool> m_present{true};
    std::atomic<bool> m_synchro{false};

    DeviceLightLoop KeyboardLoop(win::HANDLE stop) {
        DeviceLightLoop loop;
        loop.hStop = stop;
        loop.pszExitTrace = "keyboard";
        loop.isPresent = [this] { return m_present.load(); };
        loop.isSynchronised = [this] { return m_synchro.load(); };
        loop.pSetting = &m_Setting;
        loop.pace = g_LightPaceKeyboard;
        loop.paceRows = kKeyboardPaceRows;
        loop.step = [this](int) { ++m_steps; };
        loop.customStep = [this] { ++m_custom; };
        loop.afterStep = [this] { ++m_ticks; };
        return loop;
    }
};

TEST_F(LightThreadTest, AStepRunsOncePerPaceOfLightTicks) {
    Setting s;
    s.effect = 1;  // static: row 1, Speed 0 -> 12 ticks of 15.625 ms = 187.5 ms
    m_Setting = s.Record();
    Start([this](win::HANDLE stop) { return RunDevice(KeyboardLoop(stop)); });
    Jump(2999);
    EXPECT_EQ(m_ticks, 0);  // the start wait
    PassStartWait(1);
    DriveTicks(120);
    Stop();
    EXPECT_EQ(m_exit, 0);
    EXPECT_GE(m_ticks, 120);
    EXPECT_EQ(m_steps, m_ticks / 12);
}

// With nothing to do on every tick (no light list entry) a loop sleeps through the ticks before its
// effect's next step, a few at a time; with a light list it passes every tick.
TEST_F(LightThreadTest, ALoopWithoutTickWorkSleepsThroughTicksBeforeItsStep) {
    struct Case {
        bool listWork;
        int passesPerStep;
    };
    for (const Case c : {Case{false, 12 / static_cast<int>(kMaxTicksPerWait)}, Case{true, 12}}) {
        SCOPED_TRACE(c.listWork);
        Setting s;
        s.effect = 1;  // static: row 1, Speed 0 -> a step every 12 ticks
        m_Setting = s.Record();
        m_steps = 0;
        m_ticks = 0;
        Start([this, c](win::HANDLE stop) {
            DeviceLightLoop loop = KeyboardLoop(stop);
            loop.hasTickWork = [c] { return c.listWork; };
            return RunDevice(loop);
        });
        PassStartWait();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_steps < 5 && std::chrono::steady_clock::now() < giveUp) {
            const int before = m_ticks;
            m_clock->Advance(16);
            for (int spin = 0; spin < 2000 && m_ticks == before; ++spin)
                std::this_thread::yield();
        }
        Stop();
        win::ResetEvent(m_hStop);
        EXPECT_EQ(m_steps, 5);
        EXPECT_EQ(m_ticks, 5 * c.passesPerStep);
    }
}

// A step that asks for a wait (the keyboard's flash steps) does not wait on the clock: its loop
// holds that long, in whole ticks rounded up, counting nothing and running no light list.
TEST_F(LightThreadTest, AStepsWaitBecomesAHoldOfWholeTicks) {
    struct Case {
        win::DWORD waitMs;
        int ticksBetweenSteps;
    };
    for (const Case c : {Case{0, 12}, Case{100, 12 + 7}, Case{16, 12 + 2}}) {
        SCOPED_TRACE(c.waitMs);
        Setting s;
        s.effect = 1;  // static: a step every 12 ticks
        m_Setting = s.Record();
        m_ticks = 0;
        win::DWORD asked = 0;
        std::vector<int> stepAt;
        int now = 0;
        DeviceLightLoop loop = KeyboardLoop(nullptr);
        loop.step = [&](int) {
            stepAt.push_back(now);
            asked = c.waitMs;
        };
        loop.takeStepWait = [&] { return std::exchange(asked, 0); };
        const auto clockLoop = MakeDeviceClockLoop(loop);
        while (stepAt.size() < 3) {
            ASSERT_EQ(clockLoop->Look().kind, LightClockWant::kTick);
            const unsigned ticks = clockLoop->TicksToNextWork(kMaxTicksPerWait);
            now += static_cast<int>(ticks);
            clockLoop->Tick(ticks);
        }
        EXPECT_EQ(stepAt,
                  (std::vector<int>{12, 12 + c.ticksBetweenSteps, 12 + 2 * c.ticksBetweenSteps}));
        EXPECT_EQ(m_ticks, now - 2 * (c.ticksBetweenSteps - 12)) << "no light list while held";
    }
}

TEST_F(LightThreadTest, AbsentOrSynchronisedDevicesRunNoStepAndCustomNumbersRunEveryTick) {
    Setting s;
    s.effect = 4;  // sweep, Speed 2: pace 0, a step every tick
    s.speed = 2;
    m_Setting = s.Record();
    m_present = false;
    Start([this](win::HANDLE stop) { return RunDevice(KeyboardLoop(stop)); });
    PassStartWait();
    Jump(100);
    Jump(100);
    EXPECT_EQ(m_ticks, 0);
    m_present = true;
    m_synchro = true;
    for (int i = 0; i < 10; ++i)
        Jump(16);
    EXPECT_EQ(m_ticks, 0);
    m_synchro = false;
    DriveTicks(10);
    EXPECT_EQ(m_steps, m_ticks);
    s.effect = 20;  // a custom effect: every tick, whatever the counter
    StoreLightInfo(m_Setting, s.Record());
    const int before = m_ticks;
    DriveTicks(before + 10);
    EXPECT_GE(m_custom, 9);
    EXPECT_LE(m_steps, before + 1);
}

TEST_F(LightThreadTest, ALoopWithoutWorkRestsUntilWoken) {
    Setting s;
    s.effect = 4;  // sweep, Speed 2: a step every tick
    s.speed = 2;
    m_Setting = s.Record();
    m_present = false;
    std::atomic<bool> wanted{true};
    win::HANDLE wake = win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr);
    Start([&](win::HANDLE stop) {
        DeviceLightLoop loop = KeyboardLoop(stop);
        loop.hWake = wake;
        loop.wantsFrames = [&] { return wanted.load(); };
        return RunDevice(loop);
    });
    PassStartWait();
    // Arriving is not enough: a resting loop does not look again until it is woken.
    m_present = true;
    Jump(60000);
    EXPECT_EQ(m_ticks, 0);
    win::SetEvent(wake);
    DriveTicks(5);
    EXPECT_GE(m_ticks, 5);
    // Light control handed away: the loop rests by its next tick, and comes back when woken.
    wanted = false;
    Jump(16);
    Jump(16);
    const int rested = m_ticks;
    Jump(60000);
    EXPECT_EQ(m_ticks, rested);
    wanted = true;
    win::SetEvent(wake);
    DriveTicks(rested + 5);
    EXPECT_GE(m_ticks, rested + 5);
    // A stop ends the rest at once.
    wanted = false;
    Jump(48);
    const auto stopAt = std::chrono::steady_clock::now();
    Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::milliseconds(100));
    win::CloseHandle(wake);
}

// Moves the clock a light tick at a time until `done` holds (false after 10 s of real time).
bool TickUntil(win::ManualClock& clock, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        clock.Advance(16);
        for (int spin = 0; spin < 2000 && !done(); ++spin)
            std::this_thread::yield();
    }
    return done();
}

// A page with light control off makes no frames: its loop rests without ticking until woken.
TEST_F(LightThreadTest, APageLoopRestsWhileLightControlIsOffUntilWoken) {
    PageLedWords frame(12);
    PageLedWords zones(12);
    PadPageEffects engine(frame, zones);
    std::atomic<int> looks{0};
    std::atomic<bool> wanted{false};
    LightClock clock;
    const LightClock::LoopId id = clock.Add(MakePageClockLoop({&engine,
                                                               [] { return true; },
                                                               {},
                                                               [&] {
                                                                   // Counted after the read: a
                                                                   // look counted below saw
                                                                   // what was set.
                                                                   const bool want = wanted.load();
                                                                   ++looks;
                                                                   return want;
                                                               }}));
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    const int rested = looks.load();
    Jump(60000);
    EXPECT_EQ(looks.load(), rested);
    // Moves the clock a tick at a time until the loop looked `more` times again.
    const auto tickUntil = [&](int more) {
        const int target = looks.load() + more;
        return TickUntil(*m_clock, [&] { return looks.load() >= target; });
    };
    wanted = true;
    clock.Wake();
    EXPECT_TRUE(tickUntil(4));
    // Off again: it rests within a few ticks, and removing the loop still ends the rest at once.
    // Counted from before the switch: the look that sees it may be under way already, and the
    // loop rests after it.
    const int lookedOn = looks.load();
    wanted = false;
    ASSERT_TRUE(TickUntil(*m_clock, [&] { return looks.load() > lookedOn; }));
    // The pass that saw it may still sleep through a few ticks on its way to the rest; after each
    // the loop's thread gets time until its looks stand still.
    for (unsigned i = 0; i <= kMaxTicksPerWait; ++i) {
        Jump(16);
        int seen = looks.load();
        for (int quiet = 0; quiet < 500; ++quiet) {
            std::this_thread::yield();
            if (looks.load() != seen) {
                seen = looks.load();
                quiet = 0;
            }
        }
    }
    const int restedAgain = looks.load();
    Jump(60000);
    EXPECT_EQ(looks.load(), restedAgain);
    const auto stopAt = std::chrono::steady_clock::now();
    clock.Remove(id);
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::milliseconds(100));
    EXPECT_FALSE(clock.IsRunning());
}

// One thread steps every page whose channel is open; a removed page is never stepped again and
// the thread ends with the last page.
TEST_F(LightThreadTest, OnePageClockStepsEveryOpenPageOnEachTick) {
    PageLedWords frame(12);
    PageLedWords zones(12);
    PadPageEffects engine(frame, zones);
    std::array<std::atomic<int>, 3> steps{};
    LightClock clock;
    // The step pass asks each page once whether it is synchronised.
    const auto page = [&](std::size_t i, bool open) {
        return clock.Add(MakePageClockLoop({&engine,
                                            [open] { return open; },
                                            [&steps, i] {
                                                ++steps[i];
                                                return false;
                                            },
                                            {}}));
    };
    const LightClock::LoopId first = page(0, true);
    const LightClock::LoopId second = page(1, true);
    const LightClock::LoopId closed = page(2, false);
    ASSERT_TRUE(TickUntil(*m_clock, [&] { return steps[0] >= 5 && steps[1] >= 5; }));
    EXPECT_LE(std::abs(steps[0].load() - steps[1].load()), 1)
        << "both pages step on the same ticks";
    clock.Remove(first);
    const int removedAt = steps[0].load();
    const int secondAt = steps[1].load();
    ASSERT_TRUE(TickUntil(*m_clock, [&] { return steps[1] >= secondAt + 3; }));
    EXPECT_EQ(steps[0], removedAt);
    EXPECT_EQ(steps[2], 0);
    clock.Remove(second);
    EXPECT_TRUE(clock.IsRunning()) << "a closed page is still looked at";
    clock.Remove(closed);
    EXPECT_FALSE(clock.IsRunning());
}

TEST_F(LightThreadTest, AStopIsSeenAtOnceFromEveryWait) {
    // Time stands still: only the stop event can end these waits.
    for (const bool present : {true, false}) {
        m_present = present;
        const auto start = std::chrono::steady_clock::now();
        Start([this](win::HANDLE stop) { return RunDevice(KeyboardLoop(stop)); });
        PassStartWait();
        Drive(20);  // inside the tick loop, or the absent wait
        const auto stopAt = std::chrono::steady_clock::now();
        Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::milliseconds(100));
        (void)start;
        win::ResetEvent(m_hStop);
    }
    // The synchronised loop, inactive: its 1000 ms wait.
    SynchroEffects effects{m_Setting, {}};
    Start([&](win::HANDLE stop) {
        return RunSynchroLightThread(
            {stop, [] { return false; }, &m_Setting, &effects, nullptr, {}});
    });
    Drive(20);
    const auto stopAt = std::chrono::steady_clock::now();
    Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::milliseconds(100));
}

TEST_F(LightThreadTest, SynchronisedLoopStepsWhileActive) {
    Setting s;
    s.effect = SYNCHRO_LIGHT_STATIC;
    s.speed = 2;  // 7 ticks
    m_Setting = s.Record();
    std::atomic<win::BOOL> flag{1};
    LightFrame frame{1};
    SynchroEffects effects{m_Setting, {SynchroTarget{&frame, &flag, nullptr}}};
    Start([&](win::HANDLE stop) {
        return RunSynchroLightThread(
            {stop, [] { return true; }, &m_Setting, &effects, nullptr, {}});
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (frame.Get(0).level == 0 && std::chrono::steady_clock::now() < giveUp) {
        m_clock->Advance(16);
        for (int spin = 0; spin < 2000 && frame.Get(0).level == 0; ++spin)
            std::this_thread::yield();
    }
    // The thread writes into the frame: it ends before the frame goes.
    Stop();
    EXPECT_EQ(frame.Get(0), (LedColor{10, 20, 30, 255}));
    // The loop ends before the frame and the effects it writes go.
    Stop();
}

}  // namespace
}  // namespace lighting
