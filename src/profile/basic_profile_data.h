// A device page's profile object: its device's node of the current profile and cached records.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/json_file.h"
#include "profile/profile_records.h"

namespace profile {

// Wraps the node "Device"[device index] of the current profile file: getters read the node into
// cached records and return copies, setters change the node in memory, a save writes the node
// into the profile file (rewritten whole). The mouse-pad page uses it as it is; keyboard and
// mouse pages use the subclasses. Interface thread only.
//
// Folders are taken from the paths the page sets: the built-in effect names are read from the
// folder of the default profile path, the custom effect files from the folder of the light-list
// path (the per-user folder).
class CBasicProfiledata {
  public:
    CBasicProfiledata() = default;
    virtual ~CBasicProfiledata() = default;
    CBasicProfiledata(const CBasicProfiledata&) = default;
    CBasicProfiledata& operator=(const CBasicProfiledata&) = default;

    // Writes the current node into the profile file; the result is that of WriteJson.
    virtual int SaveCurrentDevice();
    // Replaces "Device"[device index] of the document at `path` with `node` and writes the whole
    // document back. A file there that does not parse is kept aside as ".bak", not lost.
    virtual int SaveDeviceNode(const Json::Value& node, std::u16string_view path);
    // Writes a whole document to `path`.
    virtual int WriteProfileDocument(const Json::Value& document, std::u16string_view path);

    // An empty path is ignored.
    void SetProfilePath(std::u16string_view path);
    std::u16string GetProfilePath() const { return m_strProfilePath; }
    // "DefaultGame.json" of the default data folder; an empty path is ignored.
    void SetDefaultProfilePath(std::u16string_view path);
    void SetLightConfigPath(std::u16string_view path);
    std::u16string GetLightConfigPath() const { return m_strLightConfigPath; }
    // The device's profile index 0 .. 9 (others are ignored); also takes the number of the
    // device's built-in light effects from "velmo_default_light.json".
    void SetDeviceIndex(int index);
    int GetDeviceIndex() const { return m_nDeviceIndex; }
    int GetBuiltinEffectCount() const { return m_nBuiltinEffectCount; }

    // Makes "Device"[device index] of the document at `path` the current node and returns a copy.
    // When the document lacks that node, the default profile's node is used; it is also written
    // into the file, but only when the file parsed as a document and just the node was missing,
    // so a damaged or unreadable file is never replaced by a load.
    Json::Value LoadDeviceNode(std::u16string_view path);

    LightInfoRecord GetLightInfo();
    std::vector<LightListEntry> GetLightList();
    std::vector<KeyAssignmentEntry> GetKeyList();
    // Takes a device node read elsewhere (the game-mode writers read every game mode's profile
    // once), as LoadDeviceNode would have loaded it.
    void SetDeviceNode(Json::Value node) { m_jsonDevice = std::move(node); }
    // Replaces "LightInfo" with the eight members of bytes 0 to 7.
    void SetLightInfo(const LightInfoRecord& light);

    // Reads the light-effect library into the object and returns a copy.
    Json::Value LoadLightConfig(std::u16string_view path);
    // The steps of the custom effect that the light setting's effect names; empty for a built-in
    // effect, a missing library entry or effect file.
    std::vector<LightEffectStep> GetCustomLightEffect();

  protected:
    // The node as last loaded or set (setters of the subclasses change it in place).
    Json::Value& DeviceNode() { return m_jsonDevice; }
    const Json::Value& DeviceNode() const { return m_jsonDevice; }

  private:
    std::u16string m_strProfilePath;
    std::u16string m_strDefaultProfilePath;
    int m_nBuiltinEffectCount = 0;
    LightInfoRecord m_LightInfo;
    std::vector<LightListEntry> m_vecLightList;
    Json::Value m_jsonDevice;
    CJsonFile m_JsonFile;
    std::u16string m_strLightConfigPath;
    std::vector<LightEffectStep> m_vecCustomEffect;
    Json::Value m_jsonLightConfig;
    std::vector<KeyAssignmentEntry> m_vecKeyList;
    int m_nDeviceIndex = 0;
};

}  // namespace profile
