// Device capture passes and the capture thread: binding in enumeration order, losses in slot
// order, identical devices, failed opens and enumerations, the headset, the first-pass message,
// the slot-list lock around messages, and the stop.
#include "device/device_capture_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "device_capture_test_support.h"
#include "platform/hid/file_io.h"
#include "platform/hid/hid_test_support.h"
#include "platform/hid/setupapi.h"
#include "platform/hid/sim/sample_descriptors.h"
#include "platform/win/kernel_test_support.h"

namespace device {
namespace {

using testing::CaptureTest;
using testing::RecordedMessage;
using testing::WorkerThread;

constexpr std::size_t kCaptureEventCollection = sim::ModelDevice::kEventCollection;
constexpr std::size_t kCommands = sim::ModelDevice::kCommandCollection;

// Passes run on the test thread: the sends reach the recording window directly, posts once the
// test serves its queue.
class CapturePassTest : public CaptureTest {
  protected:
    void Pass() { Pass(capture); }
    static void Pass(CDeviceCapture& passes) {
        passes.RunPass();
        win::ProcessPendingMessages();
    }
    std::vector<int> Arrived() const { return host.SlotsOf(UWM_DEVICE_ARRIVED_MSG); }
    std::vector<int> Removed() const { return host.SlotsOf(UWM_DEVICE_REMOVED_MSG); }
    std::size_t InstancePosts() const { return host.window.Of(host.instanceMessage).size(); }
    void Forget() { host.window.messages.clear(); }

