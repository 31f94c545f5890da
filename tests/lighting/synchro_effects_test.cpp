// The synchronised effects: one colour reaching exactly the flagged frames and pages, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "light_test_support.h"
#include "lighting/color_tables.h"
#include "lighting/main_light_engine.h"
#include "lighting/synchro_effects.h"

namespace lighting {
namespace {

using testing::At;
using testing::Setting;

// Checks that a synchronised effect works out one colour per step and writes it to just those
// device frames whose flag is set, while also handing it to a page push callback. The fixture owns
// the flags, frames and setting, records the pushed colours and starts each frame on a marker
// colour, so an untouched frame can be told from one written dark. Two further tests cover the
// push into the pages themselves, on fake pages, and the main engine's wiring of its frames to the
// channel flags.
constexpr Rgb kRgb{10, 20, 30};
constexpr LedColor kStale{1, 1, 1, 1};

// What the pages' synchronised push needs of a page and its channel.
struct FakeChannel {
    std::atomic<win::BOOL> m_bSynchro{0};
};
struct FakePage {
    FakePage(std::string pageName, int ledCount) : name(std::move(pageName)), leds(ledCount) {}
    std::string name;
    int leds = 0;
    FakeChannel channel;
    std::vector<std::string>* log = nullptr;
    std::vector<DWORD> colours;

    FakeChannel* GetChannel() { return &channel; }
    [[nodiscard]] int GetLedCount() const { return leds; }
    // Only LED 0 logs the name, so the log holds one entry per push and shows the order of the
    // pages, while the colour list grows by one for every LED written.
    void SetLedColor(int led, DWORD packed) {
        if (led == 0 && log != nullptr)
            log->push_back(name);
        colours.push_back(packed);
    }
};

class SynchroEffectsTest : public testing::ManualClockFixture {
  protected:
    SynchroEffectsTest() {
        // Stands in for the push to real pages: each call becomes one packed word, so the tests
        // can count pushes as well as compare colours.
        m_Synchro.SetPagePush([this](BYTE r, BYTE g, BYTE b, BYTE level) {
            m_pushed.push_back(PackSynchroColor(r, g, b, level));
        });
        for (LightFrame* frame : Frames())
            frame->Fill(kStale);
    }
    void Use(const Setting& s) { m_Setting = s.Record(); }
    std::vector<LightFrame*> Frames() { return {&m_kb, &m_ms, &m_mp, &m_hub, &m_hd}; }
    // Every LED of the frame holds `colour`.
    static bool Holds(const LightFrame& frame, LedColor colour) {
        for (int led = 0; led < frame.Count(); ++led) {
            if (frame.Get(led) != colour)
                return false;
        }
        return true;
    }

