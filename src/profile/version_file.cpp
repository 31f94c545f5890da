// Version marker of the per-user folder.
#include "profile/version_file.h"

namespace profile {

// The marker is tested by whether it parses to something other than null, so its version text is
// written but not compared here.
bool HasVersionFile(const CJsonFile& file, std::u16string_view path) {
    return !file.ReadJson(path).isNull();
}

bool WriteVersionFile(const CJsonFile& file, std::u16string_view path) {
    Json::Value document(Json::objectValue);
    document["soft_ver"] = kSoftwareVersionText;
    return file.WriteJson(path, document) == 0;
}

}  // namespace profile
