// CHttpClient: the calls to the service: the update check, the downloads and the cloud window's
// calls that carry the user's bearer token. Stateless; every call blocks its thread for the whole
// exchange, so only worker threads make them, and each takes the worker's stop event so that it
// ends within a poll step once the worker is told to stop.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/cloud_reply.h"
#include "cloud/update_info.h"
#include "device/device_catalogue.h"
#include "platform/win/types.h"

namespace cloud {

// The name an update answer carries when the request could not be sent at all (no service, or
// the service could not be reached); callers compare it without regard to case.
inline constexpr std::u16string_view kNoLinkServer = u"NO_LINK_SERVER";

// Progress of a download on the downloading thread: (announced length, bytes so far, item) after
// every block; one call (0, bytes so far, item) ends a transfer that failed.
using DownloadProgressCallback = void (*)(double total, double done, void* item);

// The bytes of a download block; the progress is reported once per block.
constexpr int kDownloadBlockBytes = 1024;
// How long a whole file download may take: an installer of some hundred megabytes on a slow
// line. Beyond it the download fails, however slowly the service keeps it alive.
constexpr long kDownloadTimeLimitMs = 30L * 60 * 1000;

class CHttpClient {
  public:
    // vendor_devicecode_chip_model_flag of the record; "NULL" when its version is 0.
    [[nodiscard]] std::u16string MakeUpdateKey(const device::DeviceCodeRecord& record) const;

    // Asks the service whether a version newer than `version` exists for the model with `key`:
    // the version travels in hexadecimal for a device (`hex`), in decimal for the application.
    [[nodiscard]] UpdateInfo CheckUpdate(std::u16string_view key, int version, bool hex,
                                         win::HANDLE stop = nullptr) const;

    // Fetches `url` (https) into `localFile`: a HEAD gives the length, a GET the body, reported
    // per block. The body goes into a new file beside `localFile`, which takes its name only
    // once it is whole, so a failed transfer leaves nothing under that name. Fails with one call
    // (0, done): a file that cannot be created (before any request), a status other than 2xx, a
    // missing or zero length, a GET whose length differs from the HEAD's, a broken, cancelled or
    // timed-out transfer (kDownloadTimeLimitMs).
    void DownloadFile(std::u16string_view url, std::u16string_view localFile,
                      DownloadProgressCallback progress, void* item,
                      win::HANDLE stop = nullptr) const;

    // Fetches `url` (https) whole into memory, for a document that is checked before anything of
    // it is kept. Nothing when the transfer fails or times out, the status is not 2xx, or the
    // body would pass `maxBytes` (an announced length above it ends the transfer at once).
    [[nodiscard]] std::optional<std::string> DownloadBytes(std::u16string_view url,
                                                           std::size_t maxBytes,
                                                           win::HANDLE stop = nullptr) const;

    // The installed version of the application: the build's version packed (version_number.h).
    [[nodiscard]] int GetInstalledVersion() const;

    // Calls with the bearer token `token` (UTF-8, may be empty) to `path` (beginning "/api/") on
    // `host` (GetCloudHost). Each answers with the status and the whole answer.

    // Uploads the picture `file` as part "image"; the "path" member of a 2xx JSON answer, empty
    // on any failure (unreadable or too large file, no answer, another status, no "path").
    [[nodiscard]] std::string UploadImage(std::u16string_view file, std::string_view host,
                                          std::string_view token, std::string_view path,
                                          win::HANDLE stop = nullptr) const;
    // Uploads `file` as part "profile"; result kHttpRefused when it cannot be read or is larger
    // than the upload bound.
    [[nodiscard]] CloudReply UploadProfile(std::u16string_view file, std::string_view host,
                                           std::string_view token, std::string_view path,
                                           win::HANDLE stop = nullptr) const;
    // PUT without a body (the token refresh).
    [[nodiscard]] CloudReply PutRequest(std::string_view token, std::string_view host,
                                        std::string_view path, win::HANDLE stop = nullptr) const;
    // `verb` ("GET" for the reads) with `body` as it stands (nothing for an empty one).
    [[nodiscard]] CloudReply SendRequest(std::string_view host, std::string_view token,
                                         std::string_view body, std::string_view path,
                                         std::string_view verb, win::HANDLE stop = nullptr) const;
    // A form POST (rating, password change); `body` holds encoded form fields.
    [[nodiscard]] CloudReply PostFormRequest(std::string_view token, std::string_view host,
                                             std::string_view body, std::string_view path,
                                             win::HANDLE stop = nullptr) const;
    [[nodiscard]] CloudReply DeleteRequest(std::string_view token, std::string_view host,
                                           std::string_view body, std::string_view path,
                                           win::HANDLE stop = nullptr) const;
};

}  // namespace cloud
