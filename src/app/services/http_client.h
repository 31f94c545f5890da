// The update service's answer and the HTTP client the main window owns. The requests themselves
// come with the update check; until then the client answers as if no server were reachable.
#pragma once

#include <string>

#include "device/device_catalogue.h"

namespace app {

// The update service's answer for one model. Status 1: a newer version is offered, 7: not.
struct UpdateInfo {
    int nStatus = 0;
    int nDeviceId = 0;
    std::u16string strName;
    std::u16string strCurrentVersion;
    std::u16string strVersionName;
    std::u16string strNewVersion;
    std::u16string strDownloadPath;
    std::u16string strLocalFile;
    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// Progress of a download: announced length, bytes so far, the caller's context.
using DownloadProgress = void (*)(double total, double done, void* context);

// Stateless; its calls block the calling thread for the length of an exchange, so only worker
// threads call them.
class CHttpClient {
  public:
    // The application key of an update request; "NULL" when the record's version is 0.
    [[nodiscard]] std::u16string MakeUpdateKey(device::DeviceCodeRecord record) const;
    // Fills `info` from the service's answer; with no answer its name is "NO_LINK_SERVER".
    UpdateInfo& CheckUpdate(UpdateInfo& info, const std::u16string& appKey, int version,
                            int deviceCode) const;
    // Fetches `address` into `localPath`; with no transfer the callback hears (0, 0) once.
    void DownloadFile(const std::u16string& address, const std::u16string& localPath,
                      DownloadProgress progress, void* context) const;
    // The installed version of the application; 0 when it cannot be read.
    [[nodiscard]] int GetInstalledVersion() const;
};

}  // namespace app
