// The simulated device set: names, sharing of a mouse with its receiver, the paths the backend
// gives the models, replies through a backend connection, delayed replies and the environment.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/ext/headset_audio_stand_in.h"
#include "platform/hid/backend.h"
#include "platform/win/kernel_test_support.h"
#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"
#include "sim/device_set.h"
#include "sim_test_support.h"

namespace sim {
namespace {

using testing::Request;

// Input that reaches one backend connection.
class CollectingSink final : public hid::InputSink {
  public:
    // The span only borrows the caller's bytes, so they are copied. The lock is needed because a
    // delayed reply comes from a delivery thread while the test may be reading.
    void OnInputReport(std::span<const hid::BYTE> report) override {
        std::lock_guard lock(m_mutex);
        m_reports.emplace_back(report.begin(), report.end());
    }
    // Ignored because the tests judge a write by the value Write returns.
    void OnWriteDone(std::uint64_t, hid::DWORD) override {}
    void OnDeviceGone() override {
        std::lock_guard lock(m_mutex);
        m_gone = true;
    }
    // Returns a copy taken under the lock, so callers can index it freely. Reports that arrive
    // later are not in it, which is why the tests call this again for each check.
    std::vector<std::vector<Byte>> Reports() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    bool Gone() {
        std::lock_guard lock(m_mutex);
        return m_gone;
    }

  private:
    std::mutex m_mutex;
    std::vector<std::vector<Byte>> m_reports;
    bool m_gone = false;
};

TEST(DeviceSet, BuildsNamedModelsAndCollectsUnknownNames) {
    // Six entries become three devices: blanks around names are trimmed, the empty entry is
    // dropped, the second "keyboard" adds nothing and "bogus" goes to the unknown names.
    DeviceSet set = DeviceSet::FromList(" keyboard,mouse , receiver,bogus,,keyboard");
    ASSERT_EQ(set.Devices().size(), 3u);
    EXPECT_EQ(set.Unknown(), std::vector<std::string>{"bogus"});
    EXPECT_FALSE(set.HasHeadset());
    // The receiver reaches the same mouse as the cable.
    ASSERT_NE(set.Receiver("receiver"), nullptr);
    EXPECT_EQ(set.Receiver("receiver")->Mouse(), set.Model("mouse"));
}

TEST(DeviceSet, AllMeansEveryModelAndTheHeadset) {
    DeviceSet set = DeviceSet::FromList("all");
    // The headset is not one of the model traits, so it is reported by HasHeadset and does not add
    // to this count.
    EXPECT_EQ(set.Devices().size(), AllModelTraits().size());
    EXPECT_TRUE(set.HasHeadset());
    EXPECT_TRUE(set.Unknown().empty());
    EXPECT_EQ(set.Receiver("receiver350")->Mouse(), set.Model("mouse350"));
}

TEST(DeviceSet, AReceiverAloneStillHasItsMouse) {
    // The list names no mouse, so the receiver has to bring its linked one, and it must be the 350
    // variant.
    DeviceSet set = DeviceSet::FromList("receiver350");
    ASSERT_NE(set.Receiver("receiver350"), nullptr);
    ASSERT_NE(set.Receiver("receiver350")->Mouse(), nullptr);
    EXPECT_EQ(set.Receiver("receiver350")->Mouse()->Traits().name, "mouse350");
}

// Plugs four devices into one simulated backend under a clock that the tests advance by hand.
// Connections are opened by device path, so path building and parsing are part of each exchange.
class PluggedSet : public win::testing_support::ManualClockTest {
  protected:
    void SetUp() override { set.PlugInto(backend); }

    std::u16string PathOf(std::string_view name, std::size_t collection) {
        // The collection is a zero-based index into the device's path list and is not
        // range-checked; the keyboard has four paths, so 0 to 3 are valid for it.
        return backend->PathsOf(*set.Device(name))[collection];
    }

