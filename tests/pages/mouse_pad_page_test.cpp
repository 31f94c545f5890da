// The mouse-pad page against simulated pads: its record written and read back, the speed turned
// on a copy, the single-profile address, and reads that fail changing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_device_test_support.h"
#include "pages/sorvanel_mouse_pad_device.h"

namespace pages {
namespace {

using Lines = std::vector<std::string>;
using win::BYTE;

// The tests use "pad" with several profiles switched on and leave "pad2" as a single-profile pad.
// Each test gets a fresh page, which talks to nothing until Bind.
class MousePadPageTest : public testing::PageDeviceTest {
  protected:
    MousePadPageTest() : PageDeviceTest("pad,pad2") {}
    CSorvanelMousePadDevice page;
};

TEST_F(MousePadPageTest, RecordWrittenWithTheSpeedTurnedOnACopy) {
    Bind(page, "pad");
    page.SetMultiProfile(1);
    profile::PadSettingsRecord record{};
    // Byte 0 names profile 2, yet the write below goes to address 0: the slot passed to
    // WriteSettingsRecord sets the address, not the record's content.
    record = {2, 3, 2, 0, 1, 1, 10, 20, 30};  // profile 2, mode 3, light 2, speed 0, ...
    const profile::PadSettingsRecord kept = record;
    EXPECT_EQ(OnWorker(page, [&] { return page.WriteSettingsRecord(0, record); }), 1);
    EXPECT_EQ(record, kept);
    EXPECT_EQ(Log("pad"), (Lines{"01 0@0", "06 21@0", "02 0@0"}));
    const auto memory = set.Model("pad")->SettingsMemory();
    // Speed 0 arrives as 2, since the device counts speed the other way (2 - speed); the other
    // bytes pass unchanged.
    EXPECT_EQ(std::vector<BYTE>(memory.begin(), memory.begin() + 10),
              (std::vector<BYTE>{2, 3, 2, 2, 1, 1, 10, 20, 30, 0}));
    // A speed beyond 2 is the slowest, never a wrapped byte.
    record[3] = 7;
    EXPECT_EQ(OnWorker(page, [&] { return page.WriteSettingsRecord(0, record); }), 1);
    EXPECT_EQ(set.Model("pad")->SettingsMemory()[3], 0);
}

TEST_F(MousePadPageTest, UploadBuildsFromTheProfileAndASingleProfilePadIsWrittenAtZero) {
    Bind(page, "pad2");
    page.ReloadProfile();
    profile::LightInfoRecord light = page.GetProfile().GetLightInfo();
    light.byEffect = 12;  // a custom effect goes to the pad as 0
    light.bySpeed = 0;
    page.GetProfile().SetLightInfo(light);
    // Slot 3 would lie further up on a pad with several profiles; here the log shows address 0.
    // The 4 becomes byte 0 of the record.
    EXPECT_EQ(page.UploadSettingsRecord(3, 4, 0, 0, 0), 1);
    Settle(page);
    EXPECT_EQ(Log("pad2"), (Lines{"01 0@0", "06 21@0", "02 0@0"}));
    const auto memory = set.Model("pad2")->SettingsMemory();
    EXPECT_EQ(memory[0], 4);  // the caller's current hardware profile
    EXPECT_EQ(memory[1], 0);
    EXPECT_EQ(memory[3], 2);
    // Slots run from 0 to 9, so the values just outside are refused.
    EXPECT_EQ(page.UploadSettingsRecord(-1, 0, 0, 0, 0), 0);
    EXPECT_EQ(page.UploadSettingsRecord(10, 0, 0, 0, 0), 0);
}

TEST_F(MousePadPageTest, ReadsTakeTheLightOverExceptTheDirection) {
    Bind(page, "pad");
    page.SetMultiProfile(1);
    auto model = set.Model("pad");
    // Bytes 4 and 5 are both 1, so the direction still being 0 after the read shows that it was
    // not taken over.
    model->SetSettingsBytes(0, {0, 5, 1, 0, 1, 1, 9, 8, 7});
    EXPECT_EQ(OnWorker(page,
                       [&] {
                           int profile = -1;
                           // Packs both results into one number: success 1 and profile 0 give 10,
                           // while a failed read that left profile at -1 would give -1.
                           return page.ReadSettingsRecord(profile) * 10 + profile;
                       }),
              10);
    // The first read fetches one byte, the current profile; the second fetches the 21 bytes of
    // that profile's record.
    EXPECT_EQ(Log("pad"), (Lines{"05 1@0", "05 21@0"}));
    const auto& record = page.GetPadRecord();
    EXPECT_EQ(record[1], 5);
    EXPECT_EQ(record[3], 2);  // device speed 0
    EXPECT_EQ(page.GetLightState().direction, 0);
    EXPECT_EQ(page.GetLightState().blue, 7);
    EXPECT_EQ(page.IsDeviceDataRead(), 1);
    // A second read with another mode reports again.
    model->SetSettingsBytes(1, {6});
    page.ReadCurrentProfile();
    Settle(page);
    EXPECT_EQ(page.GetPadRecord()[1], 6);
    EXPECT_EQ(messages, (std::vector<testing::SentMessage>{{UWM_DEVICE_PROFILE_MSG, 0, 1},
                                                           {UWM_DEVICE_PROFILE_MSG, 0, 1}}));
}

TEST_F(MousePadPageTest, FailedOrImpossibleReadsChangeNothing) {
    Bind(page, "pad");
    page.SetMultiProfile(1);
    // The pad names a profile beyond 9: its record is not read, nothing is reported.
    set.Model("pad")->SetSettingsBytes(0, {12});
    page.ReadCurrentProfile();
    Settle(page);
    // Back to a valid profile, so that this time the injected fault stops the read and not the
    // range check.
    set.Model("pad")->SetSettingsBytes(0, {0});
    set.Device("pad")->Commands().AddFault({sim::Fault::Kind::kStatus, 0xFF, 1, 0x05});
    page.ReadCurrentProfile();
    Settle(page);
    testing::CloseWired(*page.GetChannel());
    int profile = -1;
    EXPECT_EQ(page.ReadSettingsRecord(profile), 0);
    EXPECT_EQ(page.WriteSettingsRecord(0, {}), 0);
    // Checked once at the end, so it covers the impossible profile, the failed command and the
    // closed channel together.
    EXPECT_EQ(page.IsDeviceDataRead(), 0);
    EXPECT_EQ(page.GetPadRecord(), profile::PadSettingsRecord{});
    EXPECT_TRUE(messages.empty());
}

TEST_F(MousePadPageTest, ConnectReadsTheInformationInASession) {
    Bind(page, "pad2");
    page.SetOptionIndex(8);
    page.OnConnect();
    Settle(page);
    // Unlike the settings reads, reading the information is wrapped in a session, opened by 01 and
    // closed by 02.
    EXPECT_EQ(Log("pad2"), (Lines{"01 0@0", "03 37@0", "02 0@0"}));
    EXPECT_EQ(messages, (std::vector<testing::SentMessage>{{UWM_DEVICE_CONNECTED_MSG, 8, 0}}));
}

TEST_F(MousePadPageTest, TheLayoutSummarisesTheLightTheDeviceHolds) {
    // Built from the real layout, because the summary is read back from its labels; the fixture's
    // own page has none and stays unbound here.
    auto built = testing::BuildPage<CSorvanelMousePadDevice>(u"XML\\DeviceXml\\mousepaddevice.xml");
    ASSERT_NE(built, nullptr);
    CSorvanelMousePadDevice& pad = *built;
    Bind(pad, "pad");
    // Effect 200 has no name, so that label ends after its caption. Levels are shown counting from
    // one: brightness 3 reads 4 / 4, and device speed 2 turns into 0 and reads 1 / 3.
    set.Model("pad")->SetSettingsBytes(0, {0, 200, 3, 2, 0, 0, 1, 2, 3});  // no such effect
    pad.ReadCurrentProfile();
    Settle(pad);
    auto text = [&](const char16_t* name) { return pad.FindSubControl(name)->GetText().str(); };
    EXPECT_EQ(text(u"mousepad_light_effect"), u"Effect: ");
    EXPECT_EQ(text(u"mousepad_light_level"), u"Brightness 4 / 4    Speed 1 / 3");
    EXPECT_EQ(text(u"device_profile_label"), u"Profile on the device: 1");
}

}  // namespace
}  // namespace pages
