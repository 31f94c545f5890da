// Binding of the headset audio library against the stand-in: load results, unbound entry points,
// call order and arguments, the search record and the headset lock.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>

#include "device/headset_audio_library.h"
#include "platform/ext/headset_audio_stand_in.h"
#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/module.h"
#include "platform/win/scoped_env.h"
#include "platform/win/system_error.h"
#include "platform/win/system_message_box.h"
#include "platform/win/temp_dir.h"
#include "support/param_name.h"

namespace device {
namespace {

using ext::HeadsetAudioCall;
using ext::HeadsetAudioStandIn;

// Registers the stand-in under `name`, leaving out entry point `missing` (counted from 1; 0 for
// none). Names are per test, so every test program run sees each registration once.
std::u16string RegisterLibrary(const std::u16string& name, std::size_t missing = 0) {
    std::vector<std::string> leaveOut;
    // Entry points are numbered from 1 but the name table is indexed from 0: 200 leaves out
    // kHeadsetAudioEntryNames[199]. With 0 the list stays empty and the library is complete.
    if (missing != 0)
        leaveOut.push_back(ext::kHeadsetAudioEntryNames[missing - 1]);
    win::RegisterModule(name, ext::HeadsetAudioStandInEntries(leaveOut));
    // Handing the name back lets a test register and load in one expression; the returned string
    // lives until that full expression ends, which covers the c_str() passed to the load.
    return name;
}

// Gives each test an unloaded library object with its own lock, and a fake message box in place of
// the installed one, so error boxes are recorded instead of shown.
class HeadsetLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        HeadsetAudioStandIn::Instance().Reset();
        // The service installed before is kept, so that TearDown can put it back.
        previousBox = win::InstallMessageBox(box);
    }
    void TearDown() override {
        win::InstallMessageBox(previousBox);
        HeadsetAudioStandIn::Instance().Reset();
    }

    std::vector<HeadsetAudioCall> Calls() { return HeadsetAudioStandIn::Instance().Calls(); }

    // Declared before the library, which is built with it, and therefore destroyed after it.
    win::CCriticalSection headsetLock;
    CHeadsetAudioLibrary library{headsetLock};
    std::shared_ptr<win::FakeMessageBox> box = std::make_shared<win::FakeMessageBox>();
    std::shared_ptr<win::MessageBoxService> previousBox;
};

TEST_F(HeadsetLibrary, MissingLibraryShowsOneErrorBoxAndEveryCallDoesNothing) {
    // 1 is the result for a library that can't be found. It is also the only load failure that
    // shows a box; a missing entry point doesn't.
    EXPECT_EQ(library.LoadHeadsetAudioLibrary(u"NoSuchHeadsetLibrary.dll"), 1);
    const std::vector<win::FakeMessageBox::Call> boxes = box->Calls();
    ASSERT_EQ(boxes.size(), 1u);
    const win::FakeMessageBox::Call& shown = boxes[0];
    EXPECT_EQ(shown.owner, nullptr);
    EXPECT_EQ(shown.caption, u"Error");
    EXPECT_EQ(shown.type, win::MB_OK);
    // The error number in decimal, then the system's own text for it; 126 is the Windows code for
    // a module that was not found.
    EXPECT_EQ(shown.text, u"error 126: " + win::GetSystemErrorText(126));

    // With a headset present, the false below can only come from the library not being loaded.
    HeadsetAudioStandIn::Instance().SetHeadsetPresent(true);
    EXPECT_FALSE(library.SearchHeadset());
    library.SendLightSetUp();
    library.SetMicVolume(50);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HeadsetLibrary, ACompleteLibraryBindsEverything) {
    EXPECT_EQ(library.LoadHeadsetAudioLibrary(RegisterLibrary(u"HeadsetComplete.dll").c_str()), 0);
    // Entry numbers run from 1 up to and including the count.
    for (std::size_t k = 1; k <= ext::kHeadsetAudioEntryCount; ++k)
        EXPECT_TRUE(library.IsBound(k)) << k;
    EXPECT_TRUE(box->Calls().empty());
}

