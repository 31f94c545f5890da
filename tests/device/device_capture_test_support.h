// A main window stand-in for the device capture thread: the slot list, the headset channel and
// library (the stand-in library), a recording window, over simulated devices and a manual clock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_capture_host.h"
#include "device/device_thread_messages.h"
#include "device_thread_test_support.h"
#include "platform/ext/headset_audio_stand_in.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/kernel_test_support.h"
#include "platform/win/module.h"
#include "platform/win/registered_message.h"
#include "sim/device_model.h"
#include "sim/device_set.h"
#include "sim/model_device.h"

namespace device::testing {

class FakeCaptureHost final : public IDeviceCaptureHost {
  public:
    FakeCaptureHost() {
        slots.FillFromTable();
        instanceMessage = win::RegisterWindowMessageW(u"VELMO_DrennockTessaloom_001");
        ext::HeadsetAudioStandIn::Instance().Reset();
        win::RegisterModule(kLibraryName, ext::HeadsetAudioStandInEntries());
        library.LoadHeadsetAudioLibrary(kLibraryName);
    }
    ~FakeCaptureHost() override { ext::HeadsetAudioStandIn::Instance().Reset(); }

    win::HWND GetMainWindow() override { return window.hwnd; }
    win::UINT GetInstanceMessage() override { return instanceMessage; }
    CDeviceSlotList& GetDeviceSlots() override { return slots; }
    CHeadsetAudioLibrary* GetHeadsetLibrary() override { return &library; }
    CHidReportChannel& GetHeadsetChannel() override { return headsetChannel; }

    // The slot indexes of the recorded messages of one kind, in order.
    [[nodiscard]] std::vector<int> SlotsOf(win::UINT message) const {
        // Reads wParam as a slot index, which holds for arrival and removal messages; a headset
        // presence message carries 1 or 0 there instead.
        std::vector<int> out;
        for (const RecordedMessage& m : window.Of(message))
            out.push_back(static_cast<int>(m.wParam));
        return out;
    }

    static constexpr const char16_t* kLibraryName = u"CaptureHeadsetStandIn.dll";
    RecordingWindow window;
    CDeviceSlotList slots;
    CHidReportChannel headsetChannel;
    // Built from the channel's lock, so headsetChannel has to be declared first: members are
    // constructed in declaration order and destroyed in reverse.
    CHeadsetAudioLibrary library{headsetChannel.IoLock()};
    win::UINT instanceMessage = 0;
};

class CaptureTest : public win::testing_support::ManualClockTest {
  protected:
    void Plug(std::string_view model) { backend->Plug(set.Device(model)); }
    void Unplug(std::string_view model) { backend->Unplug(set.Device(model)); }
    // Another device of a catalogued model (a second identical keyboard).
    std::shared_ptr<sim::ModelDevice> PlugAnother(std::string_view model) {
        const sim::ModelTraits& traits = set.Device(model)->Traits();
        // Same traits, and so the same ids, but a separate DeviceModel object. The device is not
        // part of set, so PathOf cannot reach it; callers pass the returned pointer to PathsOf.
        auto device = sim::ModelDevice::Create(traits, std::make_shared<sim::DeviceModel>(traits));
        backend->Plug(device);
        return device;
    }
    std::u16string PathOf(std::string_view model, std::size_t collection) {
        return backend->PathsOf(*set.Device(model))[collection];
    }

    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    // Takes backend, so it must stay below it; host, declared last, is destroyed while the
    // backends are still installed.
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set =
        sim::DeviceSet::FromList("keyboard,mouse,receiver,pad,hub,mouse350,receiver350");
    FakeCaptureHost host;
};

}  // namespace device::testing
