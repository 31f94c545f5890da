// One device capture pass over every simulated model's interfaces: a pass that finds and binds
// them all (each probe-opened and reported), and a steady pass with everything already bound.
#include <benchmark/benchmark.h>

#include <memory>

#include "device/device_capture_thread.h"
#include "device/device_slot_list.h"
#include "device/device_thread_messages.h"
#include "platform/ext/headset_audio_stand_in.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/module.h"
#include "platform/win/window.h"
#include "sim/device_set.h"

namespace {

// The main window's part, on the benchmark's thread: messages are handled directly and counted.
class BenchHost final : public device::IDeviceCaptureHost {
  public:
    BenchHost() {
        win::WindowCreateInfo info;
        info.className = u"CaptureBenchWindow";
        info.proc = [this](win::HWND, win::UINT message, win::WPARAM, win::LPARAM) -> win::LRESULT {
            // Under the Win32 rules a zero answer to this message cancels the creation of the
            // window, so it cannot fall through to the return below.
            if (message == win::WM_NCCREATE)
                return win::TRUE;
            if (message == device::UWM_DEVICE_ARRIVED_MSG)
                ++arrivals;
            return 0;
        };
        window = win::CreateWindowHandle(std::move(info));
        win::RegisterModule(kLibraryName, ext::HeadsetAudioStandInEntries());
        library.LoadHeadsetAudioLibrary(kLibraryName);
        slots.FillFromTable();
    }
    // The window goes first, while the members its procedure reaches through this still exist.
    ~BenchHost() override { win::DestroyWindow(window); }

    win::HWND GetMainWindow() override { return window; }
    win::UINT GetInstanceMessage() override { return win::WM_USER + 1; }
    device::CDeviceSlotList& GetDeviceSlots() override { return slots; }
    device::CHeadsetAudioLibrary* GetHeadsetLibrary() override { return &library; }
    device::CHidReportChannel& GetHeadsetChannel() override { return headsetChannel; }

    static constexpr const char16_t* kLibraryName = u"CaptureBenchHeadset.dll";
    win::HWND window = nullptr;
    device::CDeviceSlotList slots;
    device::CHidReportChannel headsetChannel;
    // Takes the channel's lock in its initialiser, so it must stay declared after headsetChannel:
    // members are built in declaration order.
    device::CHeadsetAudioLibrary library{headsetChannel.IoLock()};
    int arrivals = 0;
};

// The member order matters: the backend exists before it is installed, and the constructor body
// plugs the devices in once all members are ready. Both benchmarks declare this before the host
// and the capture object, so the devices outlive them.
struct AllDevices {
    AllDevices() { set.PlugInto(backend); }
    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("all");
};

void BM_CapturePassBindingAll(benchmark::State& state) {
    AllDevices devices;
    BenchHost host;
    device::CDeviceCapture capture(host);
    for (auto _ : state) {
        state.PauseTiming();
        // Refilling the slots gives each pass unbound slots to work on. Without it only the first
        // pass would bind anything. The arrival count restarts with them, and the timer is paused
        // for both.
        host.slots.FillFromTable();
        host.arrivals = 0;
        state.ResumeTiming();
        capture.RunPass();
    }
    // Delivers what is still queued for the host window before its count is read.
    win::ProcessPendingMessages();
    state.counters["arrivals"] = host.arrivals;
}
BENCHMARK(BM_CapturePassBindingAll)->Unit(benchmark::kMicrosecond);

// The first pass runs outside the timed loop and does all the binding. Its arrival count is saved
// as the number of bound interfaces, and the timed passes then find nothing new.
void BM_CapturePassAllBound(benchmark::State& state) {
    AllDevices devices;
    BenchHost host;
    device::CDeviceCapture capture(host);
    capture.RunPass();
    win::ProcessPendingMessages();
    const int bound = host.arrivals;
    for (auto _ : state)
        capture.RunPass();
    state.counters["bound"] = bound;
    if (host.arrivals != bound)
        state.SkipWithError("a steady pass reported arrivals");
}
BENCHMARK(BM_CapturePassAllBound)->Unit(benchmark::kMicrosecond);

}  // namespace
