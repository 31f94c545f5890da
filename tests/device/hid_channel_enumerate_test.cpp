// Enumeration into the record's path list: growth of the list, end of list, skipped members.
#include <gtest/gtest.h>

#include "hid_channel_test_support.h"
#include "platform/hid/sim/sample_descriptors.h"
#include "support/param_name.h"

namespace device {
namespace {

using testing::HidChannelTest;

// Fills a record's path list with HidEnumerateInterfaces and walks it with HidNextInterfacePath,
// which gives one path per call and null at the end. The position of the walk lives in the record,
// so draining it through Collect leaves nothing for a second drain until the list is built again.
// The fixture's echo device is plugged in with two collections and so adds two paths; tests that
// need an exact list unplug it first. Other tests make one enumeration step fail for the life of a
// scoped fault.
std::vector<std::u16string> Collect(HidChannel* record) {
    std::vector<std::u16string> paths;
    while (const WCHAR* path = HidNextInterfacePath(record))
        paths.emplace_back(path);
    return paths;
}

TEST_F(HidChannelTest, NoInterfacesGivesAnEmptyList) {
    backend->Unplug(echo);
    EXPECT_EQ(HidEnumerateInterfaces(&record), 1);
    EXPECT_EQ(record.PathCount, 0u);
    EXPECT_EQ(HidNextInterfacePath(&record), nullptr);
}

TEST_F(HidChannelTest, NoListGivesNull) {
    EXPECT_EQ(HidNextInterfacePath(&record), nullptr);
}

class GrowthTest : public HidChannelTest, public ::testing::WithParamInterface<int> {};

TEST_P(GrowthTest, EveryPathSurvivesTheListGrowing) {
    backend->Unplug(echo);
    std::vector<std::u16string> expected;
    for (int i = 0; i < GetParam(); ++i) {
        // A product id of its own for each device, 0x1000 up to 0x1020 at the count of 33, keeps
        // the paths distinct, so a lost or repeated one shows in the comparison.
        auto device =
            PlugDevice(hid::sim::kVendorCommandDescriptor, static_cast<USHORT>(0x1000 + i));
        expected.push_back(backend->PathsOf(*device).at(0));
    }
    ASSERT_EQ(HidEnumerateInterfaces(&record), 1);
    EXPECT_EQ(Collect(&record), expected);
    // The end of the list holds: asking again does not start over.
    EXPECT_EQ(HidNextInterfacePath(&record), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Counts, GrowthTest, ::testing::Values(8, 9, 17, 33));

TEST_F(HidChannelTest, EnumeratingAgainStartsAFreshList) {
    ASSERT_EQ(HidEnumerateInterfaces(&record), 1);
    // Moves the position off the start, so the two paths expected below show that enumerating
    // resets it and does not append to the old list.
    ASSERT_NE(HidNextInterfacePath(&record), nullptr);
    ASSERT_EQ(HidEnumerateInterfaces(&record), 1);
    EXPECT_EQ(Collect(&record).size(), 2u);
    HidFreeInterfaceList(&record);
    EXPECT_EQ(record.PathCount, 0u);
    EXPECT_EQ(HidNextInterfacePath(&record), nullptr);
}

struct SkipCase {
    const char* name;
    hid::EnumerationStep step;
};

class SkippedMemberTest : public HidChannelTest, public ::testing::WithParamInterface<SkipCase> {};

// A member that cannot be enumerated, or whose details cannot be read (gone between the
// queries), is left out; the others are listed.
TEST_P(SkippedMemberTest, OnlyThatMemberIsLeftOut) {
    // A nonzero return is the error the step fails with, and 0 lets it run; here index 0 alone
    // fails.
    hid::testing::ScopedEnumerationFault fault([&](hid::EnumerationStep step, DWORD index) {
        return step == GetParam().step && index == 0 ? win::ERROR_DEVICE_NOT_CONNECTED : 0u;
    });
    ASSERT_EQ(HidEnumerateInterfaces(&record), 1);
    EXPECT_EQ(Collect(&record), std::vector<std::u16string>{PathOf(1)});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SkippedMemberTest,
    ::testing::Values(SkipCase{"Enumeration", hid::EnumerationStep::kEnumInterface},
                      SkipCase{"DetailSize", hid::EnumerationStep::kDetailSize},
                      SkipCase{"Detail", hid::EnumerationStep::kDetail}),
    test_support::ParamName());

TEST_F(HidChannelTest, FailedClassSetEndsWithZeroAndAnEmptyList) {
    hid::testing::ScopedEnumerationFault fault([](hid::EnumerationStep step, DWORD) {
        return step == hid::EnumerationStep::kClassDevs ? win::ERROR_GEN_FAILURE : 0u;
    });
    // No class set gives 0, whereas a set without members gives 1 with an equally empty list.
    EXPECT_EQ(HidEnumerateInterfaces(&record), 0);
    EXPECT_EQ(record.PathCount, 0u);
    EXPECT_EQ(HidNextInterfacePath(&record), nullptr);
}

}  // namespace
}  // namespace device