    CDeviceCapture capture{host};
};

TEST_F(CapturePassTest, NoDeviceStillPostsTheFirstPassMessageOnce) {
    Pass();
    EXPECT_EQ(host.window.messages, (std::vector<RecordedMessage>{{host.instanceMessage, 0, 0}}));
    Pass();
    Pass();
    EXPECT_EQ(InstancePosts(), 1u);
    EXPECT_FALSE(capture.IsFirstPass());
}

TEST_F(CapturePassTest, BindsEachMatchingInterfaceInEnumerationOrder) {
    Plug("keyboard");
    Plug("mouse");
    Pass();
    // Each device's event collection comes before its command collection.
    EXPECT_EQ(Arrived(), (std::vector<int>{7, 0, 8, 1}));
    EXPECT_EQ(host.slots.BoundPath(0), PathOf("keyboard", kCommands));
    EXPECT_EQ(host.slots.BoundPath(7), PathOf("keyboard", kCaptureEventCollection));
    // The first-pass message follows the arrivals.
    EXPECT_EQ(host.window.messages.back().message, host.instanceMessage);
    // The identification handles are all closed again.
    EXPECT_EQ(set.Device("keyboard")->OpenHandleCount(kCommands), 0u);
    EXPECT_EQ(set.Device("keyboard")->OpenHandleCount(kCaptureEventCollection), 0u);

    Forget();
    Pass();
    EXPECT_TRUE(host.window.messages.empty());
}

// The program stops while the first pass binds a desk full of devices: the pass ends at the next
// interface instead of binding the rest while the window waits to close, and shows nothing.
TEST_F(CapturePassTest, AStopEndsThePassBeforeTheNextInterface) {
    const win::HANDLE stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    CDeviceCapture stopping{host, stop};
    Plug("keyboard");
    Plug("mouse");
    host.window.onMessage = [&](const RecordedMessage&) { win::SetEvent(stop); };
    Pass(stopping);
    EXPECT_EQ(Arrived(), std::vector<int>{7});
    EXPECT_EQ(InstancePosts(), 0u);

    // Unstopped, the next pass takes up the rest.
    host.window.onMessage = nullptr;
    win::ResetEvent(stop);
    Pass(stopping);
    EXPECT_EQ(Arrived(), (std::vector<int>{7, 0, 8, 1}));
    EXPECT_EQ(InstancePosts(), 1u);
    win::CloseHandle(stop);
}

TEST_F(CapturePassTest, LossesAreReportedInSlotOrderAndAReplugBindsTheSameSlots) {
    Plug("mouse");
    Plug("keyboard");
    Pass();
    ASSERT_EQ(Arrived(), (std::vector<int>{8, 1, 7, 0}));
    Forget();

    Unplug("mouse");
    Unplug("keyboard");
    Pass();
    EXPECT_EQ(Removed(), (std::vector<int>{0, 1, 7, 8}));
    EXPECT_TRUE(Arrived().empty());
    for (int slot : {0, 1, 7, 8})
        EXPECT_FALSE(host.slots.IsSlotBound(slot)) << slot;
    Forget();

    Plug("keyboard");
    Pass();
    EXPECT_EQ(Arrived(), (std::vector<int>{7, 0}));
}

// The keyboard pulled and plugged in again between two passes comes back on the same paths: the
// next pass sees another node there, reports the loss, and the pass after binds it anew.
TEST_F(CapturePassTest, ADeviceBackOnTheSamePathWithinOnePassIsALossAndAnArrival) {
    Plug("keyboard");
    Pass();
    ASSERT_EQ(Arrived(), (std::vector<int>{7, 0}));
    const std::u16string path = host.slots.BoundPath(0);
    Forget();

    Unplug("keyboard");
    Plug("keyboard");
    ASSERT_EQ(PathOf("keyboard", kCommands), path);
    Pass();
    EXPECT_EQ(Removed(), (std::vector<int>{0, 7}));
    Pass();
    EXPECT_EQ(Arrived(), (std::vector<int>{7, 0}));
    Forget();
    Pass();
    EXPECT_TRUE(host.window.messages.empty());  // the same node stays bound
}

TEST_F(CapturePassTest, HandlersSeeTheSlotAsTheThreadLeftIt) {
    std::vector<bool> boundInHandler;
    host.window.onMessage = [&](const RecordedMessage& m) {
        if (m.message == UWM_DEVICE_ARRIVED_MSG || m.message == UWM_DEVICE_REMOVED_MSG)
            boundInHandler.push_back(host.slots.IsSlotBound(static_cast<int>(m.wParam)));
    };
    Plug("hub");
    Pass();
    Unplug("hub");
    Pass();
    EXPECT_EQ(host.SlotsOf(UWM_DEVICE_ARRIVED_MSG), std::vector<int>{5});
    EXPECT_EQ(host.SlotsOf(UWM_DEVICE_REMOVED_MSG), std::vector<int>{5});
    EXPECT_EQ(boundInHandler, (std::vector<bool>{true, false}));
}

TEST_F(CapturePassTest, ASecondIdenticalKeyboardWaitsUntilTheFirstIsGone) {
    Plug("keyboard");
    Pass();
    auto second = PlugAnother("keyboard");
    const std::vector<std::u16string> secondPaths = backend->PathsOf(*second);
    Pass();
    EXPECT_EQ(Arrived(), (std::vector<int>{7, 0}));
    Forget();

    Unplug("keyboard");
    Pass();  // the slots are still taken while this pass matches; the loss frees them
    EXPECT_EQ(Removed(), (std::vector<int>{0, 7}));
    EXPECT_TRUE(Arrived().empty());
    Pass();
    EXPECT_EQ(Arrived(), (std::vector<int>{7, 0}));
    EXPECT_EQ(host.slots.BoundPath(0), secondPaths[kCommands]);
}

TEST_F(CapturePassTest, WiredMouseAndItsReceiverAreTwins) {
    Plug("mouse350");
    Plug("receiver350");
    Plug("mouse");
    Plug("receiver");
    Pass();
    for (int slot : {1, 2, 12, 13, 14, 15}) {
        EXPECT_TRUE(host.slots.IsSlotBound(slot)) << slot;
        EXPECT_TRUE(host.slots.IsPairedSlotBound(slot)) << slot;
    }
}

TEST_F(CapturePassTest, AnInterfaceOfOtherUsagesAtAKnownPathIsNotBound) {
    // A keyboard whose every collection is a consumer collection: its "&col04" has the
    // command row's path ids but not its usages.
    hid::sim::SimDeviceIdentity identity;
    identity.vendorId = 0x3938;
    identity.productId = 0x1168;
    identity.interfaceNumber = 1;
    const std::vector<BYTE> consumer(hid::sim::kConsumerEventDescriptor.begin(),
                                     hid::sim::kConsumerEventDescriptor.end());
    auto odd = std::make_shared<hid::sim::SimDevice>(identity,
                                                     std::vector<std::vector<BYTE>>(4, consumer));
    backend->Plug(odd);
    Pass();
    Pass();
    EXPECT_EQ(Arrived(), std::vector<int>{7});
    EXPECT_FALSE(host.slots.IsSlotBound(0));
    EXPECT_EQ(odd->OpenHandleCount(kCommands), 0u);
}

TEST_F(CapturePassTest, AnInterfaceThatCannotBeOpenedIsTriedAgainNextPass) {
    Plug("keyboard");
    HANDLE holder = hid::CreateFileW(PathOf("keyboard", kCommands).c_str(),
                                     win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                     win::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, win::INVALID_HANDLE_VALUE);
    Pass();
    EXPECT_EQ(Arrived(), std::vector<int>{7});
    hid::CloseHandle(holder);
    Pass();
    EXPECT_EQ(Arrived(), (std::vector<int>{7, 0}));
}

TEST_F(CapturePassTest, AFailedEnumerationIsRetriedAndTheWindowStillShows) {
    Plug("keyboard");
    {
        hid::testing::ScopedEnumerationFault fault(
            [](hid::EnumerationStep step, win::DWORD) -> win::DWORD {
                return step == hid::EnumerationStep::kClassDevs ? win::ERROR_GEN_FAILURE : 0;
            });
        Pass();
        EXPECT_TRUE(Arrived().empty());
        EXPECT_EQ(InstancePosts(), 1u);
    }
    Pass();
    EXPECT_EQ(Arrived(), (std::vector<int>{7, 0}));
    EXPECT_EQ(InstancePosts(), 1u);
}

// Counts the enumerations the passes make.
class EnumerationCount {
  public:
    EnumerationCount()
        : m_fault([this](hid::EnumerationStep step, win::DWORD) -> win::DWORD {
              m_count += step == hid::EnumerationStep::kClassDevs ? 1 : 0;
              return 0;
          }) {}
    int Take() { return std::exchange(m_count, 0); }

