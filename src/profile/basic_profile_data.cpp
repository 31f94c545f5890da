// Profile object of a device page: node loading with the default fallback, saving, lights.
#include "profile/basic_profile_data.h"

#include "profile/data_files.h"
#include "profile/json_value_access.h"
#include "profile/light_library.h"
#include "profile/profile_document.h"
#include "profile/record_json.h"

namespace profile {

// Holds one device's node of a profile in memory and moves it between the file and the page.
// LoadDeviceNode or SetDeviceNode supplies the node, getters parse parts of it into cached
// records, SetLightInfo edits it, and saving puts it back into the document. Paths and device
// index should be set before loading. GetCustomLightEffect works from the cached light record and
// library, so GetLightInfo or SetLightInfo, and LoadLightConfig, have to run before it.
int CBasicProfiledata::SaveCurrentDevice() {
    return SaveDeviceNode(m_jsonDevice, m_strProfilePath);
}

int CBasicProfiledata::SaveDeviceNode(const Json::Value& node, std::u16string_view path) {
    // The file is read again for each save, so the other devices' nodes are written back as they
    // are on disk now, not as they were at load time.
    Json::Value document = m_JsonFile.ReadJsonForUpdate(path);
    Json::Value& devices = JsonMutableMember(document, "Device");
    JsonMutableAt(devices, static_cast<Json::ArrayIndex>(m_nDeviceIndex)) = node;
    return WriteProfileDocument(document, path);
}

int CBasicProfiledata::WriteProfileDocument(const Json::Value& document, std::u16string_view path) {
    return m_JsonFile.WriteJson(path, document);
}

void CBasicProfiledata::SetProfilePath(std::u16string_view path) {
    if (!path.empty()) {
        m_strProfilePath = path;
    }
}

void CBasicProfiledata::SetDefaultProfilePath(std::u16string_view path) {
    if (!path.empty()) {
        m_strDefaultProfilePath = path;
    }
}

void CBasicProfiledata::SetLightConfigPath(std::u16string_view path) {
    m_strLightConfigPath = path;
}

void CBasicProfiledata::SetDeviceIndex(int index) {
    if (index < 0 || index >= kProfileDeviceCount) {
        return;
    }
    m_nDeviceIndex = index;
    const std::u16string namesPath =
        DataFilePath(FolderOfPath(m_strDefaultProfilePath), kDefaultLightNamesFile);
    // The count comes from the default profile's folder, so SetDefaultProfilePath must be called
    // first; changing that path later does not refresh the count.
    m_nBuiltinEffectCount = BuiltinEffectCount(m_JsonFile.ReadJson(namesPath), index);
}

Json::Value CBasicProfiledata::LoadDeviceNode(std::u16string_view path) {
    Json::Value document;
    const JsonReadResult result = m_JsonFile.ReadJson(path, document);
    const Json::Value& element = ProfileDeviceNode(document, m_nDeviceIndex);
    if (element.isObject()) {
        m_jsonDevice = element;
        return m_jsonDevice;
    }
    m_jsonDevice = ProfileDeviceNode(m_JsonFile.ReadJson(m_strDefaultProfilePath), m_nDeviceIndex);
    const Json::Value& devices = JsonMember(document, "Device");
    // Worked out before the document is changed below. A "Device" member of another type, or a
    // node that is present but not an object, rules out the write; the default then serves in
    // memory only.
    const bool onlyNodeMissing = result == JsonReadResult::Parsed && document.isObject() &&
                                 element.isNull() && (devices.isNull() || devices.isArray());
    if (onlyNodeMissing && !m_jsonDevice.isNull()) {
        // A failed write is ignored on purpose: the default node is already in memory, and the
        // load succeeds without the file.
        JsonMutableAt(JsonMutableMember(document, "Device"),
                      static_cast<Json::ArrayIndex>(m_nDeviceIndex)) = m_jsonDevice;
        (void)WriteProfileDocument(document, path);
    }
    return m_jsonDevice;
}

LightInfoRecord CBasicProfiledata::GetLightInfo() {
    // Also refreshes the cached record from which GetCustomLightEffect takes the effect number.
    m_LightInfo = ReadLightInfoRecord(JsonMember(m_jsonDevice, "LightInfo"));
    return m_LightInfo;
}

std::vector<LightListEntry> CBasicProfiledata::GetLightList() {
    const Json::Value& list = JsonMember(m_jsonDevice, "LightList");
    const Json::ArrayIndex count = JsonSize(list);
    // Every entry is reset to its defaults first, so nothing from an earlier load shows through
    // where parsing sets no value.
    m_vecLightList.assign(count, LightListEntry{});
    ParseLightList(list, m_vecLightList, count);
    return m_vecLightList;
}

std::vector<KeyAssignmentEntry> CBasicProfiledata::GetKeyList() {
    const Json::Value& list = JsonMember(m_jsonDevice, "KeyList");
    m_vecKeyList.clear();
    m_vecKeyList.reserve(JsonSize(list));
    for (Json::ArrayIndex i = 0; i < JsonSize(list); ++i) {
        m_vecKeyList.push_back(ReadKeyAssignment(JsonAt(list, i), static_cast<WORD>(i)));
    }
    return m_vecKeyList;
}

// Changes the cached record and the node together so they agree; the file stays unchanged until a
// save.
void CBasicProfiledata::SetLightInfo(const LightInfoRecord& light) {
    m_LightInfo = light;
    JsonMutableMember(m_jsonDevice, "LightInfo") = LightInfoToJson(light);
}

Json::Value CBasicProfiledata::LoadLightConfig(std::u16string_view path) {
    m_jsonLightConfig = m_JsonFile.ReadJson(path);
    return m_jsonLightConfig;
}

std::vector<LightEffectStep> CBasicProfiledata::GetCustomLightEffect() {
    m_vecCustomEffect.clear();
    // Numbers below the built-in count are built-in effects and have no steps. The test also keeps
    // the subtraction below from going negative.
    if (m_jsonLightConfig.isNull() || m_LightInfo.byEffect < m_nBuiltinEffectCount) {
        return m_vecCustomEffect;
    }
    // Custom effects are numbered after the built-in ones: with 10 built-in effects, effect 12 is
    // library entry 2.
    const auto k = static_cast<std::size_t>(m_LightInfo.byEffect - m_nBuiltinEffectCount);
    const std::vector<LightLibraryEntry> effects =
        ParseLightLibrary(m_jsonLightConfig, m_nDeviceIndex);
    // A number past the end of the library, for example after an entry was removed, leaves the
    // result empty.
    if (k < effects.size()) {
        // The folder comes from SetLightConfigPath, not from the path given to LoadLightConfig, so
        // both must be set.
        m_vecCustomEffect = ReadLightEffectSteps(m_JsonFile, FolderOfPath(m_strLightConfigPath),
                                                 effects[k].strGuid);
    }
    return m_vecCustomEffect;
}

}  // namespace profile
