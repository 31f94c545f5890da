// Profile index table and the document-wide members shared by every device.
#include "profile/profile_document.h"

#include <array>

#include "profile/json_value_access.h"
#include "profile/record_json.h"

namespace profile {

namespace {

// Catalogue row of each profile index; the built-in devices keep index = kind - 1.
constexpr std::array<int, kProfileDeviceCount> kCatalogueRows = {1, 0, 2, 3, 4, 5, 6, 9, 8, 7};
constexpr std::array<ProfileDeviceKind, kProfileDeviceCount> kKinds = {
    ProfileDeviceKind::Keyboard, ProfileDeviceKind::Mouse, ProfileDeviceKind::MousePad,
    ProfileDeviceKind::Headset,  ProfileDeviceKind::Hub,   ProfileDeviceKind::MousePad,
    ProfileDeviceKind::Mouse,    ProfileDeviceKind::Mouse, ProfileDeviceKind::Keyboard,
    ProfileDeviceKind::Mouse,
};

bool InRange(int index) {
    return index >= 0 && index < kProfileDeviceCount;
}

}  // namespace

int CatalogueRowOfProfileIndex(int index) {
    return InRange(index) ? kCatalogueRows[static_cast<std::size_t>(index)] : -1;
}

int ProfileIndexOfCatalogueRow(int row) {
    for (int index = 0; index < kProfileDeviceCount; ++index) {
        if (kCatalogueRows[static_cast<std::size_t>(index)] == row) {
            return index;
        }
    }
    return -1;
}

ProfileDeviceKind ProfileDeviceKindOf(int index) {
    return InRange(index) ? kKinds[static_cast<std::size_t>(index)] : ProfileDeviceKind::Keyboard;
}

bool ProfileNodeHasKeyList(int index) {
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

LightInfoRecord ReadSynchroLightInfo(const Json::Value& document) {
    LightInfoRecord light =
        ReadLightInfoRecord(JsonMember(JsonMember(document, "SynchroLight"), "LightInfo"));
    light.byDirection = 0;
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
