// Opening, reopening and closing a record: capabilities, data lists, path limits and numbers.
#include <gtest/gtest.h>

#include "hid_channel_test_support.h"
#include "platform/hid/device_path.h"
#include "platform/hid/sim/sample_descriptors.h"
#include "platform/win/sync.h"

namespace device {
namespace {

using testing::HidChannelTest;

// Takes a record through open, reopen, close and destroy and checks what each leaves behind. A
// successful open fills in the handle, attributes, capabilities, data lists and the numbers from
// the path, and sets the open event; opening again replaces the earlier handle. A path that is too
// long is refused with the record unchanged, while a path that cannot be opened leaves it closed.
// The echo device's handle counts show whether old handles were really given back.
TEST_F(HidChannelTest, CommandCollectionOpensWithItsCapsAndOneValueEntry) {
    ASSERT_EQ(OpenEcho(0), 1);
    EXPECT_NE(record.File, nullptr);
    EXPECT_EQ(record.Attributes.VendorID, 0x3938);
    EXPECT_EQ(record.Attributes.ProductID, 0x1168);
    EXPECT_EQ(record.Attributes.VersionNumber, 0x0102);
    EXPECT_EQ(record.Caps.UsagePage, 0xFF1C);
    EXPECT_EQ(record.Caps.Usage, 0x92);
    EXPECT_EQ(record.Caps.InputReportByteLength, 64);
    EXPECT_EQ(record.InterfaceNumber, 1u);
    EXPECT_EQ(record.CollectionNumber, 1u);
    ASSERT_NE(record.Input.ReportBuffer, nullptr);
    ASSERT_EQ(record.Input.DataCount, 1u);
    const HidDataEntry& value = record.Input.DataList[0];
    EXPECT_EQ(value.IsButton, 0);
    EXPECT_EQ(value.UsagePage, 0xFF1C);
    EXPECT_EQ(value.ValueData.Usage, 1);
    EXPECT_EQ(value.ReportID, 4);
    EXPECT_EQ(value.Status, hid::HIDP_STATUS_SUCCESS);
    EXPECT_EQ(record.Output.DataCount, 1u);
    EXPECT_EQ(record.Feature.DataCount, 0u);
}

TEST_F(HidChannelTest, EventCollectionHasOneButtonEntryWithAZeroedUsageList) {
    ASSERT_EQ(OpenEcho(1), 1);
    EXPECT_EQ(record.CollectionNumber, 2u);
    ASSERT_EQ(record.Input.DataCount, 1u);
    const HidDataEntry& button = record.Input.DataList[0];
    // IsButton tells which half of the entry to read: ButtonData here, ValueData for a value
    // entry.
    EXPECT_EQ(button.IsButton, 1);
    EXPECT_EQ(button.UsagePage, 0x0C);
    EXPECT_EQ(button.ButtonData.UsageMin, 0);
    EXPECT_EQ(button.ButtonData.UsageMax, 0x6FF);
    // One entry covers the whole range from 0 to 0x6FF, yet a report carries at most one usage of
    // it, so the usage list has a single slot.
    EXPECT_EQ(button.ButtonData.MaxUsageLength, 1u);
    ASSERT_NE(button.ButtonData.Usages, nullptr);
    EXPECT_EQ(button.ButtonData.Usages[0], 0);
    EXPECT_EQ(button.ReportID, 3);
}

TEST_F(HidChannelTest, PathWithoutInterfaceOrCollectionGivesZeros) {
    // A device with one collection that is not composite has neither number in its path.
    auto device = PlugDevice(hid::sim::kVendorCommandDescriptor, 0x1144);
    const std::u16string path = backend->PathsOf(*device).at(0);
    ASSERT_EQ(HidChannelOpen(&record, path.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    EXPECT_EQ(record.InterfaceNumber, 0u);
    EXPECT_EQ(record.CollectionNumber, 0u);
}

// Paths of exactly `length` characters, made by choosing the instance's length.
std::string InstanceForPathLength(std::size_t length) {
    const std::size_t base =
        hid::MakeDevicePath({0x3938, 0x1144, std::nullopt, std::nullopt, "x"}).size();
    // The base length already counts a one-character instance, hence the + 1. With a base of 60, a
    // wanted length of 259 gives 200 characters: 59 + 200 = 259. The length must not be below the
    // path's fixed part, or the unsigned subtraction wraps.
    return std::string(length - base + 1, 'x');
}

TEST_F(HidChannelTest, PathOf259CharactersOpensAnd260IsRefused) {
    auto fits = PlugDevice(hid::sim::kVendorCommandDescriptor, 0x1144, InstanceForPathLength(259));
    auto tooLong =
        PlugDevice(hid::sim::kVendorCommandDescriptor, 0x1144, InstanceForPathLength(260));
    const std::u16string path259 = backend->PathsOf(*fits).at(0);
    const std::u16string path260 = backend->PathsOf(*tooLong).at(0);
    // Pins the helper's arithmetic, so that the two opens below really sit on either side of the
    // limit: 259 characters and the terminating null fill 260.
    ASSERT_EQ(path259.size(), 259u);
    ASSERT_EQ(path260.size(), 260u);

    ASSERT_EQ(HidChannelOpen(&record, path259.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    const HANDLE file = record.File;
    // The write, exclusive and other flags differ from the first open, so a refusal that came
    // after storing them would show below.
    EXPECT_EQ(HidChannelOpen(&record, path260.c_str(), TRUE, FALSE, FALSE, TRUE), 0);
    // Nothing changed: still open on the first path with its flags.
    EXPECT_EQ(record.File, file);
    EXPECT_EQ(std::u16string(record.DevicePath), path259);
    EXPECT_EQ(record.WriteAccess, TRUE);
    EXPECT_EQ(record.Exclusive, FALSE);
}

TEST_F(HidChannelTest, PathThatCannotBeOpenedLeavesTheRecordClosed) {
    // Taken while the device is plugged in, so the open meets a well-formed path whose device has
    // gone.
    const std::u16string path = PathOf(0);
    backend->Unplug(echo);
    EXPECT_EQ(HidChannelOpen(&record, path.c_str(), TRUE, TRUE, TRUE, FALSE), 0);
    EXPECT_EQ(record.File, nullptr);
    EXPECT_EQ(record.Input.DataList, nullptr);
    EXPECT_EQ(record.PreparsedData, nullptr);
}

TEST_F(HidChannelTest, ClosingAClosedRecordGivesZero) {
    // The result tells whether a handle was closed, so a second close is harmless and gives 0.
    EXPECT_EQ(HidChannelClose(&record), 0);
    ASSERT_EQ(OpenEcho(0), 1);
    EXPECT_EQ(HidChannelClose(&record), 1);
    EXPECT_EQ(record.File, nullptr);
    EXPECT_EQ(record.Input.ReportBuffer, nullptr);
    EXPECT_EQ(HidChannelClose(&record), 0);
}

TEST_F(HidChannelTest, ReopenReplacesTheHandle) {
    ASSERT_EQ(OpenEcho(0), 1);
    ASSERT_EQ(HidChannelReopen(&record), 1);
    // One handle and not two: the reopen closed the old one.
    EXPECT_EQ(echo->OpenHandleCount(0), 1u);
    // Opening another collection on an open record also gives up the first handle, without an
    // explicit close.
    ASSERT_EQ(OpenEcho(1), 1);
    EXPECT_EQ(echo->OpenHandleCount(0), 0u);
    EXPECT_EQ(echo->OpenHandleCount(1), 1u);
}

TEST_F(HidChannelTest, OpenEventIsSignalledExactlyWhileAHandleIsOpen) {
    const auto signalled = [&] {
        // A time-out of 0 only polls the event, so the check never blocks.
        return win::WaitForSingleObject(record.OpenEvent, 0) == win::WAIT_OBJECT_0;
    };
    EXPECT_FALSE(signalled());
    ASSERT_EQ(OpenEcho(0), 1);
    EXPECT_TRUE(signalled());
    EXPECT_TRUE(signalled());  // a wait does not take it
    ASSERT_EQ(HidChannelReopen(&record), 1);
    EXPECT_TRUE(signalled());
    EXPECT_EQ(HidChannelClose(&record), 1);
    EXPECT_FALSE(signalled());
    ASSERT_EQ(OpenEcho(1), 1);
    backend->Unplug(echo);
    EXPECT_EQ(HidChannelReopen(&record), 0);  // the old handle is gone with the failed reopen
    EXPECT_FALSE(signalled());
}

TEST_F(HidChannelTest, ExclusiveRecordKeepsSharedWritersOut) {
    ASSERT_EQ(HidChannelOpen(&record, PathOf(0).c_str(), TRUE, TRUE, TRUE, TRUE), 1);
    HidChannel other;
    // The fixture looks after its own record only, so this one is initialised and destroyed here.
    HidChannelInit(&other);
    EXPECT_EQ(HidChannelOpen(&other, PathOf(0).c_str(), TRUE, TRUE, TRUE, FALSE), 0);
    // The capture thread's probe: read access only, which the exclusive owner shares.
    EXPECT_EQ(HidChannelOpen(&other, PathOf(0).c_str(), TRUE, FALSE, TRUE, FALSE), 1);
    HidChannelDestroy(&other);
}

TEST_F(HidChannelTest, DestroyClosesEverything) {
    ASSERT_EQ(OpenEcho(0), 1);
    // Gives the record a path list, so that the destroy has one to free besides the handle and
    // events.
    ASSERT_EQ(HidEnumerateInterfaces(&record), 1);
    HidChannelDestroy(&record);
    EXPECT_EQ(record.File, nullptr);
    EXPECT_EQ(record.PathList, nullptr);
    EXPECT_EQ(record.StopEvent, nullptr);
    EXPECT_EQ(echo->OpenHandleCount(0), 0u);
    HidChannelInit(&record);  // for TearDown
}

}  // namespace
}  // namespace device