  private:
    int m_count = 0;
    hid::testing::ScopedEnumerationFault m_fault;
};

TEST_F(CapturePassTest, APassThatKnowsNothingChangedDoesNotEnumerate) {
    EnumerationCount enumerations;
    Plug("keyboard");
    Pass();
    EXPECT_EQ(enumerations.Take(), 1);
    Pass();
    Pass();
    EXPECT_EQ(enumerations.Take(), 0) << "nothing came or went";
    EXPECT_EQ(InstancePosts(), 1u) << "the passes themselves still run";

    Plug("mouse");
    Pass();
    EXPECT_EQ(enumerations.Take(), 1);
    EXPECT_EQ(Arrived(), (std::vector<int>{7, 0, 8, 1}));

    // The window gives a slot back (its own open failed): the next pass looks again.
    ASSERT_TRUE(host.slots.UnbindSlot(0, PathOf("keyboard", kCommands)));
    Forget();
    Pass();
    EXPECT_EQ(enumerations.Take(), 1);
    EXPECT_EQ(Arrived(), std::vector<int>{0});

    Unplug("mouse");
    Pass();
    EXPECT_EQ(Removed(), (std::vector<int>{1, 8}));
    Pass();
    Pass();
    EXPECT_EQ(enumerations.Take(), 2) << "the unplug's pass, and the one after its freed slots";
}

TEST_F(CapturePassTest, AnOpenHandleDoesNotCountAsLoss) {
    Plug("keyboard");
    Pass();
    // The main window's own channel holds the command interface, shared for reading only.
    HANDLE channel = hid::CreateFileW(
        PathOf("keyboard", kCommands).c_str(), win::GENERIC_READ | win::GENERIC_WRITE,
        win::FILE_SHARE_READ, nullptr, win::OPEN_EXISTING, win::FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(channel, win::INVALID_HANDLE_VALUE);
    Pass();
    EXPECT_TRUE(Removed().empty());
    hid::CloseHandle(channel);
}

TEST_F(CapturePassTest, HeadsetPresenceIsReportedOncePerChange) {
    ext::HeadsetAudioStandIn& library = ext::HeadsetAudioStandIn::Instance();
    const auto presence = [&] { return host.window.Of(UWM_HEADSET_PRESENCE_MSG); };
    Pass();
    EXPECT_TRUE(presence().empty());

    library.SetHeadsetPresent(true);
    Pass();
    Pass();
    EXPECT_EQ(presence(), (std::vector<RecordedMessage>{{UWM_HEADSET_PRESENCE_MSG, 1, 0}}));
    EXPECT_TRUE(host.headsetChannel.IsConnected());

    // Another audio device alone, then the headset beyond the record's 128 slots: gone.
    library.SetSearchResult(1, {{0x1234, 0x5678}});
    Pass();
    std::vector<std::pair<win::WORD, win::WORD>> many(129, {0x1234, 0x5678});
    many[128] = {ext::kHeadsetVendorId, ext::kHeadsetProductId};
    library.SetSearchResult(300, many);
    Pass();
    EXPECT_EQ(presence(), (std::vector<RecordedMessage>{{UWM_HEADSET_PRESENCE_MSG, 1, 0},
                                                        {UWM_HEADSET_PRESENCE_MSG, 0, 0}}));
    EXPECT_FALSE(host.headsetChannel.IsConnected());
}

// The thread itself, against the recording window served by the test thread.
class CaptureThreadTest : public CaptureTest {
  protected:
    bool RunUntil(const std::function<bool()>& done) { return testing::DriveUntil(*clock, done); }
};

TEST_F(CaptureThreadTest, ShowsTheWindowOnceAndReportsDevicesWhileRunning) {
    WorkerThread worker([&](HANDLE stop) { return DeviceCaptureThread(host, stop); });
    ASSERT_TRUE(RunUntil([&] { return !host.window.Of(host.instanceMessage).empty(); }));

    Plug("keyboard");
    ASSERT_TRUE(RunUntil([&] { return host.SlotsOf(UWM_DEVICE_ARRIVED_MSG).size() == 2; }));
    EXPECT_EQ(host.SlotsOf(UWM_DEVICE_ARRIVED_MSG), (std::vector<int>{7, 0}));
    // Unplug between two passes: a device that vanishes in the middle of a pass is reported
    // over two passes, the slot the pass already went by coming second.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    Unplug("keyboard");
    ASSERT_TRUE(RunUntil([&] { return host.SlotsOf(UWM_DEVICE_REMOVED_MSG).size() == 2; }));
    EXPECT_EQ(host.SlotsOf(UWM_DEVICE_REMOVED_MSG), (std::vector<int>{0, 7}));

    const std::uint64_t later = clock->NowMs() + 1000;
    ASSERT_TRUE(RunUntil([&] { return clock->NowMs() >= later; }));
    EXPECT_EQ(host.window.Of(host.instanceMessage).size(), 1u);
}

TEST_F(CaptureThreadTest, NoSlotListLockIsHeldWhileAMessageIsHandled) {
    std::vector<bool> lockFree;
    host.window.onMessage = [&](const RecordedMessage&) {
        const bool free = host.slots.Lock().try_lock();
        if (free)
            host.slots.Lock().unlock();
        lockFree.push_back(free);
    };
    ext::HeadsetAudioStandIn::Instance().SetHeadsetPresent(true);
    Plug("keyboard");
    WorkerThread worker([&](HANDLE stop) { return DeviceCaptureThread(host, stop); });
    ASSERT_TRUE(RunUntil([&] { return lockFree.size() >= 4; }));  // 2 arrivals, instance, headset
    Unplug("keyboard");
    ASSERT_TRUE(RunUntil([&] { return lockFree.size() >= 6; }));
    EXPECT_EQ(lockFree, std::vector<bool>(lockFree.size(), true));
}

TEST_F(CaptureThreadTest, StopEndsTheThreadWithoutTimePassingOrForce) {
    WorkerThread worker([&](HANDLE stop) { return DeviceCaptureThread(host, stop); });
    ASSERT_TRUE(RunUntil([&] { return !host.window.Of(host.instanceMessage).empty(); }));
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));  // between passes
    const std::uint64_t before = clock->NowMs();
    ASSERT_TRUE(worker.Stop());
    EXPECT_EQ(clock->NowMs(), before);
    EXPECT_EQ(worker.ExitCode(), 0u);
    EXPECT_FALSE(win::WasThreadAbandoned(worker.thread));
}

TEST_F(CaptureThreadTest, AStopSignalledBeforeTheThreadRunsIsNotLost) {
    HANDLE stop = win::CreateEventW(nullptr, win::TRUE, win::TRUE, nullptr);
    HANDLE thread = win::CreateThread([&] { return DeviceCaptureThread(host, stop); });
    EXPECT_TRUE(testing::WaitForThreadEnd(thread));
    EXPECT_TRUE(host.window.messages.empty());
    win::CloseHandle(thread);
    win::CloseHandle(stop);
}

}  // namespace
}  // namespace device