    std::atomic<win::BOOL> m_kbFlag{0}, m_msFlag{0}, m_rcFlag{0}, m_mpFlag{0}, m_hubFlag{0},
        m_hdFlag{0};
    LightFrame m_kb{126}, m_ms{26}, m_mp{15}, m_hub{12}, m_hd{1};
    LightInfoRecord m_Setting;
    // Each target points at a frame and its flag, so both must be declared before this member. The
    // mouse has a second flag for its receiver, and either of the two is enough to fill the mouse
    // frame.
    SynchroEffects m_Synchro{
        m_Setting,
        {SynchroTarget{&m_kb, &m_kbFlag, nullptr}, SynchroTarget{&m_ms, &m_msFlag, &m_rcFlag},
         SynchroTarget{&m_mp, &m_mpFlag, nullptr}, SynchroTarget{&m_hub, &m_hubFlag, nullptr},
         SynchroTarget{&m_hd, &m_hdFlag, nullptr}}};
    std::vector<DWORD> m_pushed;
};

TEST_F(SynchroEffectsTest, StaticReachesExactlyTheFlaggedFramesAndThePages) {
    Use({2, 0, 0, 0, kRgb});
    m_kbFlag = 1;
    m_hdFlag = 1;
    ASSERT_TRUE(m_Synchro.Step(SYNCHRO_LIGHT_STATIC));
    EXPECT_TRUE(Holds(m_kb, At(kRgb, 175)));
    EXPECT_TRUE(Holds(m_hd, At(kRgb, 175)));
    EXPECT_TRUE(Holds(m_ms, kStale));
    EXPECT_TRUE(Holds(m_mp, kStale));
    EXPECT_TRUE(Holds(m_hub, kStale));
    // The callback gets the colour once per step, however many frames are flagged.
    EXPECT_EQ(m_pushed, (std::vector<DWORD>{PackSynchroColor(10, 20, 30, 175)}));
    // The level is in the top byte, followed by blue, green and red: 175 = AF, 30 = 1E, 20 = 14,
    // 10 = 0A.
    EXPECT_EQ(PackSynchroColor(10, 20, 30, 175), 0xAF1E140Au);
}

TEST_F(SynchroEffectsTest, AFlaggedReceiverAloneFillsTheMouseFrame) {
    Use({3, 0, 0, 0, kRgb});
    m_rcFlag = 1;
    m_Synchro.Static();
    EXPECT_TRUE(Holds(m_ms, At(kRgb, 255)));
    EXPECT_TRUE(Holds(m_kb, kStale));
}

TEST_F(SynchroEffectsTest, OffZeroesOnlyTheFlaggedFrames) {
    Use({3, 0, 0, 0, kRgb});
    m_mpFlag = 1;
    m_hubFlag = 1;
    m_Synchro.Off();
    EXPECT_TRUE(Holds(m_mp, LedColor{}));
    EXPECT_TRUE(Holds(m_hub, LedColor{}));
    EXPECT_TRUE(Holds(m_kb, kStale));
    // Off is pushed as well, as an all-zero word; otherwise the pages would keep their last
    // colour.
    EXPECT_EQ(m_pushed, (std::vector<DWORD>{0}));
}

TEST_F(SynchroEffectsTest, MultiColourBreathingMovesTheColourTwiceAtTheDarkEnd) {
    Use({3, 0, 0, 1, kRgb});
    m_kbFlag = 1;
    std::vector<int> moves;  // the wheel index each time it changes, with the phase
    int last = 0;
    // Seven breaths with two moves each give 14 moves of 16, enough to see the wheel wrap: 176 +
    // 16 = 192 becomes 0. Each entry packs index and phase, so 16001 means index 16 at phase 1.
    for (int i = 0; i < 128 * 7; ++i) {
        m_Synchro.Breathing();
        if (m_Synchro.GetBreathColorIndex() != last) {
            last = m_Synchro.GetBreathColorIndex();
            moves.push_back(last * 1000 + m_Synchro.GetBreathPhase());
        }
    }
    // Phase 1 then 0 of each breath: 16, 32; 48, 64; ...; 176 then 0.
    ASSERT_GE(moves.size(), 12u);
    EXPECT_EQ(moves[0], 16001);
    EXPECT_EQ(moves[1], 32000);
    EXPECT_EQ(moves[2], 48001);
    EXPECT_EQ(moves[3], 64000);
    EXPECT_EQ(moves[10], 176001);
    EXPECT_EQ(moves[11], 0);
    EXPECT_EQ(m_kb.Get(0), At(g_ColorWheel[static_cast<std::size_t>(last)], 0));
}

TEST_F(SynchroEffectsTest, BreathingLevelFollowsTheCurve) {
    Use({3, 0, 0, 0, kRgb});
    m_hdFlag = 1;
    m_Synchro.Breathing();  // phase 127
    EXPECT_EQ(m_hd.Get(0), At(kRgb, 0));
    for (int i = 0; i < 63; ++i)
        m_Synchro.Breathing();  // phase 64
    EXPECT_EQ(m_hd.Get(0), At(kRgb, 254));
}

TEST_F(SynchroEffectsTest, FlashHalvesLastPaceTimesTwoHundredMilliseconds) {
    for (const auto& [speed, halfMs] : {std::pair{0, 4200u}, {1, 2800u}, {2, 1400u}}) {
        // A fresh object for each speed, so its last toggle time is 0 again and the first call
        // lights up at once, even though the clock keeps running. It has no page push set, and
        // flashing works without one.
        SynchroEffects synchro{m_Setting, {SynchroTarget{&m_kb, &m_kbFlag, nullptr}}};
        Use({3, speed, 0, 0, kRgb});
        m_kbFlag = 1;
        synchro.Flash();  // the last toggle starts at 0: lit at once
        EXPECT_TRUE(Holds(m_kb, At(kRgb, 255)));
        m_clock->Advance(halfMs - 1);
        synchro.Flash();
        EXPECT_TRUE(synchro.IsFlashOn()) << speed;
        m_clock->Advance(1);
        synchro.Flash();
        EXPECT_FALSE(synchro.IsFlashOn()) << speed;
        EXPECT_TRUE(Holds(m_kb, LedColor{}));
    }
}

TEST_F(SynchroEffectsTest, MultiColourFlashCyclesFourteenWheelPositions) {
    Use({3, 2, 0, 1, kRgb});
    m_kbFlag = 1;
    std::vector<int> positions;
    for (int i = 0; i < 15; ++i) {
        m_Synchro.Flash();
        positions.push_back(m_Synchro.GetFlashColorIndex());
        // A full period at speed 2, so every call toggles. The colour index moves on dark halves
        // as well: 13 toggles reach 13 x 14 = 182, and the next would be 196, past the wheel's
        // 192, so it restarts at 0 and not at 4.
        m_clock->Advance(1400);
    }
    EXPECT_EQ(positions.front(), 14);
    EXPECT_EQ(positions[12], 182);
    EXPECT_EQ(positions[13], 0);
    EXPECT_EQ(positions[14], 14);
}

TEST_F(SynchroEffectsTest, SpectrumIgnoresTheColourAndOutOfTableValuesStayInside) {
    Use({9, 9, 0, 0, kRgb});  // Light and Speed past the tables
    m_hubFlag = 1;
    m_Synchro.Spectrum();
    // A light number past the table gives level 255, and the colour comes from the wheel, not from
    // the setting.
    EXPECT_TRUE(Holds(m_hub, At({255, 3, 0}, 255)));
    m_Synchro.Flash();
    EXPECT_FALSE(m_Synchro.Step(5));
}

TEST(SynchroPagePush, ReachesFlaggedPagesInListOrderAndSkipsTheOthers) {
    std::vector<std::string> log;
    FakePage mouse{"mouse", 13}, pad{"pad", 15}, keyboard{"keyboard", 126}, idle{"idle", 13},
        empty{"empty", 0};
    for (FakePage* page : {&mouse, &pad, &keyboard, &idle, &empty})
        page->log = &log;
    for (FakePage* page : {&mouse, &pad, &keyboard, &empty})
        page->channel.m_bSynchro = 1;
    // The list mixes an unflagged page, a flagged one and a null entry; only the flagged one may
    // receive the colour. The flagged page without LEDs in the next list must get no write at all.
    const std::vector<FakePage*> mice{&idle, &mouse, nullptr};
    const std::vector<FakePage*> pads{&pad, &empty};
    const std::vector<FakePage*> keyboards{&keyboard};
    PushSynchroColorToPages(PackSynchroColor(1, 2, 3, 4), mice, pads, keyboards);
    EXPECT_EQ(log, (std::vector<std::string>{"mouse", "pad", "keyboard"}));
    EXPECT_EQ(mouse.colours, std::vector<DWORD>(13, 0x04030201u));
    EXPECT_EQ(keyboard.colours.size(), 126u);
    EXPECT_TRUE(idle.colours.empty());
    EXPECT_TRUE(empty.colours.empty());
}

TEST(MainLightEngine, SynchronisedStepsWriteTheEngineFramesByTheChannelFlags) {
    std::atomic<win::BOOL> keyboard{0}, receiver{1};
    // Flags may be null and then count as not set. The mouse's own flag is null here, so its frame
    // is filled through the receiver's flag alone.
    CMainLightEngine engine{SynchroFlags{&keyboard, nullptr, &receiver, nullptr, nullptr, nullptr}};
    StoreLightInfo(g_SynchroLightInfo, Setting{3, 0, 0, 0, {7, 8, 9}}.Record());
    engine.m_Synchro.Static();
    EXPECT_EQ(engine.m_msLightFrame.Get(25), At({7, 8, 9}, 255));
    EXPECT_EQ(engine.m_kbLightFrame.Get(0), LedColor{});
    // The setting is a global shared with other tests in the process, so it is put back to its
    // default.
    StoreLightInfo(g_SynchroLightInfo, LightInfoRecord{});
}

}  // namespace
}  // namespace lighting