// `missing` is the number of the entry point left out, counted from 1; `traced` tells whether its
// name must appear in the trace file.
struct MissingCase {
    std::size_t missing;
    bool traced;
};

class MissingEntry : public HeadsetLibrary, public ::testing::WithParamInterface<MissingCase> {};

// Binding goes through the entries in order and stops at the first one lacking. The result is that
// entry's number plus 1, since 0 means success and 1 a missing library: without entry 1 it is 2,
// without entry 200 it is 201.
TEST_P(MissingEntry, StopsThereWithItsStepNumber) {
    const MissingCase& c = GetParam();
    win::testing_support::TempDir dir;
    const std::string traceFile = dir / "trace.txt";
    // Set before the load, because the trace line is written while the entries are being bound.
    win::testing_support::ScopedEnv trace("VELMO_TRACE", traceFile.c_str());
    const std::u16string name =
        u"HeadsetMissing" + win::Utf8ToUtf16(std::to_string(c.missing)) + u".dll";

    EXPECT_EQ(library.LoadHeadsetAudioLibrary(RegisterLibrary(name, c.missing).c_str()),
              static_cast<int>(c.missing) + 1);
    EXPECT_TRUE(box->Calls().empty());
    // Entry 1 has no predecessor to check.
    if (c.missing > 1) {
        EXPECT_TRUE(library.IsBound(c.missing - 1));
    }
    for (std::size_t k = c.missing; k <= ext::kHeadsetAudioEntryCount; ++k)
        ASSERT_FALSE(library.IsBound(k)) << k;

    std::stringstream traced;
    // If nothing was traced, the text simply stays empty and the search below finds nothing.
    traced << std::ifstream(traceFile).rdbuf();
    const std::string line =
        std::string("***** ") + ext::kHeadsetAudioEntryNames[c.missing - 1] + " *****";
    // Checks both directions: the line must be there for traced entries and must be absent for the
    // untraced ones, 1 and 2.
    EXPECT_EQ(traced.str().find(line) != std::string::npos, c.traced) << traced.str();
}

INSTANTIATE_TEST_SUITE_P(Entries, MissingEntry,
                         ::testing::Values(MissingCase{1, false}, MissingCase{2, false},
                                           MissingCase{3, true}, MissingCase{5, true},
                                           MissingCase{200, true}, MissingCase{238, true}),
                         [](const auto& tested) { return std::to_string(tested.param.missing); });

// A load that stopped early still leaves the entries bound so far usable. Of the eight calls a
// full SendLightSetUp makes, only the two below 200 go out; the other six are skipped without
// ending the sequence.
TEST_F(HeadsetLibrary, LackingEntry200LeavesOnlyTheEarlierLightCalls) {
    ASSERT_EQ(library.LoadHeadsetAudioLibrary(RegisterLibrary(u"HeadsetNo200.dll", 200).c_str()),
              201);
    HeadsetAudioStandIn::Instance().SetHeadsetPresent(true);
    EXPECT_TRUE(library.SearchHeadset());
    library.SetSpeakerMasterVolume(70);
    library.SetSoundField(2);
    library.SendLightSetUp();
    // Configuration (181) and speed unit (183) come before 200; brightness (209), speed (213),
    // action mode (223), colour mode (229), colour selection (235) and colour (237) do not.
    EXPECT_EQ(Calls(), (std::vector<HeadsetAudioCall>{
                           {"DLL3S_Search_Present_Device", {}},
                           {"DLL3S_SetSpeakerMasterVolume", {70}},
                           {"DLL3S_SetSoundField", {2}},
                           {"DLL3S_PWM_SetConfig_ById", {1, 0}},
                           {"DLL3S_PWM_SetSpeedUnit_ById", {1, 0}},
                       }));
}

