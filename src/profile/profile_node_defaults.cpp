// Completing a profile's device nodes from the default profile.
#include "profile/profile_node_defaults.h"

#include "profile/json_value_access.h"
#include "profile/profile_document.h"

namespace profile {

namespace {

// Fills the gaps in a profile's "Device" array with nodes of the default profile.
// ReadProfileWithDefaultNodes returns early when the profile cannot be completed or lacks nothing,
// so the default file is read only when there is a gap. The completed document goes back to its
// file if a node was taken and none is of a wrong type.
bool LacksDeviceNode(const Json::Value& document) {
    for (int i = 0; i < kProfileDeviceCount; ++i) {
        if (ProfileDeviceNode(document, i).isNull())
            return true;
    }
    return false;
}

// A node of another type is damage the file keeps until a save sets it aside.
bool NodesAreObjectsOrMissing(const Json::Value& document) {
    for (int i = 0; i < kProfileDeviceCount; ++i) {
        const Json::Value& node = ProfileDeviceNode(document, i);
        if (!node.isNull() && !node.isObject())
            return false;
    }
    return true;
}

}  // namespace

Json::Value ReadProfileWithDefaultNodes(const CJsonFile& file, std::u16string_view path,
                                        std::u16string_view defaultPath) {
    Json::Value document;
    if (file.ReadJson(path, document) != JsonReadResult::Parsed || !document.isObject())
        return document;
    const Json::Value& devices = JsonMember(document, "Device");
    if (!(devices.isNull() || devices.isArray()) || !LacksDeviceNode(document))
        return document;
    const Json::Value defaults = file.ReadJson(defaultPath);
    bool taken = false;
    for (int i = 0; i < kProfileDeviceCount; ++i) {
        const Json::Value& fallback = ProfileDeviceNode(defaults, i);
        // A place that the default profile lacks as well stays null. If that holds for each gap,
        // `taken` stays false and the file is not rewritten.
        if (!ProfileDeviceNode(document, i).isNull() || !fallback.isObject())
            continue;
        JsonMutableAt(JsonMutableMember(document, "Device"), static_cast<Json::ArrayIndex>(i)) =
            fallback;
        taken = true;
    }
    // The document is returned completed whether or not the write succeeds, hence the discarded
    // result.
    if (taken && NodesAreObjectsOrMissing(document))
        (void)file.WriteJson(path, document);
    return document;
}

}  // namespace profile
