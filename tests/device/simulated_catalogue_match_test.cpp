// With every simulated model plugged in, enumeration finds exactly one interface for each
// identification row (the headset's row excepted), matched the way device capture matches them.
#include <gtest/gtest.h>

#include <map>

#include "device/device_catalogue.h"
#include "device/device_path_parse.h"
#include "hid_report_channel_test_support.h"

namespace device {
namespace {

class EveryModel : public testing::ReportChannelTest {
  protected:
    EveryModel() { set = sim::DeviceSet::FromList("all"); }
};

TEST_F(EveryModel, EachIdentificationRowMatchesOneEnumeratedInterface) {
    HidChannel probe;
    HidChannelInit(&probe);
    ASSERT_EQ(HidEnumerateInterfaces(&probe), 1);
    std::map<std::size_t, int> matches;
    int unmatched = 0;
    while (const WCHAR* path = HidNextInterfacePath(&probe)) {
        ASSERT_EQ(HidChannelOpen(&probe, path, TRUE, FALSE, TRUE, FALSE), 1);
        DeviceSlotRecord found;
        found.wVendorId = ParsePathVid(path);
        found.wProductId = ParsePathPid(path);
        found.wInterface = ParsePathInterface(path);
        found.wCollection = ParsePathCollection(path);
        found.wUsagePage = probe.Caps.UsagePage;
        found.wUsage = probe.Caps.Usage;
        EXPECT_EQ(probe.Attributes.VendorID, found.wVendorId);
        bool any = false;
        for (std::size_t row = 0; row < g_HidInterfaceTable.size(); ++row) {
            DeviceSlotRecord candidate = found;
            candidate.wDeviceType = g_HidInterfaceTable[row].wDeviceType;
            candidate.wSubType = g_HidInterfaceTable[row].wSubType;
            if (candidate.IsSameInterface(g_HidInterfaceTable[row])) {
                ++matches[row];
                any = true;
            }
        }
        unmatched += any ? 0 : 1;
        HidChannelClose(&probe);
    }
    HidChannelDestroy(&probe);
    for (std::size_t row = 0; row < g_HidInterfaceTable.size(); ++row) {
        EXPECT_EQ(matches[row], row == 6 ? 0 : 1) << "row " << row;
    }
    // Each model's two other collections (three without events) match no row.
    EXPECT_EQ(unmatched, 2 * 11 + 3);
}

}  // namespace
}  // namespace device
