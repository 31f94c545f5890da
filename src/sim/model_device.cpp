// The simulated device's collections and its link between the HID backend and its model.
#include "sim/model_device.h"

#include "platform/hid/sim/sample_descriptors.h"
#include "platform/win/constants.h"

namespace sim {

namespace {

// A one-byte input collection of the given usage, for the collections no catalogue row takes.
std::vector<hid::BYTE> OtherCollection(Word usagePage, Byte usage, Byte reportId) {
    // The usage page goes into a two-byte item, low byte first: 0xFF1C becomes 0x1C, 0xFF. The
    // usage item holds a single byte, so `usage` needs no split.
    const Byte pageLow = static_cast<Byte>(usagePage & 0xFF);
    const Byte pageHigh = static_cast<Byte>(usagePage >> 8);
    // clang-format off
    return {
        0x06, pageLow, pageHigh,  // Usage Page
        0x09, usage,              // Usage
        0xA1, 0x01,               // Collection (Application)
        0x85, reportId,           //   Report ID
        0x09, usage,              //   Usage
        0x15, 0x00,               //   Logical Minimum (0)
        0x26, 0xFF, 0x00,         //   Logical Maximum (255)
        0x75, 0x08,               //   Report Size (8)
        0x95, 0x01,               //   Report Count (1)
        0x81, 0x02,               //   Input (Data, Variable, Absolute)
        0xC0,                     // End Collection
    };
    // clang-format on
}

std::vector<std::vector<hid::BYTE>> CollectionsOf(const ModelTraits& traits) {
    using hid::sim::kConsumerEventDescriptor;
    using hid::sim::kVendorCommandDescriptor;
    // The position in this vector is the collection index that kEventCollection (2) and
    // kCommandCollection (3) refer to, so the order of the pushes must not change.
    std::vector<std::vector<hid::BYTE>> collections;
    collections.push_back(OtherCollection(0x0001, 0x80, 1));  // system control
    collections.push_back(OtherCollection(0xFF1C, 0x01, 2));  // vendor page, another usage
    // A model without events still fills index 2. Without the placeholder the command collection
    // would move down to index 2, and OnOutputReport would ignore what is written to it.
    if (traits.hasEvents)
        collections.emplace_back(kConsumerEventDescriptor.begin(), kConsumerEventDescriptor.end());
    else
        collections.push_back(OtherCollection(0xFF00, 0x01, 5));
    collections.emplace_back(kVendorCommandDescriptor.begin(), kVendorCommandDescriptor.end());
    return collections;
}

hid::sim::SimDeviceIdentity IdentityOf(const ModelTraits& traits) {
    hid::sim::SimDeviceIdentity identity;
    identity.vendorId = traits.vendorId;
    identity.productId = traits.productId;
    identity.versionNumber = traits.version;
    identity.interfaceNumber = 1;
    return identity;
}

}  // namespace

// `m_traits` keeps a reference, not a copy, so the traits must outlive the device; the rows of
// AllModelTraits() do. The base class gets its identity and collections from the parameter because
// it is built before the members.
ModelDevice::ModelDevice(const ModelTraits& traits, std::shared_ptr<ProtocolEndpoint> endpoint)
    : SimDevice(IdentityOf(traits), CollectionsOf(traits)),
      m_traits(traits),
      m_commands(std::move(endpoint)),
      m_delayed([this](const std::vector<Byte>& report) {
          QueueInputReport(kCommandCollection, report);
      }) {}

std::shared_ptr<ModelDevice> ModelDevice::Create(const ModelTraits& traits,
                                                 std::shared_ptr<ProtocolEndpoint> endpoint) {
    // The constructor is private, so std::make_shared cannot call it. Wire() runs only after the
    // shared_ptr owns the object, since weak_from_this() would still be empty inside the
    // constructor.
    std::shared_ptr<ModelDevice> device(new ModelDevice(traits, std::move(endpoint)));
    device->Wire();
    return device;
}

void ModelDevice::Wire() {
    // The callbacks are handed to `m_commands`, a member of this device. Capturing a shared_ptr
    // there could make the device own itself and never be destroyed; with the weak one, a late
    // callback finds null and returns.
    std::weak_ptr<ModelDevice> self = weak_from_this();
    m_commands.Connect(
        [self](std::span<const Byte> report, unsigned delayMs) {
            auto device = self.lock();
            if (!device)
                return;
            // An undelayed reply is queued at once. A delayed one is copied into a vector first,
            // because the span only views bytes that may be gone when the delay has passed.
            if (delayMs == 0)
                device->QueueInputReport(kCommandCollection, report);
            else
                device->m_delayed.Schedule({report.begin(), report.end()}, delayMs);
        },
        [self](std::span<const Byte> report, unsigned) {
            // The delay is ignored for events. The `hasEvents` test matters because index 2 of a
            // model without events is the placeholder with report id 5, while event reports carry
            // id 3.
            auto device = self.lock();
            if (device && device->m_traits.hasEvents)
                device->QueueInputReport(kEventCollection, report);
        },
        [self] {
            auto device = self.lock();
            if (!device)
                return;
            // The mutex guards only the copying of the pointer. It is released before Unplug, so
            // the backend can call back into SetBackend without a deadlock. If no backend is set,
            // or it has been destroyed, nothing is unplugged.
            std::shared_ptr<hid::sim::SimBackend> backend;
            {
                std::lock_guard lock(device->m_mutex);
                backend = device->m_backend.lock();
            }
            if (backend)
                backend->Unplug(device);
        });
}

void ModelDevice::SetBackend(std::weak_ptr<hid::sim::SimBackend> backend) {
    std::lock_guard lock(m_mutex);
    m_backend = std::move(backend);
}

hid::DWORD ModelDevice::OnOutputReport(std::size_t collection, std::span<const hid::BYTE> report) {
    if (collection != kCommandCollection)
        return win::ERROR_SUCCESS;  // the other collections take no output
    // An unplug counts as a successful write, so the writer cannot tell from this result that the
    // device has gone. Only kFailed gives an error.
    switch (m_commands.HandleOutputReport(report.data(), report.size())) {
        case WriteOutcome::kAccepted:
        case WriteOutcome::kUnplug:
            return win::ERROR_SUCCESS;
        case WriteOutcome::kFailed:
            return win::ERROR_GEN_FAILURE;
    }
    // Reached only for a value that is none of the listed outcomes, which then counts as a
    // failure.
    return win::ERROR_GEN_FAILURE;
}

}  // namespace sim