TEST_F(HeadsetLibrary, AReloadUnbindsWhatTheNewLibraryLacks) {
    ASSERT_EQ(library.LoadHeadsetAudioLibrary(RegisterLibrary(u"HeadsetFirst.dll").c_str()), 0);
    // Stops at entry 50, so entries from there on must not keep the pointers of the first library.
    ASSERT_EQ(library.LoadHeadsetAudioLibrary(RegisterLibrary(u"HeadsetSecond.dll", 50).c_str()),
              51);
    library.SetMicVolume(10);  // entry 53: bound by the first library only
    library.SetEncOnOff(1);    // entry 11: bound by both
    EXPECT_EQ(Calls(), (std::vector<HeadsetAudioCall>{{"DLL3S_SetEncOnOff", {1}}}));
}

TEST_F(HeadsetLibrary, LightSetUpAndFrameSendTheirCallsInOrder) {
    ASSERT_EQ(library.LoadHeadsetAudioLibrary(RegisterLibrary(u"HeadsetLight.dll").c_str()), 0);
    library.SendLightSetUp();
    // The last argument scales the three colour values, matching value * 128 / 256 rounded down:
    // 255 gives 127 (from 127.5), 128 gives 64 and 0 stays 0. A frame is two calls, the
    // configuration and then the colour, after the eight of the set-up.
    library.SendLightFrame(255, 128, 0, 128);
    EXPECT_EQ(Calls(), (std::vector<HeadsetAudioCall>{
                           {"DLL3S_PWM_SetConfig_ById", {1, 0}},
                           {"DLL3S_PWM_SetRGB_ActionMode_ById", {1, 0}},
                           {"DLL3S_PWM_SetRGB_ColorMode_ById", {0, 0}},
                           {"DLL3S_PWM_SetRGB_Color_ById", {1, 0, 255, 0, 0}},
                           {"DLL3S_PWM_SetRGB_ColorSelect_ById", {0, 0}},
                           {"DLL3S_PWM_SetRGB_Speed_ById", {15, 0}},
                           {"DLL3S_PWM_SetSpeedUnit_ById", {1, 0}},
                           {"DLL3S_PWM_SetRGB_Brightness_ById", {255, 0}},
                           {"DLL3S_PWM_SetConfig_ById", {1, 0}},
                           {"DLL3S_PWM_SetRGB_Color_ById", {1, 127, 64, 0, 0}},
                       }));
}

TEST_F(HeadsetLibrary, SceneAndPlacementCallsPassTheirArguments) {
    ASSERT_EQ(library.LoadHeadsetAudioLibrary(RegisterLibrary(u"HeadsetScene.dll").c_str()), 0);
    library.Config3D();
    library.Set3D_OnOff(1);
    library.SetSoundField_OnOff(0);
    // Changes one distance so that the check below can tell that the caller's configuration
    // reached the library.
    g_Virtual7ch1Config.fDistance[1] = 50 * kSpeakerDistanceScale;
    library.SetVirtual7ch1(g_Virtual7ch1Config);
    library.SetVirtual7ch1_OnOff(1);
    library.SetSpeakerChannelVolume(30, 40);
    EXPECT_EQ(Calls(), (std::vector<HeadsetAudioCall>{
                           {"DLL3S_Config3D_ById", {0}},
                           {"DLL3S_Set3D_OnOff_ById", {1, 0}},
                           {"DLL3S_SetSoundField_OnOff", {0}},
                           {"DLL3S_SetVirtual7ch1", {}},
                           {"DLL3S_SetVirtual7ch1_OnOff", {1}},
                           {"DLL3S_SetSpeakerChannelVolume", {30, 40}},
                       }));
    EXPECT_FLOAT_EQ(HeadsetAudioStandIn::Instance().LastVirtual7ch1().fDistance[1], 0.85f);
    EXPECT_EQ(HeadsetAudioStandIn::Instance().LastVirtual7ch1().dwReserved, 0u);
}

