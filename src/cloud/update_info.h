// UpdateInfo: the update service's answer for one model (a device or the application).
#pragma once

#include <string>

namespace cloud {

struct UpdateInfo {
    int nStatus = 0;    // 1 a newer version is offered, 7 not, 0 no readable answer
    int nDeviceId = 0;  // the answer's "device_id"
    std::u16string strName;
    std::u16string strCurrentVersion;
    std::u16string strVersionName;
    std::u16string strNewVersion;
    std::u16string strDownloadPath;
    std::u16string strLocalFile;
    // The answer's "sha256" of the offered file (lower-case hex), empty when it gave none; a
    // downloaded installer is started only when it matches.
    std::string strSha256;

    void Assign(const UpdateInfo& other) { *this = other; }
    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

}  // namespace cloud
