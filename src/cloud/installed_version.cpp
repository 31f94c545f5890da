// The application's installed version is the version it was built as.
#include "cloud/http_client.h"
#include "cloud/version_number.h"

namespace cloud {

int CHttpClient::GetInstalledVersion() const {
    return PackVersion(VELMO_VERSION);
}

}  // namespace cloud
