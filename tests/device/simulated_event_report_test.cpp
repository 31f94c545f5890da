// Events injected into a simulated model arrive on its event interface as the codes the listener
// threads take from the first usage of the first data entry.
#include <gtest/gtest.h>

#include "hid_report_channel_test_support.h"
#include "sim/sim_report.h"

namespace device {
namespace {

// Injection and reading use different handles: tests inject into the simulated mouse through the
// set, while this fixture opens the mouse's event interface as its own channel and reads what
// arrives there. TEST_P and TEST_F share the fixture, but only a TEST_P body may call GetParam,
// which has no value in the other.
class SimulatedEvents : public testing::ReportChannelTest,
                        public ::testing::WithParamInterface<USAGE> {
  protected:
    void SetUp() override {
        ReportChannelTest::SetUp();
        HidChannelInit(&events);
        const std::u16string path =
            backend->PathsOf(*set.Device("mouse"))[sim::ModelDevice::kEventCollection];
        ASSERT_EQ(HidChannelOpen(&events, path.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    }
    // Undoes SetUp in reverse: the channel goes before the base fixture, whose backend supplied
    // its path.
    void TearDown() override {
        HidChannelDestroy(&events);
        ReportChannelTest::TearDown();
    }

    // The code of the next event report, 0 when the report carries none.
    USAGE NextCode() {
        // The read stores the report's length in n, and the unpacking uses that length, so the two
        // calls must stay in this order.
        DWORD n = 0;
        EXPECT_EQ(HidChannelRead(&events, events.Input.ReportBuffer,
                                 events.Caps.InputReportByteLength, &n, 0),
                  1);
        EXPECT_TRUE(HidUnpackReport(events.Input.DataList, events.Input.ReportBuffer, n,
                                    hid::HidP_Input, events.Input.DataCount, events.PreparsedData));
        return events.Input.DataList[0].ButtonData.Usages[0];
    }

    HidChannel events;
};

TEST_P(SimulatedEvents, InjectedCodeIsTheFirstUsage) {
    EXPECT_EQ(events.Caps.UsagePage, 0x000C);
    EXPECT_EQ(events.Caps.Usage, 0x01);
    set.Device("mouse")->InjectEvent(GetParam());
    EXPECT_EQ(NextCode(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Codes, SimulatedEvents,
                         ::testing::Values(sim::event::kProfileChanged, sim::event::kNextSuggestion,
                                           sim::event::kCalibrationFailed,
                                           sim::event::kCalibrationDone,
                                           sim::event::kKeyPressBase + 3,
                                           sim::event::kKeyReleaseBase + 0xFF));

// Each start is followed by one read, so the failure flag set in between affects only the second
// result.
TEST_F(SimulatedEvents, CalibrationStartEndsWithTheResultEvent) {
    OpenWired("mouse");
    ASSERT_EQ(channel.StartCalibration(), kResultOk);
    EXPECT_EQ(NextCode(), sim::event::kCalibrationDone);
    set.Model("mouse")->SetCalibrationFails(true);
    ASSERT_EQ(channel.StartCalibration(), kResultOk);
    EXPECT_EQ(NextCode(), sim::event::kCalibrationFailed);
}

}  // namespace
}  // namespace device