    // The backend gets a plain pointer to the sink, so the sink must outlive the connection. The
    // tests declare sinks first, and locals are destroyed in reverse order.
    std::unique_ptr<hid::Connection> Connect(std::string_view name, std::size_t collection,
                                             CollectingSink& sink) {
        auto parts = hid::ParseDevicePath(PathOf(name, collection));
        EXPECT_TRUE(parts.has_value());
        hid::ConnectResult result = backend->Connect(*parts, true, &sink);
        EXPECT_EQ(result.error, 0u);
        // The move is required: connection is a member of a local, which a return statement does
        // not move by itself, and a unique_ptr cannot be copied.
        return std::move(result.connection);
    }

    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    DeviceSet set = DeviceSet::FromList("keyboard,pad,mouse350,receiver350");
};

TEST_F(PluggedSet, PathsCarryTheCataloguesInterfaceAndCollections) {
    EXPECT_EQ(backend->PathsOf(*set.Device("keyboard")).size(), 4u);
    std::u16string command = PathOf("keyboard", ModelDevice::kCommandCollection);
    std::u16string events = PathOf("keyboard", ModelDevice::kEventCollection);
    EXPECT_NE(command.find(u"vid_3938&pid_1168&mi_01&col04"), std::u16string::npos);
    EXPECT_NE(events.find(u"vid_3938&pid_1168&mi_01&col03"), std::u16string::npos);
    // Index 3 is "col04", because the collection numbers in a path start at 1.
    EXPECT_NE(PathOf("receiver350", 3).find(u"vid_3938&pid_1218&mi_01&col04"),
              std::u16string::npos);
    hid::DescribeResult pad = backend->Describe(*hid::ParseDevicePath(PathOf("pad", 3)));
    EXPECT_EQ(pad.error, 0u);
    EXPECT_EQ(pad.description.versionNumber, 0x0102);
}

TEST_F(PluggedSet, RepliesAndEventsReachTheirConnections) {
    CollectingSink commands;
    CollectingSink events;
    auto commandLink = Connect("receiver350", ModelDevice::kCommandCollection, commands);
    auto eventLink = Connect("receiver350", ModelDevice::kEventCollection, events);
    CommandReport calibrate = Request(0x19);
    // Without a delay fault the reply and the event are delivered before Write returns, so the
    // checks below need no waiting.
    EXPECT_EQ(commandLink->Write(calibrate, 1), 0u);
    ASSERT_EQ(commands.Reports().size(), 1u);
    EXPECT_EQ(commands.Reports()[0][3], 0x19);
    ASSERT_EQ(events.Reports().size(), 1u);
    EXPECT_EQ(events.Reports()[0], (std::vector<Byte>{3, 0x09, 0x04}));  // calibration result

    // The link state changes behind the open connection; the next write sees it without
    // reconnecting.
    set.Receiver("receiver350")->SetLinked(false);
    CommandReport read = Request(0x05, 1, 0);
    commandLink->Write(read, 2);
    EXPECT_EQ(commands.Reports().back()[3], 0xAA);
}

TEST_F(PluggedSet, FailedWritesAndUnplugMidCommand) {
    CollectingSink sink;
    auto link = Connect("keyboard", ModelDevice::kCommandCollection, sink);
    set.Device("keyboard")->Commands().AddFault({Fault::Kind::kFailWrite});
    // The fault is spent by this one write, so the next write meets only the unplug fault.
    EXPECT_NE(link->Write(Request(0x01), 1), 0u);
    set.Device("keyboard")->Commands().AddFault({Fault::Kind::kUnplug});
    // The write that triggers the unplug still returns 0; the loss is announced through
    // OnDeviceGone and no reply follows.
    EXPECT_EQ(link->Write(Request(0x01), 2), 0u);
    EXPECT_TRUE(sink.Gone());
    EXPECT_FALSE(set.Device("keyboard")->plugged());
    EXPECT_TRUE(sink.Reports().empty());
}

TEST_F(PluggedSet, ADelayedReplyArrivesWhenTheClockGetsThere) {
    CollectingSink sink;
    auto link = Connect("pad", ModelDevice::kCommandCollection, sink);
    set.Device("pad")->Commands().AddFault({.kind = Fault::Kind::kDelayReply, .delayMs = 1500});
    link->Write(Request(0x1C), 1);
    ASSERT_TRUE(
        win::testing_support::WaitUntilBlocked(1));  // the delivery thread waits for its time
    clock->Advance(1499);
    // The thread must be waiting again before the check below. Otherwise an empty list could just
    // mean that it had not yet run.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    EXPECT_TRUE(sink.Reports().empty());
    clock->Advance(1);
    // The manual clock is now at 1500 ms, but the delivery thread still needs real time to run.
    // The limit turns a lost reply into a failed assertion instead of an endless loop.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sink.Reports().empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_EQ(sink.Reports().size(), 1u);
    EXPECT_EQ(sink.Reports()[0][3], 0x1C);
}

class Environment : public ::testing::Test {
  protected:
    void TearDown() override { ext::HeadsetAudioStandIn::Instance().Reset(); }
    hid::ScopedBackends restore{hid::InstalledBackends()};
    win::testing_support::TempDir state;
    // Kept memories go to a fresh directory and not the user's own state directory. Must stay
    // declared after state, whose path it uses.
    win::testing_support::ScopedEnv stateHome{"XDG_STATE_HOME", state.path().c_str()};
};

TEST_F(Environment, DeviceListImpliesOnlySimulatedDevices) {
    win::testing_support::ScopedEnv devices("VELMO_SIM_DEVICES", "keyboard,headset");
    win::testing_support::ScopedEnv choice("VELMO_HID", nullptr);
    std::shared_ptr<DeviceSet> set = InstallSimulatedDevicesFromEnvironment();
    ASSERT_NE(set, nullptr);
    hid::BackendList backends = hid::InstalledBackends();
    ASSERT_EQ(backends.size(), 1u);
    std::vector<std::u16string> paths = backends[0]->EnumeratePaths();
    EXPECT_EQ(paths.size(), 4u);
    EXPECT_TRUE(set->Device("keyboard")->plugged());
    EXPECT_TRUE(ext::HeadsetAudioStandIn::Instance().IsHeadsetPresent());
}

// Simulated devices without a model named: the simulated backend is there and plugs nothing.
TEST_F(Environment, SimulatedWithoutAListPlugsNothing) {
    win::testing_support::ScopedEnv devices("VELMO_SIM_DEVICES", nullptr);
    win::testing_support::ScopedEnv choice("VELMO_HID", "sim");
    // A null result does not mean that nothing changed: the backend list is still replaced, by one
    // backend without paths.
    EXPECT_EQ(InstallSimulatedDevicesFromEnvironment(), nullptr);
    hid::BackendList backends = hid::InstalledBackends();
    ASSERT_EQ(backends.size(), 1u);
    EXPECT_TRUE(backends[0]->EnumeratePaths().empty());
}

TEST_F(Environment, BothKeepsTheRealDevicesBeside) {
    win::testing_support::ScopedEnv devices("VELMO_SIM_DEVICES", "hub");
    win::testing_support::ScopedEnv choice("VELMO_HID", "both");
    std::shared_ptr<DeviceSet> set = InstallSimulatedDevicesFromEnvironment();
    // The simulated backend is added to the one for real devices, where a device list alone leaves
    // a single backend.
    EXPECT_EQ(hid::InstalledBackends().size(), 2u);
    EXPECT_TRUE(set->Device("hub")->plugged());
    EXPECT_FALSE(ext::HeadsetAudioStandIn::Instance().IsHeadsetPresent());
}

TEST_F(Environment, WrittenMemoriesOutliveTheRunUnlessReset) {
    win::testing_support::ScopedEnv devices("VELMO_SIM_DEVICES", "keyboard");
    win::testing_support::ScopedEnv reset("VELMO_SIM_RESET", nullptr);
    // Serves the requests on the model itself, without the command interface: the payload goes to
    // offset 30 of the settings memory, then command 0x02 follows.
    auto write = [](DeviceModel& model, std::vector<Byte> payload) {
        model.Serve(Request(0x06, static_cast<Byte>(payload.size()), 30, payload));
        model.Serve(Request(0x02, 0, 0));
    };
    {
        // The inner scope releases this set before the next install, so the bytes read afterwards
        // cannot come from a model still held here.
        std::shared_ptr<DeviceSet> set = InstallSimulatedDevicesFromEnvironment();
        write(*set->Model("keyboard"), {7, 8, 9});
    }
    std::shared_ptr<DeviceSet> again = InstallSimulatedDevicesFromEnvironment();
    std::vector<Byte> memory = again->Model("keyboard")->SettingsMemory();
    EXPECT_EQ(std::vector<Byte>(memory.begin() + 30, memory.begin() + 33),
              (std::vector<Byte>{7, 8, 9}));

    // The state directory still holds 7, 8, 9 from above, so a 0 at byte 30 shows that the reset
    // made the model ignore them.
    win::testing_support::ScopedEnv fresh("VELMO_SIM_RESET", "1");
    std::shared_ptr<DeviceSet> factory = InstallSimulatedDevicesFromEnvironment();
    EXPECT_EQ(factory->Model("keyboard")->SettingsMemory()[30], 0);
}

}  // namespace
}  // namespace sim