// `count` is the number of devices the library reports and `listed` how many it is given;
// `headsetAt` must be below `listed`, as it indexes the device list.
struct SearchCase {
    const char* name;
    int count;
    std::size_t headsetAt;  // slot of 0C76:1630 among the listed devices
    std::size_t listed;
    bool found;
};

class Search : public HeadsetLibrary, public ::testing::WithParamInterface<SearchCase> {};

// A slot is examined only if it is below the reported count and inside the record. With count 1, a
// headset in slot 1 is missed; with count 300, slot 127 is still found but slot 200 is not,
// although the count would cover it.
TEST_P(Search, ExaminesOnlySlotsBelowTheCountAndTheRecordSize) {
    const SearchCase& c = GetParam();
    ASSERT_EQ(library.LoadHeadsetAudioLibrary(RegisterLibrary(u"HeadsetSearch.dll").c_str()), 0);
    // Every slot first gets the ids of some other device, so only the one at `headsetAt` can
    // match.
    std::vector<std::pair<win::WORD, win::WORD>> devices(c.listed, {0x046D, 0x0A44});
    devices[c.headsetAt] = {0x0C76, 0x1630};
    HeadsetAudioStandIn::Instance().SetSearchResult(c.count, devices);
    EXPECT_EQ(library.SearchHeadset(), c.found);
}

INSTANTIATE_TEST_SUITE_P(Records, Search,
                         ::testing::Values(SearchCase{"Second", 2, 1, 2, true},
                                           SearchCase{"BeyondTheCount", 1, 1, 2, false},
                                           SearchCase{"LastSlot", 300, 127, 300, true},
                                           SearchCase{"BeyondTheSlots", 300, 200, 300, false}),
                         test_support::ParamName());

// The observer runs during each library call and probes the lock from a second thread. A critical
// section can be entered again by the thread that owns it, so a probe from the calling thread
// would prove nothing.
TEST_F(HeadsetLibrary, EveryCallHoldsTheHeadsetLock) {
    ASSERT_EQ(library.LoadHeadsetAudioLibrary(RegisterLibrary(u"HeadsetLock.dll").c_str()), 0);
    int calls = 0;
    int unlocked = 0;
    HeadsetAudioStandIn::Instance().SetCallObserver([&](const HeadsetAudioCall&) {
        ++calls;
        // Another thread must not get the lock while the library runs.
        bool free = std::async(std::launch::async, [&] {
                        // Tries instead of waiting: the caller holds the lock while it waits for
                        // this result, so a blocking lock would never return.
                        if (!headsetLock.try_lock())
                            return false;
                        // Given back at once by the same thread, so that the probe leaves the lock
                        // as it found it.
                        headsetLock.unlock();
                        return true;
                    }).get();
        unlocked += free ? 1 : 0;
    });
    library.SearchHeadset();
    library.SendLightSetUp();
    library.SendLightFrame(1, 2, 3, 4);
    library.SetSoundField(1);
    library.SetSoundField_OnOff(1);
    library.Config3D();
    library.Set3D_OnOff(1);
    library.SetEncOnOff(1);
    library.SetVirtual7ch1(g_Virtual7ch1Config);
    library.SetVirtual7ch1_OnOff(1);
    library.SetMicVolume(1);
    library.SetSpeakerMasterVolume(1);
    library.SetSpeakerChannelVolume(1, 1);
    // One call for the search, eight for the light set-up, two for the frame and one for each of
    // the ten setters: 21. The exact count makes sure that the observer saw them all, so that
    // `unlocked` being 0 means something.
    EXPECT_EQ(calls, 21);
    EXPECT_EQ(unlocked, 0);
    // And it is free again between calls.
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    // Probed from another thread again, for the same reason: only there does
                    // success show that no call left the lock held.
                    bool got = headsetLock.try_lock();
                    if (got)
                        headsetLock.unlock();
                    return got;
                }).get());
}

}  // namespace
}  // namespace device
