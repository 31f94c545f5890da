// The HTTP client's answers while no transport is wired in: no server reachable.
#include "app/services/http_client.h"

namespace app {

std::u16string CHttpClient::MakeUpdateKey(device::DeviceCodeRecord record) const {
    (void)record;
    return u"NULL";
}

UpdateInfo& CHttpClient::CheckUpdate(UpdateInfo& info, const std::u16string& appKey, int version,
                                     int deviceCode) const {
    (void)appKey;
    (void)version;
    (void)deviceCode;
    // The request was never sent: that is what the name says, and callers disregard the status.
    info.strName = u"NO_LINK_SERVER";
    return info;
}

void CHttpClient::DownloadFile(const std::u16string& address, const std::u16string& localPath,
                               DownloadProgress progress, void* context) const {
    (void)address;
    (void)localPath;
    if (progress != nullptr)
        progress(0, 0, context);
}

int CHttpClient::GetInstalledVersion() const {
    return 0;
}

}  // namespace app
