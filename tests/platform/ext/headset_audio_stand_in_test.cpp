// The headset audio library stand-in: loadable by the library's name, searchable, recording.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ext/headset_audio_stand_in.h"
#include "platform/win/module.h"

namespace ext {
namespace {

class HeadsetStandIn : public ::testing::Test {
  protected:
    void SetUp() override {
        HeadsetAudioStandIn::Instance().Reset();
        RegisterHeadsetAudioStandIn();  // stays registered for the test program
        module = win::LoadLibraryW(kHeadsetAudioLibraryName);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        win::FreeLibrary(module);
        HeadsetAudioStandIn::Instance().Reset();
    }

    template <typename F>
    F Entry(const char* name) {
        // The cast checks nothing: F must match the signature of the named entry, or calling the
        // result is undefined behaviour.
        return reinterpret_cast<F>(win::GetProcAddress(module, name));
    }

    win::HMODULE module = nullptr;
};

TEST(HeadsetAudioApi, ListsEveryNameOnceWithTheSearchFifth) {
    // The set drops duplicates, so its size reaches the entry count only if every name is
    // distinct.
    std::set<std::string> names(kHeadsetAudioEntryNames.begin(), kHeadsetAudioEntryNames.end());
    EXPECT_EQ(names.size(), kHeadsetAudioEntryCount);
    EXPECT_STREQ(kHeadsetAudioEntryNames[4], "DLL3S_Search_Present_Device");
    EXPECT_STREQ(kHeadsetAudioEntryNames[199], "DLL3S_PWM_GetBREATHING_OnActionMode_ById");
    EXPECT_STREQ(kHeadsetAudioEntryNames[237], "DLL3S_PWM_GetRGB_Color_ById");
}

TEST_F(HeadsetStandIn, ExportsEveryName) {
    for (const char* name : kHeadsetAudioEntryNames)
        EXPECT_NE(win::GetProcAddress(module, name), nullptr) << name;
}

TEST_F(HeadsetStandIn, SearchReportsTheHeadsetOnlyWhenPresent) {
    auto search = Entry<PFN_Search_Present_Device>("DLL3S_Search_Present_Device");
    HeadsetSearchRecord record{};
    search(&record);
    EXPECT_EQ(record.wCount, 0);
    HeadsetAudioStandIn::Instance().SetHeadsetPresent(true);
    search(&record);
    EXPECT_EQ(record.wCount, 1);
    EXPECT_EQ(record.wVendorIds[0], 0x0C76);
    EXPECT_EQ(record.wProductIds[0], 0x1630);
}

TEST_F(HeadsetStandIn, SearchFillsNoMoreThanTheSlots) {
    // With 300 devices, wCount still reports 300 although the arrays have fewer slots, so a reader
    // must bound its index by the array size too.
    std::vector<std::pair<win::WORD, win::WORD>> devices(300, {0x1111, 0x2222});
    HeadsetAudioStandIn::Instance().SetSearchResult(300, devices);
    HeadsetSearchRecord record{};
    Entry<PFN_Search_Present_Device>("DLL3S_Search_Present_Device")(&record);
    EXPECT_EQ(record.wCount, 300);
    EXPECT_EQ(record.wVendorIds[127], 0x1111);
    EXPECT_EQ(record.wProductIds[127], 0x2222);
}

TEST_F(HeadsetStandIn, RecordsCallsWithTheirArguments) {
    Entry<PFN_IntById>("DLL3S_PWM_SetConfig_ById")(1, 0);
    Entry<PFN_SetRGB_Color_ById>("DLL3S_PWM_SetRGB_Color_ById")(1, 10, 20, 30, 0);
    Entry<PFN_IntInt>("DLL3S_SetSpeakerChannelVolume")(40, 60);
    Virtual7ch1Config placement{};
    placement.fAngle[7] = 1.5f;
    Entry<PFN_SetVirtual7ch1>("DLL3S_SetVirtual7ch1")(&placement);
    // Calls compare in order, by name and integer arguments. The placement call takes a pointer,
    // so its argument list is empty and the struct is checked separately below.
    EXPECT_EQ(HeadsetAudioStandIn::Instance().Calls(),
              (std::vector<HeadsetAudioCall>{{"DLL3S_PWM_SetConfig_ById", {1, 0}},
                                             {"DLL3S_PWM_SetRGB_Color_ById", {1, 10, 20, 30, 0}},
                                             {"DLL3S_SetSpeakerChannelVolume", {40, 60}},
                                             {"DLL3S_SetVirtual7ch1", {}}}));
    EXPECT_EQ(HeadsetAudioStandIn::Instance().LastVirtual7ch1().fAngle[7], 1.5f);
}

TEST_F(HeadsetStandIn, TheCallLogKeepsOnlyTheLatestCalls) {
    auto volume = Entry<PFN_Int>("DLL3S_SetMicVolume");
    // The arguments count up from 0, so each logged value tells which call it was. Five calls too
    // many push out 0 to 4, leaving 5 as the oldest.
    for (std::size_t i = 0; i < HeadsetAudioStandIn::kCallLogSize + 5; ++i)
        volume(static_cast<int>(i));
    auto calls = HeadsetAudioStandIn::Instance().Calls();
    ASSERT_EQ(calls.size(), HeadsetAudioStandIn::kCallLogSize);
    EXPECT_EQ(calls.front().args, std::vector<int>{5});
}

TEST(HeadsetStandInEntries, CanLeaveOutAnEntryPoint) {
    // The list names the entries to omit: one name given, one entry fewer, and that name is absent
    // from the map.
    win::ModuleEntries entries = HeadsetAudioStandInEntries({"DLL3S_SetMicVolume"});
    EXPECT_EQ(entries.size(), kHeadsetAudioEntryCount - 1);
    EXPECT_EQ(entries.count("DLL3S_SetMicVolume"), 0u);
}

}  // namespace
}  // namespace ext
