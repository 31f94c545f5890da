// Building the simulated device set and installing it for the program.
#include "sim/device_set.h"

#include <cstdlib>

#include "platform/ext/headset_audio_stand_in.h"
#include "platform/hid/backend.h"
#include "platform/hid/hidraw/hidraw_backend.h"
#include "platform/win/folders.h"
#include "platform/win/trace.h"

namespace sim {

namespace {

// Turns a comma-separated list of model names into simulated devices and installs them as a HID
// backend. FromList builds one device per known name over shared models, KeepStateIn loads their
// memories, and PlugInto puts them on the bus. The install function runs these in that order,
// driven by environment variables, and then hands the chosen backends to the program.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Empty entries are skipped: "a, ,b," gives "a" and "b". The results are views into `list`, which
// must outlive them.
std::vector<std::string_view> Names(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view name = Trim(list.substr(0, comma));
        if (!name.empty())
            names.push_back(name);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

}  // namespace

// Returns the one model kept under `name`, creating it on first use. A receiver and its mouse thus
// share the same memories, whichever is listed first. The name must be a known model, because the
// traits lookup is dereferenced unchecked.
std::shared_ptr<DeviceModel> DeviceSet::MouseModel(std::string_view name) {
    auto it = m_models.find(name);
    if (it != m_models.end())
        return it->second;
    auto model = std::make_shared<DeviceModel>(*FindModelTraits(name));
    m_models.emplace(std::string(name), model);
    return model;
}

DeviceSet DeviceSet::FromList(std::string_view list) {
    DeviceSet set;
    std::vector<std::string_view> names = Names(list);
    // "all" expands only when it stands alone; next to other names it is looked up like any model
    // name.
    if (names.size() == 1 && names[0] == "all") {
        names.clear();
        for (const ModelTraits& traits : AllModelTraits())
            names.push_back(traits.name);
        names.push_back(kHeadsetModelName);
    }
    for (std::string_view name : names) {
        if (name == kHeadsetModelName) {
            // The headset is just a flag: it gets no model and no HID device.
            set.m_headset = true;
            continue;
        }
        const ModelTraits* traits = FindModelTraits(name);
        if (traits == nullptr) {
            set.m_unknown.emplace_back(name);
            continue;
        }
        if (set.Device(name))
            continue;  // named twice
        std::shared_ptr<ProtocolEndpoint> endpoint;
        if (traits->kind == ModelKind::kReceiver) {
            // The linked mouse gets a model even when it is not listed itself, but no device of
            // its own is plugged in for it.
            auto receiver = std::make_shared<ReceiverModel>(set.MouseModel(traits->linkedMouse));
            set.m_receivers.emplace(std::string(name), receiver);
            endpoint = receiver;
        } else {
            endpoint = set.MouseModel(name);  // any model is kept by name, mice for sharing
        }
        set.m_devices.push_back(ModelDevice::Create(*traits, std::move(endpoint)));
    }
    return set;
}

void DeviceSet::PlugInto(const std::shared_ptr<hid::sim::SimBackend>& backend) {
    for (const auto& device : m_devices) {
        // Set before plugging, so a device already has its backend once the host can see it.
        device->SetBackend(backend);
        backend->Plug(device);
    }
}

void DeviceSet::KeepStateIn(const std::string& folder, bool reset) {
    if (!win::CreateDirectories(folder)) {
        win::Trace("simulated devices: cannot keep their memories in %s", folder.c_str());
        // No model has been given a path at this point, so the devices still work from factory
        // contents and save nothing.
        return;
    }
    // Goes through models rather than devices, so a mouse shared with a receiver has one file, and
    // a mouse reached only through its receiver is kept too.
    for (const auto& [name, model] : m_models) {
        if (!model->KeepStateIn(folder + "/" + name + ".state", reset))
            win::Trace("simulated device %s: its kept memories could not be read", name.c_str());
    }
}

std::shared_ptr<ModelDevice> DeviceSet::Device(std::string_view name) const {
    for (const auto& device : m_devices) {
        if (device->Traits().name == name)
            return device;
    }
    return nullptr;
}

std::shared_ptr<DeviceModel> DeviceSet::Model(std::string_view name) const {
    auto it = m_models.find(name);
    return it == m_models.end() ? nullptr : it->second;
}

std::shared_ptr<ReceiverModel> DeviceSet::Receiver(std::string_view name) const {
    auto it = m_receivers.find(name);
    return it == m_receivers.end() ? nullptr : it->second;
}

std::shared_ptr<DeviceSet> InstallSimulatedDevicesFromEnvironment() {
    const char* list = std::getenv("VELMO_SIM_DEVICES");
    const bool named = list != nullptr && *list != '\0';
    auto set = std::make_shared<DeviceSet>(DeviceSet::FromList(named ? list : ""));
    for (const std::string& name : set->Unknown())
        win::Trace("VELMO_SIM_DEVICES: no simulated device named \"%s\"", name.c_str());
    if (const std::string state = named ? win::GetStateFolder() : std::string(); !state.empty()) {
        const char* reset = std::getenv("VELMO_SIM_RESET");
        set->KeepStateIn(state + "/velmo/sim", reset != nullptr && std::string_view(reset) == "1");
    }

    // A device list implies the simulated devices alone unless VELMO_HID says otherwise; without
    // one the real devices are used unless it says otherwise.
    const char* hidChoice = std::getenv("VELMO_HID");
    // With VELMO_HID unset or empty, a device list selects the simulated backend and no list
    // selects hidraw.
    const hid::BackendChoice choice =
        (hidChoice == nullptr || *hidChoice == '\0')
            ? (named ? hid::BackendChoice::kSimulated : hid::BackendChoice::kHidraw)
            : hid::BackendChoiceFromText(hidChoice);
    hid::BackendList backends;
    // A choice that is neither of the two passes both tests and installs both backends, hidraw
    // first.
    if (choice != hid::BackendChoice::kSimulated)
        backends.push_back(std::make_shared<hid::hidraw::HidrawBackend>());
    if (choice != hid::BackendChoice::kHidraw) {
        auto simulated = std::make_shared<hid::sim::SimBackend>();
        // Plugged in before the backends are installed, so the program finds the devices there
        // from the start.
        set->PlugInto(simulated);
        backends.push_back(simulated);
    }
    hid::InstallBackends(std::move(backends));
    // Without a list the set holds no devices, even if VELMO_HID asked for the simulated backend,
    // so there is nothing to hand to the caller.
    if (!named)
        return nullptr;

    if (set->HasHeadset()) {
        ext::RegisterHeadsetAudioStandIn();
        ext::HeadsetAudioStandIn::Instance().SetHeadsetPresent(true);
    }
    return set;
}

}  // namespace sim
