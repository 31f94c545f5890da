// The set of simulated devices a run uses, from VELMO_SIM_DEVICES: a comma list of model names
// ("keyboard", "mouse", "receiver", "pad", "pad2", "hub", "headset", "mouse330", "mouse350",
// "receiver350", "mouse335", "keyboard-r58") or "all".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid/sim/sim_backend.h"
#include "sim/device_model.h"
#include "sim/model_device.h"
#include "sim/receiver_model.h"

namespace sim {

class DeviceSet {
  public:
    // Builds the named models; a receiver and the mouse it pairs with share one mouse (its
    // memory and settings), whether or not the mouse's cable interface is in the set. Unknown
    // names are collected in Unknown(); blanks around names are ignored.
    static DeviceSet FromList(std::string_view list);

    // Plugs every HID model into `backend` (the headset goes through its audio library instead).
    void PlugInto(const std::shared_ptr<hid::sim::SimBackend>& backend);

    // Every model keeps its written memories in "<folder>/<model name>.state" (see
    // DeviceModel::KeepStateIn); with `reset` each starts from its factory contents.
    void KeepStateIn(const std::string& folder, bool reset);

    [[nodiscard]] std::shared_ptr<ModelDevice> Device(std::string_view name) const;
    [[nodiscard]] std::shared_ptr<DeviceModel> Model(std::string_view name) const;
    [[nodiscard]] std::shared_ptr<ReceiverModel> Receiver(std::string_view name) const;
    [[nodiscard]] const std::vector<std::shared_ptr<ModelDevice>>& Devices() const {
        return m_devices;
    }
    [[nodiscard]] bool HasHeadset() const { return m_headset; }
    [[nodiscard]] const std::vector<std::string>& Unknown() const { return m_unknown; }

  private:
    std::shared_ptr<DeviceModel> MouseModel(std::string_view name);

    std::vector<std::shared_ptr<ModelDevice>> m_devices;
    std::map<std::string, std::shared_ptr<DeviceModel>, std::less<>> m_models;
    std::map<std::string, std::shared_ptr<ReceiverModel>, std::less<>> m_receivers;
    bool m_headset = false;
    std::vector<std::string> m_unknown;
};

// The program's one HID set-up. VELMO_HID chooses the backends ("hidraw", "sim" or "both"); by
// default the real devices, or the simulated ones alone when VELMO_SIM_DEVICES names models. The
// named models are plugged into the simulated backend (none named: it stays empty); they keep
// their memories across runs in "velmo/sim" of the state folder ($XDG_STATE_HOME, else
// ~/.local/state), and VELMO_SIM_RESET=1 starts them from their factory contents. A
// "headset" in the list makes the headset audio library stand-in report the headset. Unknown
// names are traced and skipped. Null without a list; the set stays alive for the rest of the
// process.
std::shared_ptr<DeviceSet> InstallSimulatedDevicesFromEnvironment();

}  // namespace sim
