// Profile index table and the document-wide members shared by every device.
#include "profile/profile_document.h"

#include <cstddef>

#include "device/device_catalogue.h"
#include "profile/json_value_access.h"
#include "profile/record_json.h"

namespace profile {

namespace {

// Translates between profile indexes and catalogue rows, and finds nodes in a profile document.
// The two numberings differ: a row is a position in device::g_DeviceDescTable, an index is the
// nProfileDeviceIndex held in that row. Questions about kind and key lists go from index to row to
// device type, while the node accessors address "Device" by index. The synchronised-light flags
// are the exception and are addressed by row.
bool InRange(int index) {
    return index >= 0 && index < kProfileDeviceCount;
}

}  // namespace

int CatalogueRowOfProfileIndex(int index) {
    if (!InRange(index)) {
        return -1;
    }
    // The first row with the index wins. If several rows share one index, mapping a later one to
    // its index and back gives the earliest row.
    for (std::size_t row = 0; row < device::g_DeviceDescTable.size(); ++row) {
        if (device::g_DeviceDescTable[row].nProfileDeviceIndex == index) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int ProfileIndexOfCatalogueRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= device::g_DeviceDescTable.size()) {
        return -1;
    }
    const int index = device::g_DeviceDescTable[static_cast<std::size_t>(row)].nProfileDeviceIndex;
    // A table value outside 0 .. 9 becomes -1, so callers get either an index that fits "Device"
    // or -1.
    return InRange(index) ? index : -1;
}

ProfileDeviceKind ProfileDeviceKindOf(int index) {
    const int row = CatalogueRowOfProfileIndex(index);
    if (row < 0) {
        return ProfileDeviceKind::Keyboard;
    }
    switch (device::g_DeviceDescTable[static_cast<std::size_t>(row)].nDeviceType) {
        case device::DEVTYPE_MOUSE:
        // A receiver counts as a mouse, so ProfileNodeHasKeyList is true for its node too.
        case device::DEVTYPE_RECEIVER:
            return ProfileDeviceKind::Mouse;
        case device::DEVTYPE_MOUSEPAD:
            return ProfileDeviceKind::MousePad;
        case device::DEVTYPE_HEADSET:
            return ProfileDeviceKind::Headset;
        case device::DEVTYPE_HUB:
            return ProfileDeviceKind::Hub;
        default:
            return ProfileDeviceKind::Keyboard;
    }
}

bool ProfileNodeHasKeyList(int index) {
    // This test cannot be left to ProfileDeviceKindOf, which answers Keyboard for an index out of
    // range: index 12 would seem to have a key list.
    if (!InRange(index)) {
        return false;
    }
    const ProfileDeviceKind kind = ProfileDeviceKindOf(index);
    return kind == ProfileDeviceKind::Keyboard || kind == ProfileDeviceKind::Mouse;
}

const Json::Value& ProfileDeviceNode(const Json::Value& document, int index) {
    if (!InRange(index)) {
        return Json::Value::nullSingleton();
    }
    return JsonAt(JsonMember(document, "Device"), static_cast<Json::ArrayIndex>(index));
}

const Json::Value& ProfileKeyEntry(const Json::Value& document, int index, int key) {
    // Rejected before the cast, because -1 as an unsigned ArrayIndex would be a very large
    // position.
    if (key < 0) {
        return Json::Value::nullSingleton();
    }
    return JsonAt(JsonMember(ProfileDeviceNode(document, index), "KeyList"),
                  static_cast<Json::ArrayIndex>(key));
}

Json::Value* MutableProfileDeviceNode(Json::Value& document, int index) {
    if (!InRange(index)) {
        return nullptr;
    }
    Json::Value& node =
        JsonMutableAt(JsonMutableMember(document, "Device"), static_cast<Json::ArrayIndex>(index));
    // Replacing anything but an object lets the caller set members on the node at once. The
    // returned pointer refers into `document` and is valid only as long as that node is.
    if (!node.isObject()) {
        node = Json::Value(Json::objectValue);
    }
    return &node;
}

LightInfoRecord ReadSynchroLightInfo(const Json::Value& document) {
    LightInfoRecord light =
        ReadLightInfoRecord(JsonMember(JsonMember(document, "SynchroLight"), "LightInfo"));
    // ReadLightInfoRecord also reads "Direction", which has no meaning for this light, so a stored
    // value is dropped.
    light.byDirection = 0;
    // An effect of 5 or more becomes 0, not the nearest valid value 4.
    if (light.byEffect >= kSynchroLightEffectCount) {
        light.byEffect = 0;
    }
    return light;
}

bool IsSynchroLightDevice(const Json::Value& document, int row) {
    if (row < 0) {
        return false;
    }
    const Json::Value& flags = JsonMember(JsonMember(document, "SynchroLight"), "deviceinfo");
    return JsonGetBool(JsonAt(flags, static_cast<Json::ArrayIndex>(row)), "SynchroFlags");
}

}  // namespace profile
